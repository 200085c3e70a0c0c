#pragma once
// Waits for an outside dialog (a portal's answer, a dialog program's output) the way a modal
// window waits: the owner is disabled and the thread's message loop keeps running, so the
// windows repaint and timers fire, until `done` holds. A quit message ends the wait early and
// stays queued for the loop outside.
#include <functional>

#include "platform/win/Types.h"

namespace dui {

// False when a quit message ended the wait.
bool WaitModally(HWND owner, const std::function<bool()>& done);

}  // namespace dui
