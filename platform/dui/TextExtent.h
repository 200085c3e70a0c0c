#pragma once
// How large a line of text is drawn, for windows that size themselves to their texts (tooltips,
// menus) before they are painted.
#include "platform/dui/DuiString.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/Render.h"

class CPaintManagerUI;

namespace dui {

// The line in the font as the manager's drawing measures it; without a drawing backend (a window
// not on a display) an estimate: an average glyph 3/5 of the font size, the line 4/3 of it.
SIZE TextExtent(const CPaintManagerUI& manager, const CDuiString& line, const TFontInfo& font);

}  // namespace dui
