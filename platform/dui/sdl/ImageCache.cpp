/*
 * Loads images on first use and hands out pointers to the kept surfaces. The wide-name Get is a
 * quick index in front of the other one, which loads, masks and stores in images_. Map nodes do
 * not move, so the pointers in byWideName_ and at callers stay valid until Clear, or a change of
 * folder, drops the images.
 */
#include "platform/dui/sdl/ImageCache.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "platform/dui/ImageSize.h"
#include "platform/win/Utf8.h"

namespace sdl {
namespace {

void ApplyMask(Surface& image, uint32_t mask) {
    uint32_t rgb = mask & 0xFFFFFF;
    for (int y = 0; y < image.Height(); ++y) {
        uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            // Alpha is ignored in the comparison: with mask 0xFFFF00FF, a pixel 0x80FF00FF is
            // cleared as well.
            if ((row[x] & 0xFFFFFF) == rgb) row[x] = 0;
        }
    }
}

// A length of 24 at 144 dpi gives 36; the minimum of 1 keeps tiny images from vanishing.
int Scaled(int length, int dpi) { return std::max(1, static_cast<int>(std::lround(length * dpi / 96.0))); }

}  // namespace

bool CanLoadImage(const std::string& path) {
    if (path.empty()) return false;
    return !Surface::Adopt(IMG_Load(path.c_str())).IsNull();
}

void ImageCache::SetFolder(std::string folder) {
    if (folder == folder_) return;
    folder_ = std::move(folder);
    Clear();
}

void ImageCache::Clear() {
    // The scaled parts and the wide index refer to surfaces in images_, so all three are emptied
    // together.
    parts_.Clear();
    byWideName_.clear();
    images_.clear();
}

std::string ImageCache::PathOf(const std::string& name) const {
    if (name.empty() || name.front() == '/' || folder_.empty()) return name;
    return folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

Surface ImageCache::Load(const std::string& name, int dpi) const {
    const std::string path = PathOf(name);
    if (!dui::IsVectorImageName(name)) return Surface::Adopt(IMG_Load(path.c_str()));
    dui::ImageSize size;
    if (!dui::ReadImageSize(path, size)) return {};
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return {};
    Surface image = Surface::Adopt(IMG_LoadSizedSVG_RW(file, Scaled(size.width, dpi), Scaled(size.height, dpi)));
    // The SVG loader does not close the stream it reads, so it is closed here whether or not
    // rendering worked.
    SDL_RWclose(file);
    return image;
}

const Surface* ImageCache::Get(const std::string& name, uint32_t mask, int dpi) {
    if (name.empty()) return nullptr;
    // A bitmap's pixels are the same at every scale.
    auto key = std::make_tuple(name, mask, dui::IsVectorImageName(name) ? dpi : 96);
    auto found = images_.find(key);
    if (found == images_.end()) {
        Surface image = Load(name, std::get<2>(key));
        // Mask 0 means no mask; black can still be masked as 0xFF000000, since only the low 24
        // bits are compared.
        if (!image.IsNull() && mask != 0) ApplyMask(image, mask);
        found = images_.emplace(std::move(key), std::move(image)).first;
    }
    return found->second.IsNull() ? nullptr : &found->second;
}

const Surface* ImageCache::Get(std::wstring_view name, uint32_t mask, int dpi) {
    // A name holds no NUL: the mask and the scale follow one, each in one wide character.
    wideKey_.assign(name);
    wideKey_.push_back(L'\0');
    wideKey_.push_back(static_cast<wchar_t>(mask));
    wideKey_.push_back(static_cast<wchar_t>(dpi));
    if (const auto found = byWideName_.find(std::wstring_view(wideKey_)); found != byWideName_.end())
        return found->second;
    const Surface* image = Get(win::WideToUtf8(name), mask, dpi);
    byWideName_.emplace(wideKey_, image);
    return image;
}

}  // namespace sdl
