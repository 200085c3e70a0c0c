#pragma once
// The end-to-end rig with a real window manager (openbox) on the test's X server, and what the
// scenarios of the desktop's view of the program share: the X window of a toolkit window, its
// place on the screen as the server has it, the desktop's tools run against it.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dui/Geometry.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/dui/sdl/ScreenWindow.h"
#include "tests/support/ChildProcess.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"
#include "tests/support/DesktopSession.h"

#include <SDL_syswm.h>
#include <X11/keysym.h>

namespace e2etest {

class WindowManagerFixture : public EndToEndFixture {
protected:
    void StartDesktop() override
    {
        windowManager = testsupport::StartWindowManager(input);
        ASSERT_NE(windowManager, nullptr) << "openbox manages the screen";
        if (withTray) {
            tray = testsupport::StartTray(input);
            ASSERT_NE(tray, nullptr) << "trayer owns the tray selection";
        }
    }

    // The X window that shows a toolkit window; 0 while it has none.
    unsigned long XWindowOf(HWND hwnd) const
    {
        sdl::ScreenWindow* shown = program && program->Screen() ? program->Screen()->WindowOf(hwnd) : nullptr;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (shown == nullptr || !SDL_GetWindowWMInfo(shown->Window(), &info) || info.subsystem != SDL_SYSWM_X11)
            return 0;
        return info.info.x11.window;
    }
    std::string WindowId(HWND hwnd) const { return std::to_string(XWindowOf(hwnd)); }
    // Whether the X server shows the window (mapped, with its ancestors).
    bool Viewable(unsigned long xid) const
    {
        XWindowAttributes attributes;
        return xid != 0 && XGetWindowAttributes(input, xid, &attributes) && attributes.map_state == IsViewable;
    }
    // Where the X server has the window on the screen.
    RECT ScreenRect(unsigned long xid) const
    {
        XWindowAttributes attributes;
        ::Window child = 0;
        int x = 0, y = 0;
        if (xid == 0 || !XGetWindowAttributes(input, xid, &attributes) ||
            !XTranslateCoordinates(input, xid, DefaultRootWindow(input), 0, 0, &x, &y, &child))
            return RECT{0, 0, 0, 0};
        return RECT{x, y, x + attributes.width, y + attributes.height};
    }
    // A right click on the tray icon docked at `docked`, until the tray menu is on the display;
    // null when it never opens.
    HWND RightClickTrayIcon(const RECT& docked)
    {
        ClickAt(POINT{(docked.left + docked.right) / 2, (docked.top + docked.bottom) / 2}, 3);
        HWND menu = nullptr;
        const bool opened = PumpUntil([&] {
            menu = FindWindow(L"DuiMenuWnd", nullptr);
            return menu != nullptr && Viewable(XWindowOf(menu));
        });
        return opened ? menu : nullptr;
    }
    // A real click through the X server at a point of the screen, with the pointer's button given.
    void ClickAt(POINT at, unsigned int button = 1)
    {
        XTestFakeMotionEvent(input, -1, at.x, at.y, 0);
        XTestFakeButtonEvent(input, button, True, 0);
        XTestFakeButtonEvent(input, button, False, 0);
        XFlush(input);
    }
    // Alt+F4 through the X server: the window manager closes the window that has the keyboard.
    void TypeAltF4()
    {
        const KeyCode alt = XKeysymToKeycode(input, XK_Alt_L);
        const KeyCode f4 = XKeysymToKeycode(input, XK_F4);
        XTestFakeKeyEvent(input, alt, True, 0);
        XTestFakeKeyEvent(input, f4, True, 0);
        XTestFakeKeyEvent(input, f4, False, 0);
        XTestFakeKeyEvent(input, alt, False, 0);
        XFlush(input);
    }
    // A window's title as the desktop shows it (_NET_WM_NAME).
    std::string Title(unsigned long xid) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(input, xid, XInternAtom(input, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(input, "UTF8_STRING", False), &type, &format, &items, &after,
                               &data) == Success &&
            format == 8)
            title.assign(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
        return title;
    }
    // The window the window manager manages and the X server shows under that title, as a
    // taskbar would list it; 0 while there is none.
    unsigned long ShownWindowTitled(const std::string& title) const
    {
        for (unsigned long xid : testsupport::RootWindows(input, "_NET_CLIENT_LIST"))
            if (Viewable(xid) && Title(xid) == title)
                return xid;
        return 0;
    }
    // A control's rectangle on the screen, from where the X server has its window.
    RECT ScreenRectOf(CControlUI* control) const
    {
        const RECT window = ScreenRect(XWindowOf(control->GetManager()->GetPaintWindow()));
        RECT rc = control->GetPos();
        OffsetRect(&rc, window.left, window.top);
        return rc;
    }
    // What a desktop tool prints, run on the test's display.
    static std::string Output(const std::string& command)
    {
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
                text.append(buffer, got);
            pclose(pipe);
        }
        return text;
    }
    // The control of another toolkit window (a message box, a menu) by name.
    static CControlUI* ControlOf(HWND hwnd, const wchar_t* name)
    {
        auto* other = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(hwnd));
        return other != nullptr ? other->GetPaintManager()->FindControl(name) : nullptr;
    }
    CControlUI* DeviceSelect(CZelvaronUSBDevice* device) const
    {
        return window->GetPaintManager()->FindSubControlByName(device->GetOptionItem(), L"device_select");
    }

    std::unique_ptr<testsupport::ChildProcess> windowManager;
    // Set before SetUp for a desktop with a system tray (trayer) beside the window manager.
    bool withTray = false;
    std::unique_ptr<testsupport::ChildProcess> tray;
};

}  // namespace e2etest
