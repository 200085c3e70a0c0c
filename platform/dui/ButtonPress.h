#pragma once
// Whether a window message is a mouse button going down. The platform makes every second press of
// a quick series a double click, so a double click is a press all the same.
#include "platform/win/Messages.h"

namespace dui {

constexpr bool IsButtonPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK ||
           message == WM_NCLBUTTONDOWN;
}

}  // namespace dui
