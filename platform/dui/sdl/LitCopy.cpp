#include "platform/dui/sdl/LitCopy.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "platform/dui/sdl/TintedRow.h"

namespace sdl {
namespace {

// The window's pixels were last read by the display, and a write waits for each line it misses:
// the lines of a row are asked for a few rows ahead of the writes.
constexpr int kRowsAhead = 4;
constexpr int kPixelsPerLine = 64 / sizeof(uint32_t);

void WillWrite(const Surface& target, int y, const Rect& area) {
    const uint32_t* row = target.Row(y);
    for (int x = area.left; x < area.right; x += kPixelsPerLine) __builtin_prefetch(row + x, 1);
    __builtin_prefetch(row + area.right - 1, 1);
}

}  // namespace

std::shared_ptr<LitCopy> LitCopy::Make(const Rect& place, const uint32_t* pixels, const Surface& image,
                                       const ImageDrawParams& params) {
    if (place.IsEmpty() || params.dest.Intersect(place) != params.dest) return nullptr;
    // The image as drawn over clear pixels is the image's own pixels where it is drawn.
    Surface over(place.Width(), place.Height());
    Canvas canvas(over);
    ImageDrawParams untinted = params;
    untinted.dest = {params.dest.left - place.left, params.dest.top - place.top, params.dest.right - place.left,
                     params.dest.bottom - place.top};
    untinted.tinted = false;
    untinted.fade = 255;
    ImagePainter::Draw(canvas, image, untinted);

    auto lit = std::make_shared<LitCopy>();
    lit->place_ = place;
    lit->image_ = &image;
    lit->drawn_ = params;
    std::unordered_map<uint64_t, uint8_t> found;
    std::vector<Run> row;
    for (int y = 0; y < place.Height(); ++y) {
        row.clear();
        const uint32_t* overRow = over.Row(y);
        for (int x = 0; x < place.Width(); ++x) {
            const uint32_t under = *pixels++;
            const uint64_t pair = uint64_t{under} << 32 | overRow[x];
            auto [at, added] = found.emplace(pair, static_cast<uint8_t>(lit->under_.size()));
            if (added) {
                if (lit->under_.size() == kMaxPairs) return nullptr;
                lit->under_.push_back(under);
                lit->over_.push_back(overRow[x]);
            }
            if (x > 0 && row.back().pair == at->second)
                ++row.back().length;
            else
                row.push_back({at->second, 1});
        }
        // Between a light's round corners its rows are alike: those are copied from the row above.
        if (y > 0) {
            const Row& above = lit->rows_.back();
            const auto aboveRuns = lit->runs_.begin() + above.first;
            if (std::equal(row.begin(), row.end(), aboveRuns, aboveRuns + above.count,
                           [](const Run& a, const Run& b) { return a.pair == b.pair && a.length == b.length; })) {
                lit->rows_.push_back({above.first, above.count, true});
                continue;
            }
        }
        lit->rows_.push_back({static_cast<uint32_t>(lit->runs_.size()), static_cast<uint16_t>(row.size()), false});
        lit->runs_.insert(lit->runs_.end(), row.begin(), row.end());
    }
    return lit;
}

bool LitCopy::IsFor(const Surface& image, const ImageDrawParams& params) const {
    const ImageDrawParams& d = drawn_;
    return &image == image_ && params.dest == d.dest && params.source == d.source && params.corner == d.corner &&
           params.hole == d.hole && params.xtiled == d.xtiled && params.ytiled == d.ytiled;
}

void LitCopy::Draw(Canvas& canvas, const ImageDrawParams& params) const {
    const Rect area = place_.Intersect(canvas.Clip());
    if (area.IsEmpty()) return;
    const Surface& target = canvas.Target();
    for (int y = area.top; y < std::min(area.top + kRowsAhead, area.bottom); ++y) WillWrite(target, y, area);
    // Each pair's pixel under, with its pixel over drawn on it as a row over opaque pixels is.
    std::array<uint32_t, kMaxPairs> shown;
    std::copy(under_.begin(), under_.end(), shown.begin());
    DrawTintedOverOpaque(shown.data(), over_.data(), static_cast<int>(under_.size()), params.tinted ? params.tint : 0xFFFFFFu,
                         params.tinted ? params.strength : 255, params.fade);
    const uint32_t* drawn = nullptr;  // the row above as put, where it was
    canvas.PutOpaqueRows(place_, [&](int y, int column, int count, uint32_t* out) {
        if (place_.top + y + kRowsAhead < area.bottom) WillWrite(target, place_.top + y + kRowsAhead, area);
        const uint32_t* above = std::exchange(drawn, out);
        const Row& row = rows_[y];
        if (above != nullptr && row.repeats) {
            std::copy_n(above, count, out);
            return;
        }
        // The runs of the row, from the first that reaches the column, cut to the count.
        int x = 0;
        for (const Run* run = runs_.data() + row.first; run != runs_.data() + row.first + row.count && count > 0; ++run) {
            const int end = x + run->length;
            if (end > column) {
                const int length = std::min(end - column, count);
                out = std::fill_n(out, length, shown[run->pair]);
                column += length;
                count -= length;
            }
            x = end;
        }
    });
}

}  // namespace sdl
