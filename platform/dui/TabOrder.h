#pragma once
// Keyboard focus moved with Tab and Shift+Tab: over the controls of the window that take it
// (UIFLAG_TABSTOP), shown, enabled and in view, in reading order: each container's children row
// by row from the top, each row from the left, a container's own controls before the next
// container's (a side bar's before the page beside it). It goes round from the last to the first
// and back; an edit it reaches has its text selected.
#include <vector>

#include "platform/dui/ControlUI.h"

namespace dui {

// The tab stops under root in reading order.
std::vector<CControlUI*> TabStops(CControlUI& root);
// The control Tab (forward) or Shift+Tab reaches from `from` (null: nothing focused, the first or
// the last); null when there is none to go to.
CControlUI* NextTabStop(CPaintManagerUI& manager, CControlUI* from, bool forward);
// Moves the manager's focus there, with its focus frame shown.
void MoveTabFocus(CPaintManagerUI& manager, CControlUI* from, bool forward);

}  // namespace dui
