// The X11 system tray under Xvfb, with a tray manager written here: the icon asks to be docked,
// carries its XEmbed info, paints its picture, and the tray's clicks reach the window.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/dui/WindowApi.h"
#include "platform/dui/sdl/XEmbedTray.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include "tests/support/HangDeadline.h"

namespace {

// One WM_TRAY_NOTIFY as the window received it: its lParam, which the test compares with mouse
// messages such as WM_LBUTTONUP, and the cursor position read while the message was handled.
struct Click {
    LPARAM mouse;
    POINT cursor;
};

// The desktop's tray: owns the screen's tray selection and docks what asks it to.
class TrayManager {
public:
    // A null name makes Xlib take the server from DISPLAY, so the manager must be built while the
    // fixture's server runs. If no connection is made, the ids stay 0 and Owns() returns false.
    TrayManager() : display_(XOpenDisplay(nullptr))
    {
        if (!display_)
            return;
        // The tray's corner is at screen point (100, 0) and it has no border, so a point inside an
        // icon is at 100 plus the icon's x plus the inner x. The click test relies on this sum.
        tray_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 100, 0, 300, 32, 0, 0, 0x202020);
        XMapWindow(display_, tray_);
        selection_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False);
        opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
        XSetSelectionOwner(display_, selection_, tray_, CurrentTime);
        // Xlib buffers requests. The sync makes the server handle the selection change before the
        // constructor returns, so a tray on another connection can find the owner.
        XSync(display_, False);
    }
    ~TrayManager()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    bool Owns() const { return display_ && XGetSelectionOwner(display_, selection_) == tray_; }
    // The window of the last dock request that came, if one did.
    std::optional<Window> TakeDockRequest()
    {
        // XPending does not block, so an empty queue ends the loop at once. Other events are
        // dropped, and whatever follows a match stays queued for the next call.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // In the system tray protocol data.l[1] is the opcode, where 0 asks for docking, and
            // data.l[2] is the icon's window.
            if (event.type == ClientMessage && event.xclient.message_type == opcode_ && event.xclient.data.l[1] == 0)
                return static_cast<Window>(event.xclient.data.l[2]);
        }
        return std::nullopt;
    }
    // Embeds the icon at x in the tray, as a manager does.
    void Embed(Window icon, int x)
    {
        // With y at 4 an icon 24 high sits in the middle of the 32 high tray: 4 + 24 + 4.
        XReparentWindow(display_, icon, tray_, x, 4);
        XResizeWindow(display_, icon, 24, 24);
        XMapRaised(display_, icon);
        XSync(display_, False);
    }
    std::vector<long> XEmbedInfo(Window icon)
    {
        const Atom info = XInternAtom(display_, "_XEMBED_INFO", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        // The length 2 counts 32-bit units: the version and the flags. Xlib hands out format 32
        // data as an array of long, even where long has 64 bits, hence the cast. A window without
        // the property gives an empty vector.
        if (XGetWindowProperty(display_, icon, info, 0, 2, False, info, &type, &format, &count, &after, &data) == Success &&
            format == 32)
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data)
            XFree(data);
        return values;
    }
    unsigned long PixelAt(Window icon, int x, int y)
    {
        XImage* image = XGetImage(display_, icon, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }
    // A real click of the button at the screen point.
    void ClickAt(int x, int y, unsigned button)
    {
        // The pointer has to move first, because a button event happens wherever the pointer is.
        // The -1 keeps the pointer on its current screen.
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XSync(display_, False);
    }

private:
    Display* display_;
    Window tray_ = 0;
    Atom selection_ = 0;
    Atom opcode_ = 0;
};

// The server is a member, so it runs and DISPLAY is set before SetUp and the test body connect to
// anything.
class XEmbedTrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp before the window is made, yet TearDown still runs, which is why it
        // checks for a null window.
        if (!server.Running())
            GTEST_SKIP() << "no Xvfb: " << server.Failure();
        window = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message == WM_TRAY_NOTIFY) {
                POINT cursor{0, 0};
                ::GetCursorPos(&cursor);
                clicks.push_back({lParam, cursor});
            }
            return 0;
        });
    }
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
    }
    // Pumps messages between checks, so the window's callback can run while the test waits.
    // Returns false once the deadline has passed with the condition still unmet.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            win::PumpPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static TrayIconImage Orange()
    {
        TrayIconImage image;
        image.width = image.height = 64;
        // Opaque alpha FF over the colour FF6A1A. One colour throughout means that fitting 64
        // pixels into a 24 pixel icon cannot change the pixel the test looks for.
        image.argb.assign(64 * 64, 0xFFFF6A1Au);
        return image;
    }

    sdltest::XvfbServer server;
    HWND window = nullptr;
    std::vector<Click> clicks;
};

TEST_F(XEmbedTrayTest, TheIconIsDockedPaintedAndItsClicksReachTheWindow)
{
    // The manager comes before the tray, which needs a selection owner to find.
    TrayManager manager;
    ASSERT_TRUE(manager.Owns());
    sdl::XEmbedTray tray(Orange());
    ASSERT_TRUE(tray.HasTray());
    dui::SetTrayHost(&tray);
    CTrayIcon icon;
    icon.CreateTrayIcon(window, 107, L"KARVO Sela V2");
    EXPECT_TRUE(icon.IsShownOnDesktop());
    std::optional<Window> docked;
    // Taking a request removes it from the queue, so the condition stores it in docked while
    // testing it.
    ASSERT_TRUE(PumpUntil([&] { return (docked = manager.TakeDockRequest()).has_value(); })) << "no dock request";
    EXPECT_EQ(*docked, tray.IconWindow());
    EXPECT_EQ(manager.XEmbedInfo(*docked), (std::vector<long>{0, 1})) << "XEmbed version 0, mapped";
    manager.Embed(*docked, 40);
    EXPECT_TRUE(PumpUntil([&] { return manager.PixelAt(*docked, 12, 12) == 0xFF6A1Au; })) << "the picture is painted";

    // Screen point (152, 16) is (12, 12) inside the icon.
    manager.ClickAt(100 + 40 + 12, 4 + 12, Button1);
    ASSERT_TRUE(PumpUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0].mouse, static_cast<LPARAM>(WM_LBUTTONUP));
    // Screen point (145, 24), off the icon's middle, so the cursor checks below can tell the
    // clicked point from the icon's corner or centre.
    manager.ClickAt(100 + 40 + 5, 4 + 20, Button3);
    ASSERT_TRUE(PumpUntil([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks[1].mouse, static_cast<LPARAM>(WM_RBUTTONUP));
    EXPECT_EQ(clicks[1].cursor.x, 145) << "the menu opens where the icon was clicked";
    EXPECT_EQ(clicks[1].cursor.y, 24);

    icon.DeleteTrayIcon();
    // The host is a pointer to a local object, so it is reset before tray goes out of scope.
    dui::SetTrayHost(nullptr);
    EXPECT_EQ(tray.IconWindow(), 0u);
}

TEST_F(XEmbedTrayTest, WithoutATrayManagerThereIsNoSuchTray)
{
    sdl::XEmbedTray tray(Orange());
    EXPECT_FALSE(tray.HasTray());
}

}  // namespace
