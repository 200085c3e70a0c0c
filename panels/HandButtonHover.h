#pragma once
// What the two hand-image buttons do when the pointer enters or leaves them: the hot state and
// the "msenter" / "msleave" notifications, while enabled.
#include "platform/dui/UIEvent.h"

class CButtonUI;

namespace handbutton {

// False for any other event.
bool IsHoverEvent(const TEventUI& event);
void NotifyHover(CButtonUI& button, const TEventUI& event);

}  // namespace handbutton
