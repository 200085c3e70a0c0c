/*
 * Reads the X11 default screen's size over a connection opened and closed within each query, so
 * nothing is cached between calls; without a usable display the defaults of ScreenInfo stand.
 */
#include "platform/win/SystemMetrics.h"

#include <X11/Xlib.h>
#include <cstdlib>

int GetSystemMetrics(int index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
    const win::ScreenInfo screen = win::QueryScreen();
    return index == SM_CXSCREEN ? screen.width : screen.height;
}

namespace win {

ScreenInfo QueryScreen() {
    ScreenInfo screen;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return screen;
    Display* display = XOpenDisplay(name);
    if (!display) return screen;
    const int number = DefaultScreen(display);
    // Set only once the display is open: DescribeDisplay takes an empty name to mean the size is
    // assumed.
    screen.display = name;
    screen.width = DisplayWidth(display, number);
    screen.height = DisplayHeight(display, number);
    XCloseDisplay(display);
    return screen;
}

std::string DescribeDisplay() {
    const ScreenInfo screen = QueryScreen();
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    return screen.display.empty() ? "none (" + size + " assumed)" : "X11 " + screen.display + ", " + size;
}

}  // namespace win
