#pragma once
// The desktop around the program in an end-to-end test, on the test's own X server: a real
// window manager (openbox) and, where a scenario wants one, a real XEmbed tray (trayer, a GTK
// one). Each is started on the display DISPLAY names and waited for until it has taken its part
// of the screen (the window manager's check window, the tray's selection).
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/HangDeadline.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

// Waits until what `ready` looks for holds; false once only a server that never answers would
// take so long, however loaded the machine.
template <class Ready>
bool WaitOnDisplay(Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + kHangDeadline;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The windows a property of the root window lists, as the server has it now: the window
// manager's (_NET_SUPPORTING_WM_CHECK, _NET_CLIENT_LIST, _NET_ACTIVE_WINDOW); none while unset.
inline std::vector<unsigned long> RootWindows(Display* display, const char* property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> windows;
    XSync(display, False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        format == 32)
        windows.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + items);
    if (data)
        XFree(data);
    return windows;
}

// Openbox on the display, once it manages the screen (_NET_SUPPORTING_WM_CHECK on the root).
inline std::unique_ptr<ChildProcess> StartWindowManager(Display* display)
{
    auto manager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
    const bool ready = manager->Started() &&
                       WaitOnDisplay([&] { return RootWindows(display, "_NET_SUPPORTING_WM_CHECK").size() == 1; });
    return ready ? std::move(manager) : nullptr;
}

// Trayer at the screen's bottom right corner, reserving no strip of the screen (the work area
// stays the whole screen), icons 24 pixels high; once it owns the tray selection.
inline std::unique_ptr<ChildProcess> StartTray(Display* display)
{
    auto tray = std::make_unique<ChildProcess>(std::vector<std::string>{
        "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24", "--SetDockType",
        "false", "--SetPartialStrut", "false", "--expand", "false"});
    const Atom selection = XInternAtom(display, ("_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display))).c_str(), False);
    const bool ready = tray->Started() && WaitOnDisplay([&] { return XGetSelectionOwner(display, selection) != None; });
    return ready ? std::move(tray) : nullptr;
}

}  // namespace testsupport
