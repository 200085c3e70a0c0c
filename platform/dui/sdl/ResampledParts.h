#pragma once
// Image parts resampled to the size they are drawn at (or copied, at their own), kept between
// paints: a window draws the same images (a key's light, an LED, a stretched frame, the middle of
// a framed picture) over and over, and resampling costs far more than drawing a pixel as it is;
// what a kept part's rows are is known without reading them again. A part of any size is kept;
// the least recently drawn parts go first once the kept pixels pass the budget, which holds a
// whole window's worth at 200 % and more.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/dui/sdl/Rect.h"
#include "platform/dui/sdl/RowFacts.h"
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

    // A kept part's pixels, and their colour when they are all of one (the middle of a framed
    // picture, of a key's cap): drawn as a fill, without reading the pixels again. What each row
    // is, is found once too.
    struct Part {
        Surface pixels;
        std::optional<uint32_t> colour;
        std::vector<RowFacts> rows;
    };

    static constexpr std::size_t kBudgetPixels = std::size_t{1} << 22;

    // The kept part, now the most recently drawn; null when it is not kept.
    const Part* Find(const Key& key);
    // Keeps a part (of the key's size), making room for it.
    const Part& Keep(const Key& key, Surface pixels);
    void Clear();
    std::size_t KeptPixels() const { return keptPixels_; }

private:
    struct Entry {
        Key key;
        Part part;
    };
    std::list<Entry> recent_;  // most recently drawn first
    std::map<Key, std::list<Entry>::iterator> index_;
    std::size_t keptPixels_ = 0;
};

}  // namespace sdl
