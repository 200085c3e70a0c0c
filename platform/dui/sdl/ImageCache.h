#pragma once
// The images of a skin, loaded once from its folder through SDL_image and kept as ARGB surfaces.
// A bitmap (PNG, BMP, JPEG) loads at its own size; an SVG is rendered at its size times the
// window's scale, so it stays sharp at every scale, and is kept once per scale. An image drawn
// with a mask colour is kept once per mask: its pixels of that colour are transparent.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/dui/sdl/ResampledParts.h"
#include "platform/dui/sdl/Surface.h"

namespace sdl {

// Whether the file at the path loads as an image (no display is needed for this).
bool CanLoadImage(const std::string& path);

class ImageCache {
public:
    ImageCache() = default;
    explicit ImageCache(std::string folder) : folder_(std::move(folder)) {}

    const std::string& Folder() const { return folder_; }
    void SetFolder(std::string folder);

    // The image of that name (relative to the folder unless absolute) for a window at `dpi`
    // (96 = 100 %); null when it cannot be loaded. A failed load is remembered too, so a missing
    // file costs one attempt.
    const Surface* Get(const std::string& name, uint32_t mask = 0, int dpi = 96);
    // The same by the toolkit's wide name: every key of a keyboard draws its images at every
    // frame of its light, and this finds them without converting or copying the name.
    const Surface* Get(std::wstring_view name, uint32_t mask = 0, int dpi = 96);
    void Clear();
    // The kept images' scaled parts; they go with the images.
    ResampledParts& Parts() { return parts_; }

private:
    std::string PathOf(const std::string& name) const;
    Surface Load(const std::string& name, int dpi) const;

    std::string folder_;
    struct WideHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
    };

    std::map<std::tuple<std::string, uint32_t, int>, Surface> images_;
    // By the wide name, the mask and the scale in one key: null for an image that cannot be loaded.
    std::unordered_map<std::wstring, const Surface*, WideHash, std::equal_to<>> byWideName_;
    std::wstring wideKey_;
    ResampledParts parts_;
};

}  // namespace sdl
