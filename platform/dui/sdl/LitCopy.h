#pragma once
// A kept copy of opaque pixels with an image drawn over it, as a key's light is drawn over what
// the key keeps under it at every frame: each pixel is one of a few pairs of the pixel under
// and the image's pixel over it, and the pairs lie in runs along the rows, so a new tint is
// worked out once for each pair and the runs are filled with those. What it draws is what
// putting the copy back and drawing the image over it would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dui/sdl/Canvas.h"
#include "platform/dui/sdl/ImagePainter.h"
#include "platform/dui/sdl/Rect.h"
#include "platform/dui/sdl/Surface.h"

namespace sdl {

class LitCopy {
public:
    // The pairs of the copy's pixels (rows of `place`'s size) and of the image drawn untinted as
    // `params` have it; null where the image is not inside the copy or the pairs are too many.
    static std::shared_ptr<LitCopy> Make(const Rect& place, const uint32_t* pixels, const Surface& image,
                                         const ImageDrawParams& params);
    // Whether it was made for the image drawn as `params` have it, whatever their tint and fade.
    bool IsFor(const Surface& image, const ImageDrawParams& params) const;
    // How the image was drawn when it was made.
    const ImageDrawParams& Drawn() const { return drawn_; }
    // The copy with the image over it, tinted and faded as `params` have it; inside the clip.
    void Draw(Canvas& canvas, const ImageDrawParams& params) const;

private:
    static constexpr std::size_t kMaxPairs = 256;

    Rect place_;
    const Surface* image_ = nullptr;
    ImageDrawParams drawn_;
    // Pixels of one pair side by side on a row.
    struct Run {
        uint8_t pair;
        uint16_t length;
    };
    // A row's runs; a row alike to the one above has that row's and is copied from it. Only the
    // rows unlike the one above keep runs of their own: a frame reads little memory per key.
    struct Row {
        uint32_t first;
        uint16_t count;
        bool repeats;
    };
    std::vector<uint32_t> under_;  // each pair's pixel under the image
    std::vector<uint32_t> over_;   // and the image's pixel over it
    std::vector<Run> runs_;
    std::vector<Row> rows_;
};

}  // namespace sdl
