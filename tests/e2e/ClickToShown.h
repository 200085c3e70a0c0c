#pragma once
// The wait from a real click to the X server showing what it changed, which the end-to-end
// scenarios and the program bench share: a window whose UI thread is held by a wait shows its old
// page until the wait ends.
#include <functional>
#include <vector>

#include "tests/platform/dui/sdl/ScreenPump.h"

// Last: Xlib defines macros (Status, True, ...) that the project's own names would meet.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2etest {

// The window's pixels as the X server holds them; empty when it has none.
inline std::vector<char> ShownPixels(Display* display, unsigned long xid)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xid, &attributes))
        return {};
    XImage* image = XGetImage(display, xid, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage(image);
    return pixels;
}

// Takes the window's pixels, calls `click`, then handles the program's messages until `ready()`
// holds and the server shows the window other than before the click; false when it never did.
// Only once `ready()` holds are the pixels read again, which costs the thread that runs the program.
inline bool ClickUntilShown(Display* display, unsigned long xid, const std::function<void()>& click,
                            const std::function<bool()>& ready)
{
    const std::vector<char> before = ShownPixels(display, xid);
    click();
    return sdltest::PumpUntil([&] { return ready() && ShownPixels(display, xid) != before; });
}

}  // namespace e2etest
