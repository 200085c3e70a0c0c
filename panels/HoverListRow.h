#pragma once
// What the program's list rows share: they turn hot under the pointer; the cloud-share and update
// rows also ask for their context menu, activate with one "itemactivate", and draw a one-pixel
// frame while hot.
#include "platform/dui/ListContainerElementUI.h"

namespace hoverrow {

// Mouse enter (while enabled) and leave set and clear the hot state; false for any other event.
bool HandleHover(CListContainerElementUI& row, const TEventUI& event);
// The hover and the context menu; false for any other event.
bool HandleEvent(CListContainerElementUI& row, const TEventUI& event);
// The control's own activation (the list element's would announce it a second time), then "itemactivate".
bool Activate(CListContainerElementUI& row);
// Draws the frame when the row is hot, not marked and its list has a hot image, in the list's hot colour.
void DrawHotFrame(CListContainerElementUI& row, HDC hDC, const RECT& rcItem, bool marked);

}  // namespace hoverrow
