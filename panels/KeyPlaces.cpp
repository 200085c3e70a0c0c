/*
 * Picks a rectangle for each key by trying its wider places against the own places of the other
 * shown keys. Keys with a cut are compared by the parts they cover, so one key may stand in the
 * notch of another.
 */
#include "panels/KeyPlaces.h"

#include <algorithm>

bool Overlap(const RECT& a, const RECT& b) {
    // A rectangle of no width or height overlaps nothing, as the strict comparison fails for it.
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool HoldsCut(const RECT& place, const RECT& cut) {
    // A cut of no area is never held, so the default of zeros leaves the key a plain rectangle.
    return cut.right > cut.left && cut.bottom > cut.top && cut.left >= place.left && cut.right <= place.right &&
           cut.top >= place.top && cut.bottom <= place.bottom;
}

std::vector<RECT> KeyShape(const RECT& place, const RECT& cut) {
    if (!HoldsCut(place, cut))
        return {place};
    // The rows above and below the cut whole, and in the cut's rows what lies either side of it.
    const RECT parts[] = {{place.left, place.top, place.right, cut.top},
                          {place.left, cut.bottom, place.right, place.bottom},
                          {place.left, cut.top, cut.left, cut.bottom},
                          {cut.right, cut.top, place.right, cut.bottom}};
    std::vector<RECT> shape;
    // Parts of no area drop out. The place 0,0,30,20 with the cut 0,10,10,20 leaves 0,0,30,10
    // above and 10,10,30,20 to the right.
    for (const RECT& part : parts)
        if (part.right > part.left && part.bottom > part.top)
            shape.push_back(part);
    return shape;
}

bool ShapesOverlap(const RECT& a, const RECT& cutA, const RECT& b, const RECT& cutB) {
    // Shapes lie inside their places, so places that are apart settle the answer without building
    // either shape.
    if (!Overlap(a, b))
        return false;
    const std::vector<RECT> shapeA = KeyShape(a, cutA), shapeB = KeyShape(b, cutB);
    return std::any_of(shapeA.begin(), shapeA.end(), [&](const RECT& partA) {
        return std::any_of(shapeB.begin(), shapeB.end(), [&](const RECT& partB) { return Overlap(partA, partB); });
    });
}

std::vector<RECT> FitKeyPlaces(const std::vector<KeyPlace>& keys) {
    std::vector<RECT> places;
    places.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // A key that is not shown blocks nothing, which is what frees a wider place beside it.
        const auto free = [&](const RECT& place) {
            for (std::size_t other = 0; other < keys.size(); ++other)
                if (other != k && keys[other].shown && ShapesOverlap(place, keys[k].cut, keys[other].own, keys[other].cut))
                    return false;
            return true;
        };
        const auto found = std::find_if(keys[k].wider.begin(), keys[k].wider.end(), free);
        // Hidden keys get a place too, so the result matches keys index for index.
        places.push_back(found != keys[k].wider.end() ? *found : keys[k].own);
    }
    return places;
}
