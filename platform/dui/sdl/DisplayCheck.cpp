/*
 * Tests the display by opening a connection to the one DISPLAY names and closing it again at once;
 * `why` is written only on failure.
 */
#include "platform/dui/sdl/DisplayCheck.h"

#include <cstdlib>

#include <X11/Xlib.h>

namespace sdl {

bool DisplayAvailable(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        why = "DISPLAY is not set";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        why = std::string("the display \"") + name + "\" cannot be opened";
        return false;
    }
    XCloseDisplay(display);
    return true;
}

}  // namespace sdl
