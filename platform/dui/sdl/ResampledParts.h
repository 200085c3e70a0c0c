#pragma once
// Image parts resampled to the size they are drawn at, kept between paints: a window draws the
// same scaled images (a key's light, an LED, a stretched frame) over and over, and resampling
// costs far more than drawing a pixel as it is. The least recently drawn parts go first once the
// kept pixels pass the budget.
#include <cstddef>
#include <list>
#include <map>
#include <tuple>

#include "platform/dui/sdl/Rect.h"
#include "platform/dui/sdl/Surface.h"

namespace sdl {

class ResampledParts {
public:
    // A part of `image` (which must stay unchanged while its parts are kept) at a width and height.
    struct Key {
        const Surface* image = nullptr;
        Rect source;
        int width = 0;
        int height = 0;
        bool xtiled = false;
        bool ytiled = false;
        auto Tied() const {
            return std::tie(image, source.left, source.top, source.right, source.bottom, width, height, xtiled, ytiled);
        }
        bool operator<(const Key& other) const { return Tied() < other.Tied(); }
    };

    static constexpr std::size_t kBudgetPixels = std::size_t{1} << 20;
    // Larger parts (a whole page's background) are resampled where they are drawn, every time.
    static constexpr std::size_t kLargestPartPixels = std::size_t{1} << 16;

    static bool Keeps(int width, int height) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= kLargestPartPixels;
    }

    // The kept part, now the most recently drawn; null when it is not kept.
    const Surface* Find(const Key& key);
    // Keeps a part (of the key's size), making room for it.
    const Surface& Keep(const Key& key, Surface part);
    void Clear();
    std::size_t KeptPixels() const { return keptPixels_; }

private:
    struct Entry {
        Key key;
        Surface part;
    };
    std::list<Entry> recent_;  // most recently drawn first
    std::map<Key, std::list<Entry>::iterator> index_;
    std::size_t keptPixels_ = 0;
};

}  // namespace sdl
