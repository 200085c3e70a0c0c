// Escape typed on the display, under a window manager, closes each secondary window as its Cancel
// or close button does: the modal ones once they have the keyboard, the skin picker (which never
// takes it) from the main window.
#include <functional>
#include <string>

#include "shell/windows/SkinFrame.h"
#include "tests/shell/ModalScript.h"
// Last: they bring Xlib.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

using e2etest::PumpUntil;

struct Secondary {
    const char* name;
    // Opens it and returns once it has closed.
    std::function<void(CMainWnd&)> open;
    std::function<HWND(CMainWnd&)> handle;
};

class EscapeEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    }
    // Whether the display gives the toolkit window the keyboard.
    bool HasTheKeyboard(HWND hwnd) const
    {
        const sdl::ScreenWindow* shown = program->Screen() != nullptr ? program->Screen()->WindowOf(hwnd) : nullptr;
        return shown != nullptr && SDL_GetKeyboardFocus() == shown->Window();
    }
    void TypeEscape()
    {
        const KeyCode escape = XKeysymToKeycode(input, XK_Escape);
        XTestFakeKeyEvent(input, escape, True, 0);
        XTestFakeKeyEvent(input, escape, False, 0);
        XFlush(input);
    }
};

class ModalEscapeEndToEndTest : public EscapeEndToEndTest, public ::testing::WithParamInterface<Secondary> {};

TEST_P(ModalEscapeEndToEndTest, EscapeClosesTheWindow)
{
    const Secondary& secondary = GetParam();
    // The colour picker edits the current mouse's stages.
    ASSERT_NO_FATAL_FAILURE(ShowDevice(window->Mice().front()));
    const auto handle = [&] { return secondary.handle(*window); };
    bool typed = false;
    bool closed = false;
    {
        shelltest::ModalScript script(window->GetHWND(), handle);
        script
            .Then([&] { return handle() != nullptr && Viewable(XWindowOf(handle())); },
                  [&] {
                      // A click on the window's margin gives it the keyboard, as a user's would,
                      // and presses nothing. No waiting here: the next step would run inside it.
                      auto* shown = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(handle()));
                      ASSERT_NE(shown, nullptr);
                      const RECT at = ScreenRect(XWindowOf(handle()));
                      ClickAt(POINT{at.left + 4, (at.top + at.bottom) / 2});
                  })
            .Then([&] { return handle() != nullptr && HasTheKeyboard(handle()); },
                  [&] {
                      TypeEscape();
                      typed = true;
                      // The last step: the wait runs no other step of the script. The opener
                      // forgets the window only once its loop has ended, after this step.
                      const HWND shown = handle();
                      closed = PumpUntil([&] { return !::IsWindow(shown) || !::IsWindowVisible(shown); });
                      if (!closed)
                          ::PostMessage(shown, WM_CLOSE, 0, 0);
                  });
        secondary.open(*window);
    }
    EXPECT_TRUE(typed) << secondary.name << " took the keyboard";
    EXPECT_TRUE(closed) << "Escape closes " << secondary.name;
}

INSTANTIATE_TEST_SUITE_P(
    EachWindow, ModalEscapeEndToEndTest,
    ::testing::Values(
        Secondary{"TheSettings", [](CMainWnd& w) { w.OpenSettings(true); },
                  [](CMainWnd& w) { return w.GetSettingsWindow(); }},
        Secondary{"TheAboutWindow", [](CMainWnd& w) { w.OpenAbout(); }, [](CMainWnd& w) { return w.GetAboutWindow(); }},
        Secondary{"TheColourPicker", [](CMainWnd& w) { w.PickDpiColor(0); },
                  [](CMainWnd& w) { return w.GetColorWindow(); }},
        Secondary{"TheMusicStyles", [](CMainWnd& w) { w.OpenMusicSettings(); },
                  [](CMainWnd& w) { return w.GetMusicWindow(); }}),
    [](const ::testing::TestParamInfo<Secondary>& info) { return std::string(info.param.name); });

// The picker drops from the caption's skin button and leaves the keyboard with the main window.
TEST_F(EscapeEndToEndTest, EscapeInTheMainWindowClosesTheSkinPicker)
{
    Click(window->CaptionControl(CMainWnd::Caption::Skin));
    ASSERT_TRUE(PumpUntil([&] {
        CSkinFrame* picker = CSkinFrame::OpenFrame();
        return picker != nullptr && Viewable(XWindowOf(picker->GetHWND()));
    })) << "the skin picker opens";
    ASSERT_TRUE(PumpUntil([&] { return HasTheKeyboard(window->GetHWND()); }));
    TypeEscape();
    EXPECT_TRUE(PumpUntil([] { return CSkinFrame::OpenFrame() == nullptr; })) << "Escape closes the skin picker";
}

}  // namespace
