#pragma once
// Where the keys of a device picture are drawn. A picture holds the keys of every layout a board
// ships in (ANSI, ISO, Japanese, Korean) in their own places; a key beside one another layout adds
// (Backspace beside Yen, Enter beside ISO #, the space bar between the conversion keys) takes a
// wider place on a board without it, as that board prints it.
#include <vector>

#include "platform/win/Types.h"

struct KeyPlace {
    RECT own{0, 0, 0, 0};
    // Tried in order; the widest first.
    std::vector<RECT> wider;
    bool shown = true;
    // What the key's shape leaves out of a place that holds it whole, for a neighbour to stand
    // in: the lower left of an ISO Enter, under the overhang of its top row.
    RECT cut{0, 0, 0, 0};
};

// Whether two places share some area (touching edges do not).
bool Overlap(const RECT& a, const RECT& b);

// Whether the place holds the cut whole, so the key takes its cut shape there.
bool HoldsCut(const RECT& place, const RECT& cut);
// The rectangles a key covers in a place: the place less the cut where it holds the cut.
std::vector<RECT> KeyShape(const RECT& place, const RECT& cut);
// Whether two keys' shapes share some area.
bool ShapesOverlap(const RECT& a, const RECT& cutA, const RECT& b, const RECT& cutB);

// For each key, the first of its wider places whose shape no other shown key's own place overlaps, else
// its own place. A key's choice does not depend on the others' choices, so the order of the keys
// does not matter.
std::vector<RECT> FitKeyPlaces(const std::vector<KeyPlace>& keys);
