/*
 * Holds the down state of Shift, Control and Alt in three atomics, so one thread may set them
 * while another asks; the answer is the last state set, not a reading of the keyboard.
 */
#include "platform/win/KeyState.h"

#include <atomic>

#include "platform/win/Messages.h"

namespace {

std::atomic<bool> shiftDown{false};
std::atomic<bool> controlDown{false};
std::atomic<bool> altDown{false};

}  // namespace

SHORT GetKeyState(int nVirtKey) {
    bool down = false;
    switch (nVirtKey) {
    case VK_SHIFT: down = shiftDown; break;
    case VK_CONTROL: down = controlDown; break;
    case VK_MENU: down = altDown; break;
    default: break;
    }
    return down ? static_cast<SHORT>(0x8000) : SHORT{0};
}

namespace win {

void SetModifierKeys(bool shift, bool control, bool alt) {
    shiftDown = shift;
    controlDown = control;
    altDown = alt;
}

}  // namespace win
