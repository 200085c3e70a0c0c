/*
 * Runs toolkit windows on an X server started for the test and checks them from both sides. Input
 * goes in through a second X connection with XTest, travels through the server to SDL and the
 * toolkit, and the outcome is read from the toolkit's objects, SDL's window state or the server's
 * own pixels and stacking. Show creates a window and waits for its first paint; the tests then act
 * and wait with PumpUntil, since effects arrive asynchronously. Where something must happen within
 * a call, the test checks at once without pumping.
 */
#include "platform/dui/sdl/ScreenWindow.h"

#include <SDL_clipboard.h>
#include <SDL_events.h>
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dui/EditUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/ToolTipWnd.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/dui/sdl/DisplayScale.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/sdl/FontFixtures.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A skinned window that records its notifications as text, so that a test can send input and wait
// until Saw finds the result.
class ScreenTestWindow : public WindowImplBase {
public:
    void Notify(TNotifyUI& msg) override {
        // The sender's name is part of the entry, so a notification without a sender is left out.
        // A click on go_btn is stored as "click:go_btn".
        if (msg.pSender) events.push_back(msg.sType.str() + L":" + msg.pSender->GetName().str());
        WindowImplBase::Notify(msg);
    }
    CPaintManagerUI& Manager() { return m_pm; }
    bool Saw(const std::wstring& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    std::vector<std::wstring> events;

protected:
    CDuiString GetSkinFile() override { return L"XML/screen.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"ScreenTestWindow"; }
};

using sdltest::PumpUntil;

class ScreenWindowTest : public ::testing::Test {
protected:
    // The server comes first because the backend and the second connection both need a display to
    // open.
    void SetUp() override {
        server = std::make_unique<sdltest::XvfbServer>(ServerArguments());
        // The skip leaves SetUp here with the backend and the connection still null, and TearDown
        // runs all the same.
        if (!server->Running()) GTEST_SKIP() << "no X server for the window tests: " << server->Failure();
        CPaintManagerUI::SetResourcePath(win::Utf8ToWide(testsupport::TestDataPath("dui/sdl")).c_str());
        // The resource manager is one instance for the whole process, so what it holds from before
        // is released before this test's file is loaded.
        CResourceManager::GetInstance()->Release();
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
        backend = std::make_unique<sdl::ScreenBackend>(resources);
        ASSERT_TRUE(backend->IsReady()) << SDL_GetError();
        // A connection apart from SDL's: what is sent through it reaches the window as another
        // client's input would.
        input = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(input, nullptr);
    }
    // The server goes last. Xlib ends the process when a connection's server is lost, so the
    // connections must be closed while it still runs.
    void TearDown() override {
        if (input) XCloseDisplay(input);
        backend.reset();
        CResourceManager::GetInstance()->Release();
        server.reset();
    }
    virtual std::vector<std::string> ServerArguments() const { return {}; }

    // Creates the window (owned by `owner`, if given), which appears on the display by itself, and
    // waits until it shows what the toolkit painted.
    sdl::ScreenWindow* Show(ScreenTestWindow& window, HWND owner = nullptr) {
        // The size is in unscaled units: on a display of 96 dpi it gives 200 by 100 pixels, at 144
        // dpi 300 by 150.
        if (!window.Create(owner, L"screen", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 100)) return nullptr;
        sdl::ScreenWindow* screen = backend->WindowOf(window.GetHWND());
        if (!screen) return nullptr;
        SDL_Window* shown = screen->Window();
        const bool painted = PumpUntil([&] {
            // The surface is fetched anew on each pass, because SDL invalidates a window's surface
            // when the window is resized.
            SDL_Surface* surface = (SDL_GetWindowFlags(shown) & SDL_WINDOW_SHOWN) ? SDL_GetWindowSurface(shown) : nullptr;
            // The point follows the surface's size, so it is the same spot of the layout at any
            // scale: (10, 50) of 200 by 100, (15, 75) of 300 by 150. The mask drops the top byte,
            // which holds no colour.
            return surface && (sdl::Surface::Borrow(surface).Pixel(surface->w / 20, surface->h / 2) & 0xFFFFFF) == 0x0060C0;
        });
        return painted ? screen : nullptr;
    }
    // A real click (through the X server) at a point of the window's client area.
    void Click(SDL_Window* window, POINT at) {
        int x = 0, y = 0;
        // XTest takes positions on the whole screen, so the window's place is added: (10, 20) in a
        // window at (140, 90) becomes (150, 110).
        SDL_GetWindowPosition(window, &x, &y);
        XTestFakeMotionEvent(input, -1, x + at.x, y + at.y, 0);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        // Xlib buffers requests, and the message loop does not touch this connection: unflushed,
        // the input could stay here while the test waits for its effect.
        XFlush(input);
    }
    // Presses and releases a key, with the modifier held around both. A keycode carries no shift
    // state, so a capital letter needs its Shift passed as the modifier.
    void Type(KeySym key, KeySym modifier = NoSymbol) {
        if (modifier != NoSymbol) XTestFakeKeyEvent(input, XKeysymToKeycode(input, modifier), True, 0);
        XTestFakeKeyEvent(input, XKeysymToKeycode(input, key), True, 0);
        XTestFakeKeyEvent(input, XKeysymToKeycode(input, key), False, 0);
        if (modifier != NoSymbol) XTestFakeKeyEvent(input, XKeysymToKeycode(input, modifier), False, 0);
        XFlush(input);
    }
    static POINT CentreOf(CControlUI* control) {
        const RECT rc = control->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // Clicks the edit and waits for the toolkit's focus to reach it, because keys typed earlier
    // could go elsewhere. Gives null if the edit is missing or the focus never comes.
    CEditUI* FocusEdit(ScreenTestWindow& window, SDL_Window* shown) {
        auto* edit = static_cast<CEditUI*>(window.Manager().FindControl(L"name_edit"));
        if (!edit) return nullptr;
        Click(shown, CentreOf(edit));
        return PumpUntil([&] { return window.Manager().GetFocus() == edit; }) ? edit : nullptr;
    }

    std::unique_ptr<sdltest::XvfbServer> server;
    // Declared before the backend, which is built from it, and therefore destroyed after it.
    sdl::DrawingResources resources{"", sdltest::DejaVuTable()};
    std::unique_ptr<sdl::ScreenBackend> backend;
    Display* input = nullptr;
};

TEST_F(ScreenWindowTest, AWindowAppearsReactsToMouseAndKeyboardAndClosesCleanly) {
    ScreenTestWindow window;
    sdl::ScreenWindow* screen = Show(window);
    ASSERT_NE(screen, nullptr) << "the window appears with what the toolkit painted";
    SDL_Window* shown = screen->Window();
    // The id is taken while the window lives: after the close it can still be looked up, whereas
    // the pointers may no longer be used.
    const Uint32 id = screen->WindowId();
    int w = 0, h = 0;
    SDL_GetWindowSize(shown, &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);

    CControlUI* button = window.Manager().FindControl(L"go_btn");
    ASSERT_NE(button, nullptr);
    Click(shown, CentreOf(button));
    EXPECT_TRUE(PumpUntil([&] { return window.Saw(L"click:go_btn"); }));

    CEditUI* edit = FocusEdit(window, shown);
    ASSERT_NE(edit, nullptr);
    Type(XK_a);
    Type(XK_b);
    EXPECT_TRUE(PumpUntil([&] { return edit->GetText() == L"ab"; })) << win::WideToUtf8(edit->GetText().str());

    // Copied before Close, to ask about the handle once the window is gone.
    HWND hwnd = window.GetHWND();
    window.Close();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr) << "the screen window went with it";
    EXPECT_EQ(backend->WindowOf(hwnd), nullptr);
}

TEST_F(ScreenWindowTest, MovingTheWindowMovesItOnTheDisplay) {
    ScreenTestWindow window;
    sdl::ScreenWindow* screen = Show(window);
    ASSERT_NE(screen, nullptr);
    ::SetWindowPos(window.GetHWND(), nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // With SWP_NOSIZE the zero width and height of the call are ignored, so only the position has
    // to arrive.
    EXPECT_TRUE(PumpUntil([&] {
        int x = 0, y = 0;
        SDL_GetWindowPosition(screen->Window(), &x, &y);
        return x == 140 && y == 90;
    }));
}

TEST_F(ScreenWindowTest, ATooltipPopsUpBelowThePointerWithoutTakingTheFocusAndGoesWhenItLeaves) {
    ScreenTestWindow window;
    sdl::ScreenWindow* screen = Show(window);
    ASSERT_NE(screen, nullptr);
    ::SetWindowPos(window.GetHWND(), nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The move must be complete before the pointer is sent anywhere, as the positions below are
    // reckoned from a window at (100, 80).
    ASSERT_TRUE(PumpUntil([&] {
        int x = 0, y = 0;
        SDL_GetWindowPosition(screen->Window(), &x, &y);
        return x == 100 && y == 80;
    }));
    // Clicking the window gives it the focus; the tip must leave it there.
    CControlUI* edit = window.Manager().FindControl(L"name_edit");
    Click(screen->Window(), CentreOf(edit));
    ASSERT_TRUE(PumpUntil([&] { return window.Manager().GetFocus() == edit; }));
    // The X server's own idea of the focus, which the toolkit's focus above does not show; it is
    // compared once the tip is up.
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(input, &focused, &revert);

    const POINT go = CentreOf(window.Manager().FindControl(L"go_btn"));
    // Only a motion, no button: the tip has to come from the pointer resting on the button.
    XTestFakeMotionEvent(input, -1, 100 + go.x, 80 + go.y, 0);
    XFlush(input);
    sdl::ScreenWindow* tip = nullptr;
    // Each pass sets tip again, and the last one leaves it pointing at the shown tip for the
    // checks that follow.
    ASSERT_TRUE(PumpUntil([&] {
        CToolTipWnd* wnd = window.Manager().GetToolTipWindow();
        tip = wnd && wnd->IsShown() ? backend->WindowOf(wnd->GetHWND()) : nullptr;
        SDL_Surface* surface = tip && (SDL_GetWindowFlags(tip->Window()) & SDL_WINDOW_SHOWN) ? SDL_GetWindowSurface(tip->Window()) : nullptr;
        // The tip's pale background reached the screen.
        return surface && (sdl::Surface::Borrow(surface).Pixel(surface->w - 3, 2) & 0xFFFFFF) == 0xFFFFE1;
    })) << "the tip appears once the pointer rests";
    EXPECT_EQ(window.Manager().GetToolTipWindow()->GetText(), L"Go somewhere");
    EXPECT_TRUE(SDL_GetWindowFlags(tip->Window()) & SDL_WINDOW_TOOLTIP);
    int x = 0, y = 0;
    SDL_GetWindowPosition(tip->Window(), &x, &y);
    // The button's centre is in client coordinates, so the window's origin is added. The tip
    // starts at the pointer's column and 20 pixels below its tip, clear of the point it describes.
    EXPECT_EQ(x, 100 + go.x);
    EXPECT_EQ(y, 80 + go.y + 20);
    Window nowFocused = 0;
    XGetInputFocus(input, &nowFocused, &revert);
    EXPECT_EQ(nowFocused, focused) << "the tip took the keyboard focus";

    // The window covers (100, 80) to (300, 180), so (600, 600) is well outside it.
    XTestFakeMotionEvent(input, -1, 600, 600, 0);
    XFlush(input);
    EXPECT_TRUE(PumpUntil([&] {
        CToolTipWnd* wnd = window.Manager().GetToolTipWindow();
        // The tip is hidden rather than destroyed, which is why its screen window can still be
        // asked for its flags.
        return !wnd->IsShown() && !(SDL_GetWindowFlags(tip->Window()) & SDL_WINDOW_SHOWN);
    })) << "the tip goes when the pointer leaves the window";
}

TEST_F(ScreenWindowTest, EditsCopyToAndPasteFromTheDesktopClipboard) {
    ScreenTestWindow window;
    sdl::ScreenWindow* screen = Show(window);
    ASSERT_NE(screen, nullptr);
    CEditUI* edit = FocusEdit(window, screen->Window());
    ASSERT_NE(edit, nullptr);
    // The accented letter is one character here and the two bytes C3 A9 in UTF-8, so the copy also
    // tests the conversion. The test selects nothing itself, yet expects the whole text to be
    // copied.
    edit->SetText(L"k\u00e9y");
    Type(XK_c, XK_Control_L);
    ASSERT_TRUE(PumpUntil([] { return SDL_HasClipboardText(); }));
    // SDL hands out a copy that the caller must free with SDL_free.
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "k\xC3\xA9y") << "what other programs read";
    SDL_free(copied);

    SDL_SetClipboardText("42");
    // The pasted text is expected after the old one, not in its place: the caret stands at the end
    // with nothing selected.
    Type(XK_v, XK_Control_L);
    EXPECT_TRUE(PumpUntil([&] { return edit->GetText() == L"k\u00e9y42"; })) << win::WideToUtf8(edit->GetText().str());
}

// Window objects may go before their windows (their paint manager first), and from inside the
// handling of their own input: the screen window lets go of the manager there and then.
TEST_F(ScreenWindowTest, AWindowObjectGoingBeforeItsWindowTakesItsScreenWindowAlong) {
    // Held by pointer so that the object can be destroyed in the middle of the test, with its
    // window still open.
    auto window = std::make_unique<ScreenTestWindow>();
    sdl::ScreenWindow* screen = Show(*window);
    ASSERT_NE(screen, nullptr);
    const HWND hwnd = window->GetHWND();
    const Uint32 id = screen->WindowId();
    // No message is handled between this and the checks, so the screen window has to go within the
    // destructor.
    window.reset();
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    EXPECT_EQ(backend->WindowOf(hwnd), nullptr);
    // The backend is taken down here, inside the test, with the object already gone; the reset in
    // TearDown then finds nothing to do.
    backend.reset();
}

::Window XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the structure the caller was built with, so
    // it must be set before the call.
    SDL_VERSION(&info.version);
    // Zero is no valid X window, so it can stand for a failed query or another video system.
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

// What the X server shows of the window at a point, as 0xRRGGBB.
unsigned long DisplayedPixel(Display* display, ::Window window, int x, int y) {
    // The image comes from the server, so this is what was really presented and not what SDL still
    // holds in its surface.
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // All bits set lies outside the 24 bits of a colour, so a failed read matches no expected
    // pixel.
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// The areas drawn on the window since the last call, as the display's damage reports give them.
std::vector<RECT> TakeDrawnAreas(Display* display, int damageEventBase) {
    std::vector<RECT> drawn;
    // After this round trip the server has handled the connection's earlier requests and the
    // events it sent meanwhile are in the queue. False keeps them there; True would throw them
    // away.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // An extension's events are numbered from a base the server assigns. Other events are
        // taken off the queue and dropped.
        if (event.type != damageEventBase + XDamageNotify) continue;
        const XRectangle& area = reinterpret_cast<XDamageNotifyEvent&>(event).area;
        // Position and size become edges, right and bottom exclusive: x 5 with width 10 gives 5 to
        // 15.
        drawn.push_back(RECT{area.x, area.y, area.x + area.width, area.y + area.height});
    }
    return drawn;
}

// Counts the display's exposes, of any window, as SDL reads them, until it goes.
class ExposeCount {
public:
    // SDL calls the watch as an event is added to its queue, and keeps this object's address for
    // it. The address must stay valid until the destructor removes the same pair of function and
    // pointer, hence no copies.
    ExposeCount() { SDL_AddEventWatch(Count, this); }
    ~ExposeCount() { SDL_DelEventWatch(Count, this); }
    ExposeCount(const ExposeCount&) = delete;
    ExposeCount& operator=(const ExposeCount&) = delete;
    int Seen() const { return seen_; }

private:
    static int SDLCALL Count(void* self, SDL_Event* event) {
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_EXPOSED)
            ++static_cast<ExposeCount*>(self)->seen_;
        return 0;
    }
    int seen_ = 0;
};

// Two changes at the window's far ends: the display shows both, and only their areas reach it,
// each on its own. Another client then draws over the window and the display exposes it: all of
// it comes back.
TEST_F(ScreenWindowTest, OnlyWhatChangedReachesTheDisplayAndAnExposeBringsBackAll) {
    // Made before the window, so that its first expose is counted too.
    const ExposeCount exposes;
    ScreenTestWindow window;
    sdl::ScreenWindow* screen = Show(window);
    ASSERT_NE(screen, nullptr);
    const ::Window xid = XWindowOf(screen->Window());
    ASSERT_NE(xid, 0u);
    int damageEvent = 0, damageError = 0;
    int major = 1, minor = 1;
    // damageEvent receives the base number that TakeDrawnAreas needs to tell damage reports from
    // other events.
    ASSERT_TRUE(XDamageQueryExtension(input, &damageEvent, &damageError) && XDamageQueryVersion(input, &major, &minor));
    // The expose that follows the window's mapping shows all of it again, and may come after its
    // first paint: it is handled before what reaches the display is counted.
    ASSERT_TRUE(PumpUntil([&] {
        // Three things must hold: the paint reached the display, an expose was read, and no window
        // event still waits in SDL's queue to cause another full paint.
        return DisplayedPixel(input, xid, 10, 50) == 0x0060C0 && exposes.Seen() > 0 &&
               !SDL_HasEvents(SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    }));
    // Goes with the test's connection.
    XDamageCreate(input, xid, XDamageReportRawRectangles);
    // Empties the list of reports, and its round trip makes sure the server has set up the damage
    // object before the marks change.
    TakeDrawnAreas(input, damageEvent);

    CControlUI* left = window.Manager().FindControl(L"left_mark");
    CControlUI* right = window.Manager().FindControl(L"right_mark");
    ASSERT_TRUE(left && right);
    // The toolkit's colours carry an alpha byte in front, so opaque red is 0xFFFF0000 here and
    // 0xFF0000 on the display.
    left->SetBkColor(0xFFFF0000);
    right->SetBkColor(0xFF00FF00);
    ASSERT_TRUE(PumpUntil([&] {
        return DisplayedPixel(input, xid, 10, 85) == 0xFF0000 && DisplayedPixel(input, xid, 190, 85) == 0x00FF00;
    }));
    const std::vector<RECT> drawn = TakeDrawnAreas(input, damageEvent);
    ASSERT_FALSE(drawn.empty());
    bool leftDrawn = false, rightDrawn = false;
    // The window is 200 wide, so an area belongs to the left mark if it starts before 100. It lies
    // inside the mark exactly when cutting it to the mark changes nothing. A full repaint from 0
    // to 200 would count as the left mark's and fail, since it reaches beyond it.
    for (const RECT& area : drawn) {
        const RECT& mark = area.left < 100 ? left->GetPos() : right->GetPos();
        RECT inside;
        EXPECT_TRUE(IntersectRect(&inside, &area, &mark) && EqualRect(&inside, &area))
            << "drawn " << area.left << "," << area.top << " " << area.right << "," << area.bottom;
        (area.left < 100 ? leftDrawn : rightDrawn) = true;
    }
    EXPECT_TRUE(leftDrawn && rightDrawn);
    EXPECT_EQ(DisplayedPixel(input, xid, 100, 85), 0x202020u) << "what lies between is as it was";

    // Drawn straight into the window by the second connection, so neither SDL nor the toolkit
    // learns that the picture was spoilt.
    GC gc = XCreateGC(input, xid, 0, nullptr);
    XSetForeground(input, gc, 0x123456);
    XFillRectangle(input, xid, gc, 0, 0, 200, 100);
    XFreeGC(input, gc);
    // A width and height of zero reach to the window's far edges, and True asks the server for an
    // expose of the cleared area.
    XClearArea(input, xid, 0, 0, 0, 0, True);
    XFlush(input);
    // The samples include both marks in their new colours, so the repaint must show the current
    // state and not the first picture.
    EXPECT_TRUE(PumpUntil([&] {
        return DisplayedPixel(input, xid, 10, 50) == 0x0060C0 && DisplayedPixel(input, xid, 100, 15) == 0x303030 &&
               DisplayedPixel(input, xid, 10, 85) == 0xFF0000 && DisplayedPixel(input, xid, 100, 85) == 0x202020;
    })) << "the whole window is back after the expose";
}

// The top-level windows, bottom first, as the X server stacks them.
std::vector<::Window> Stacking(Display* display) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> stacked;
    // XQueryTree lists the children bottom first and allocates the list, which is copied and
    // freed. If the query fails the result is empty.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        stacked.assign(children, children + count);
        XFree(children);
    }
    return stacked;
}

// Whether the windows are stacked in this order, bottom first.
bool StackedInOrder(Display* display, const std::vector<::Window>& windows) {
    const std::vector<::Window> stacked = Stacking(display);
    auto from = stacked.begin();
    for (::Window window : windows) {
        // The search goes on from the last window found, so others may lie between: with a, x, b
        // on the display, {a, b} holds and {b, a} does not. The whole check uses a single snapshot
        // of the stack.
        from = std::find(from, stacked.end(), window);
        if (from == stacked.end()) return false;
    }
    return true;
}

// Without a window manager nothing keeps an owned window above its owner: the owner, raised the
// ways the program raises a window, brings the window it owns up above itself.
TEST_F(ScreenWindowTest, ARaisedWindowBringsTheWindowItOwnsUpAboveItself) {
    // The owner is declared first, so the owned window's object is destroyed before its owner's.
    ScreenTestWindow owner, owned, other;
    sdl::ScreenWindow* ownerScreen = Show(owner);
    ASSERT_NE(ownerScreen, nullptr);
    sdl::ScreenWindow* ownedScreen = Show(owned, owner.GetHWND());
    ASSERT_NE(ownedScreen, nullptr);
    sdl::ScreenWindow* otherScreen = Show(other);
    ASSERT_NE(otherScreen, nullptr);
    const HWND hwnd = owner.GetHWND();
    struct Raise {
        const char* how;
        std::function<void()> raise;
    };
    const Raise raises[] = {
        {"top-most for a moment", [&] {
             ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
             ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
         }},
        {"shown again", [&] {
             ::ShowWindow(hwnd, SW_HIDE);
             ::ShowWindow(hwnd, SW_SHOW);
         }},
    };
    // Bottom first: the unrelated window, then the owner, then the window it owns.
    const std::vector<::Window> expected = {XWindowOf(otherScreen->Window()), XWindowOf(ownerScreen->Window()),
                                            XWindowOf(ownedScreen->Window())};
    for (const Raise& round : raises) {
        SCOPED_TRACE(round.how);
        // Puts the unrelated window on top, so that the order waited for does not already hold
        // when the round starts.
        XRaiseWindow(input, expected.front());
        XSync(input, False);
        ASSERT_TRUE(StackedInOrder(input, {expected[1], expected[2], expected[0]}));
        round.raise();
        EXPECT_TRUE(PumpUntil([&] { return StackedInOrder(input, expected); })) << "the owned window above its owner";
    }
}

// An object that frees itself with its window's last message. It must come from new, and nobody
// else may delete it.
class SelfDeletingWindow : public ScreenTestWindow {
public:
    void OnFinalMessage(HWND hWnd) override {
        // The base class comes first, because no member may be touched after the delete.
        ScreenTestWindow::OnFinalMessage(hWnd);
        delete this;
    }
};

TEST_F(ScreenWindowTest, AWindowDeletedWhileItsScreenWindowHandlesTheCloseLeavesTheDisplay) {
    auto* window = new SelfDeletingWindow;
    sdl::ScreenWindow* screen = Show(*window);
    ASSERT_NE(screen, nullptr);
    // Handle and id are copied now; the object and its screen window are both gone after the
    // close.
    const HWND hwnd = window->GetHWND();
    const Uint32 id = screen->WindowId();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = id;
    // Handed over directly instead of through SDL's queue, so the object is deleted inside this
    // very call and the results can be checked without pumping.
    screen->HandleEvent(close);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    EXPECT_EQ(backend->WindowOf(hwnd), nullptr);
}

TEST_F(ScreenWindowTest, AStateChangeReadAfterTheDisplayMovedPastItIsNotSentBack) {
    ScreenTestWindow window;
    sdl::ScreenWindow* screen = Show(window);
    ASSERT_NE(screen, nullptr);
    // A minimise the display has since undone: the window is shown, neither minimised nor maximised.
    for (const Uint8 stale : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = stale;
        event.window.windowID = screen->WindowId();
        screen->HandleEvent(event);
        // Anything the event posted is handled before looking, so a delayed minimise or maximise
        // would show.
        win::PumpPendingMessages();
        EXPECT_FALSE(::IsIconic(window.GetHWND()));
        EXPECT_FALSE(::IsZoomed(window.GetHWND()));
        EXPECT_EQ(SDL_GetWindowFlags(screen->Window()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED), 0u);
    }
    // The window must still close as usual after the stale events.
    const HWND hwnd = window.GetHWND();
    window.Close();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
}

// A desktop set to 150 %: the windows take the scale.
class ScreenScaleTest : public ScreenWindowTest {
protected:
    // SetUp asks for these when the object is fully built, so the override takes effect. 144 dpi
    // over the base of 96 gives the factor 1.5.
    std::vector<std::string> ServerArguments() const override { return {"-dpi", "144"}; }
};

TEST_F(ScreenScaleTest, WindowsTakeTheDisplaysScale) {
    EXPECT_EQ(backend->Dpi(), 144);
    ScreenTestWindow window;
    sdl::ScreenWindow* screen = Show(window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.Manager().GetDPIObj()->GetDPI(), 144);
    int w = 0, h = 0;
    SDL_GetWindowSize(screen->Window(), &w, &h);
    // 200 by 100 times 1.5.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 150);
    CControlUI* button = window.Manager().FindControl(L"go_btn");
    ASSERT_NE(button, nullptr);
    // A top of 30 at 96 dpi becomes 45.
    EXPECT_EQ(button->GetPos().top, 45) << "the layout is scaled too";
    Click(screen->Window(), CentreOf(button));
    EXPECT_TRUE(PumpUntil([&] { return window.Saw(L"click:go_btn"); }));
}

// Between two steps the nearer wins: 96 and 120 meet at 108, so 107 goes down and 109 goes up.
// Values beyond the ends, zero and negative ones included, take the end: 96 below, 192 above.
TEST(ScreenDpiTest, TheDisplaysDensityBecomesTheNearestSupportedScale) {
    struct Case {
        double dpi;
        int expected;
    } cases[] = {{0, 96}, {72, 96}, {96, 96}, {107, 96}, {109, 120}, {120, 120}, {144, 144}, {168, 168},
                 {192, 192}, {300, 192}, {-5, 96}};
    for (const auto& c : cases) EXPECT_EQ(sdl::SupportedDpi(c.dpi), c.expected) << c.dpi;
}

}  // namespace
