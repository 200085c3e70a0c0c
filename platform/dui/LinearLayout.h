#pragma once
// The one algorithm of the vertical and horizontal layouts, written once for either axis.
#include <vector>

#include "platform/dui/ControlUI.h"

namespace dui {

// Places the visible, non-float children along the main axis of inner (vertical: top to bottom)
// and returns the extent they need along it. scroll shifts them against that axis.
int LayOutLine(const std::vector<CControlUI*>& items, const RECT& inner, bool vertical, int childPadding,
               UINT crossAlign, UINT mainAlign, int scroll);

}  // namespace dui
