#pragma once
// The parts of a window to paint again, or painted and not yet on the screen: a few rectangles,
// so that two small changes far apart cost two small paints and copies, not one spanning both.
#include <cstddef>
#include <vector>

#include "platform/dui/Geometry.h"

namespace dui {

class DirtyRegion {
public:
    // Past this many rectangles the two whose joining adds the fewest pixels become one.
    static constexpr std::size_t kMaxRects = 8;

    // Every pixel of `rc` is in the region afterwards; an empty rectangle changes nothing.
    void Add(const RECT& rc);
    void Clear() { rects_.clear(); }
    bool IsEmpty() const { return rects_.empty(); }
    // No two overlap or hold one another.
    const std::vector<RECT>& Rects() const { return rects_; }
    // The smallest rectangle holding them all (empty when the region is).
    RECT Bounds() const;

private:
    std::vector<RECT> rects_;
};

}  // namespace dui
