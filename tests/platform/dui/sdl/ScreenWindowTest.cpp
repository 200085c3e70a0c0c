#include "platform/dui/sdl/ScreenWindow.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/dui/EditUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/sdl/FontFixtures.h"
#include "tests/platform/dui/sdl/XvfbServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ScreenTestWindow : public WindowImplBase {
public:
    void Notify(TNotifyUI& msg) override {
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

// Handles messages until done() holds. The X server is another process and a loaded machine
// may take long to answer: the deadline is generous, and a timer wakes the loop to look again.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    HWND ticker = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    SetTimer(ticker, 1, 20, nullptr);
    bool met = done();
    MSG msg;
    while (!met && std::chrono::steady_clock::now() < deadline && GetMessage(&msg, nullptr, 0, 0) > 0) {
        DispatchMessage(&msg);
        met = done();
    }
    DestroyWindow(ticker);
    return met;
}

class ScreenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Running()) GTEST_SKIP() << "no X server for the window tests: " << server.Failure();
        CPaintManagerUI::SetResourcePath(win::Utf8ToWide(testsupport::TestDataPath("dui/sdl")).c_str());
        CResourceManager::GetInstance()->Release();
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
        backend = std::make_unique<sdl::ScreenBackend>(resources);
        ASSERT_TRUE(backend->IsReady()) << SDL_GetError();
        input = XOpenDisplay(nullptr);
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override {
        if (input) XCloseDisplay(input);
        backend.reset();
        CResourceManager::GetInstance()->Release();
    }

    // A real click (through the X server) at a point of the window's client area.
    void Click(SDL_Window* window, POINT at) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        XTestFakeMotionEvent(input, -1, x + at.x, y + at.y, 0);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
    }
    void Type(KeySym key) {
        XTestFakeKeyEvent(input, XKeysymToKeycode(input, key), True, 0);
        XTestFakeKeyEvent(input, XKeysymToKeycode(input, key), False, 0);
        XFlush(input);
    }
    static POINT CentreOf(CControlUI* control) {
        const RECT rc = control->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    sdltest::XvfbServer server;
    sdl::DrawingResources resources{"", sdltest::DejaVuTable()};
    std::unique_ptr<sdl::ScreenBackend> backend;
    Display* input = nullptr;
};

TEST_F(ScreenWindowTest, AWindowAppearsReactsToMouseAndKeyboardAndClosesCleanly) {
    ScreenTestWindow window;
    ASSERT_TRUE(window.Create(nullptr, L"screen", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 100));
    sdl::ScreenWindow* screen = backend->Attach(window.Manager());
    ASSERT_NE(screen, nullptr);
    SDL_Window* sdlWindow = screen->Window();
    const Uint32 id = screen->WindowId();
    ASSERT_TRUE(PumpUntil([&] { return (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN) != 0; }));
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);

    // What the window shows is what the toolkit painted.
    ASSERT_TRUE(PumpUntil([&] {
        SDL_Surface* shown = SDL_GetWindowSurface(sdlWindow);
        return shown && (sdl::Surface::Borrow(shown).Pixel(10, 50) & 0xFFFFFF) == 0x0060C0;
    }));

    CControlUI* button = window.Manager().FindControl(L"go_btn");
    ASSERT_NE(button, nullptr);
    Click(sdlWindow, CentreOf(button));
    EXPECT_TRUE(PumpUntil([&] { return window.Saw(L"click:go_btn"); }));

    auto* edit = static_cast<CEditUI*>(window.Manager().FindControl(L"name_edit"));
    ASSERT_NE(edit, nullptr);
    Click(sdlWindow, CentreOf(edit));
    ASSERT_TRUE(PumpUntil([&] { return window.Manager().GetFocus() == edit; }));
    Type(XK_a);
    Type(XK_b);
    EXPECT_TRUE(PumpUntil([&] { return edit->GetText() == L"ab"; })) << win::WideToUtf8(edit->GetText().str());

    HWND hwnd = window.GetHWND();
    window.Close();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr) << "the screen window went with it";
}

}  // namespace
