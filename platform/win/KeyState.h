#pragma once
// The state of the modifier keys as the thread's keyboard input last had them (the platform's
// GetKeyState): the display backend sets it with every key event it hands to a window.
#include "platform/win/Types.h"

// High bit set while the key is down; VK_SHIFT, VK_CONTROL and VK_MENU are known, others read up.
SHORT GetKeyState(int nVirtKey);

namespace win {

void SetModifierKeys(bool shift, bool control, bool alt);

}  // namespace win
