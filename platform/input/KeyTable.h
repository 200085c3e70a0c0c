#pragma once
// Translation of X key codes (evdev codes + 8, as Xorg and Xwayland number them) into what the
// platform's low-level keyboard hook reports: virtual key, set-1 scan code, extended flag.
#include <cstdint>

namespace input {

struct KeyCode {
    uint16_t virtualKey = 0;
    uint8_t scanCode = 0;
    bool extended = false;
};

// Keys the platform would report with no known code come back as all zeros.
KeyCode TranslateKeycode(unsigned xKeycode);

}  // namespace input
