#pragma once
// The one algorithm of the vertical and horizontal layouts, written once for either axis.
#include <vector>

#include "platform/dui/ControlUI.h"

namespace dui {

// Where a child lies along the main axis, from the start of the inner area, before scrolling.
struct LineSpan {
    CControlUI* item;
    int start;
    int end;
};
struct Line {
    std::vector<LineSpan> spans;   // the visible, non-float children in order
    int extent = 0;                // what they need along the main axis, paddings included
};

// The children of items measured along the main axis of inner (vertical: top to bottom) as
// LayOutLine places them.
Line MeasureLine(const std::vector<CControlUI*>& items, const RECT& inner, bool vertical, int childPadding,
                 UINT mainAlign);

// Places the visible, non-float children along the main axis of inner and returns the extent they
// need along it. scroll shifts them against that axis.
int LayOutLine(const std::vector<CControlUI*>& items, const RECT& inner, bool vertical, int childPadding,
               UINT crossAlign, UINT mainAlign, int scroll);

}  // namespace dui
