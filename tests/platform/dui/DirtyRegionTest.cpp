/*
 * Checks that a DirtyRegion fed rectangles one at a time keeps a small set of disjoint rectangles
 * covering all of them. One test compares exact rectangle counts and areas for small inputs; the
 * other adds a grid of 120 keys and watches the count after each one. Both pass the result to a
 * shared check that walks the added pixels and compares the kept rectangles pairwise.
 */
#include "platform/dui/DirtyRegion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using dui::DirtyRegion;

// The width is widened before multiplying, so the product is computed in 64 bits.
int64_t Area(const RECT& rc) { return static_cast<int64_t>(rc.right - rc.left) * (rc.bottom - rc.top); }

bool Covers(const DirtyRegion& region, int x, int y) {
    for (const RECT& rc : region.Rects())
        if (PtInRect(&rc, POINT{x, y})) return true;
    return false;
}

// Every pixel added is in the region, and no two of its rectangles share a pixel.
void ExpectSoundRegion(const DirtyRegion& region, const std::vector<RECT>& added) {
    // An empty or inverted rectangle runs no loop here, so it demands no coverage.
    for (const RECT& rc : added)
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) ASSERT_TRUE(Covers(region, x, y)) << x << "," << y;
    const auto& rects = region.Rects();
    for (std::size_t a = 0; a < rects.size(); ++a) {
        EXPECT_FALSE(IsRectEmpty(&rects[a]));
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
            RECT common;
            // Rectangles that only share an edge do not intersect, since right and bottom are
            // exclusive.
            EXPECT_FALSE(IntersectRect(&common, &rects[a], &rects[b])) << a << " and " << b << " overlap";
        }
    }
}

struct RegionCase {
    std::string name;
    std::vector<RECT> added;
    std::size_t rects;   // how many the region keeps
    int64_t area;        // the pixels they hold together
};

TEST(DirtyRegion, KeepsFarApartChangesApartAndJoinsWhatTouches) {
    // Joined rectangles become their bounding box: the overlapping pair holds 3100 pixels, but the
    // region keeps 70 by 70, or 4900.
    const std::vector<RegionCase> cases = {
        {"two keys far apart", {{10, 10, 50, 50}, {500, 300, 540, 340}}, 2, 2 * 1600},
        {"two keys side by side", {{10, 10, 50, 50}, {50, 10, 90, 50}}, 1, 3200},
        {"one inside the other", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1, 10000},
        {"the other around the first", {{10, 10, 20, 20}, {0, 0, 100, 100}}, 1, 10000},
        {"overlapping", {{0, 0, 40, 40}, {30, 30, 70, 70}}, 1, 4900},
        {"a third bridging two", {{0, 0, 10, 10}, {100, 0, 110, 10}, {0, 0, 110, 10}}, 1, 1100},
        {"empty ones", {{5, 5, 5, 20}, {30, 30, 10, 40}}, 0, 0},
        {"a row and a far cell", {{0, 0, 400, 20}, {0, 200, 20, 220}}, 2, 8400},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        DirtyRegion region;
        for (const RECT& rc : c.added) region.Add(rc);
        ExpectSoundRegion(region, c.added);
        EXPECT_EQ(region.Rects().size(), c.rects);
        int64_t area = 0;
        for (const RECT& rc : region.Rects()) area += Area(rc);
        // The sum counts no pixel twice, because the rectangles were just checked to be disjoint.
        EXPECT_EQ(area, c.area);
        EXPECT_EQ(region.IsEmpty(), c.rects == 0);
    }
}

// A whole keyboard's keys lit one by one: few rectangles, all of them covered, and the bounds
// are the keyboard's.
TEST(DirtyRegion, ManyScatteredChangesStayFewRectanglesThatCoverThemAll) {
    DirtyRegion region;
    std::vector<RECT> keys;
    // Keys are 40 pixels wide at a pitch of 44, so 4-pixel gaps keep them from touching.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 20; ++column)
            keys.push_back(RECT{100 + column * 44, 50 + row * 44, 140 + column * 44, 90 + row * 44});
    for (const RECT& key : keys) {
        region.Add(key);
        ASSERT_LE(region.Rects().size(), DirtyRegion::kMaxRects);
    }
    ExpectSoundRegion(region, keys);
    const RECT bounds = region.Bounds();
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, 50);
    EXPECT_EQ(bounds.right, 100 + 19 * 44 + 40);
    EXPECT_EQ(bounds.bottom, 50 + 5 * 44 + 40);
    region.Clear();
    EXPECT_TRUE(region.IsEmpty());
    const RECT none = region.Bounds();
    EXPECT_TRUE(IsRectEmpty(&none));
}

}  // namespace
