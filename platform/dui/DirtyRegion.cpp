#include "platform/dui/DirtyRegion.h"

#include <cstdint>
#include <limits>

namespace dui {
namespace {

int64_t Area(const RECT& rc) {
    return static_cast<int64_t>(rc.right - rc.left) * (rc.bottom - rc.top);
}

RECT Joined(const RECT& a, const RECT& b) {
    RECT both;
    UnionRect(&both, &a, &b);
    return both;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

// Painting the two as one costs no more pixels than painting each (what overlaps counted twice),
// and overlapping rectangles are never kept apart: a pixel is painted and copied once.
bool JoinCheaply(const RECT& a, const RECT& b) {
    return Overlap(a, b) || Area(Joined(a, b)) <= Area(a) + Area(b);
}

}  // namespace

void DirtyRegion::Add(const RECT& rc) {
    if (IsRectEmpty(&rc)) return;
    for (const RECT& kept : rects_) {
        RECT common;
        if (IntersectRect(&common, &kept, &rc) && EqualRect(&common, &rc)) return;
    }
    RECT growing = rc;
    // A rectangle joined with another may now reach a third: join until none is left to join.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (!JoinCheaply(rects_[i], growing)) continue;
            growing = Joined(rects_[i], growing);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
            break;
        }
    }
    rects_.push_back(growing);
    if (rects_.size() <= kMaxRects) return;
    std::size_t bestA = 0, bestB = 1;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    for (std::size_t a = 0; a < rects_.size(); ++a) {
        for (std::size_t b = a + 1; b < rects_.size(); ++b) {
            const int64_t cost = Area(Joined(rects_[a], rects_[b])) - Area(rects_[a]) - Area(rects_[b]);
            if (cost < bestCost) {
                bestCost = cost;
                bestA = a;
                bestB = b;
            }
        }
    }
    const RECT both = Joined(rects_[bestA], rects_[bestB]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
    Add(both);
}

RECT DirtyRegion::Bounds() const {
    RECT bounds{0, 0, 0, 0};
    for (const RECT& rc : rects_) UnionRect(&bounds, &bounds, &rc);
    return bounds;
}

}  // namespace dui
