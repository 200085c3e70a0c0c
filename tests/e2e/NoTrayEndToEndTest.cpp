// End to end on a desktop without a tray (openbox alone), where the window is all the user has:
// the caption's "About" button opens the about window, and the caption's close button ends the
// program.
#include "tests/shell/ModalScript.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

using e2etest::PumpUntil;

class NoTrayEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::SetUp());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    }
};

TEST_F(NoTrayEndToEndTest, TheCaptionsAboutButtonOpensTheAboutWindow)
{
    const HWND main = window->GetHWND();
    const auto about = [] { return FindWindow(L"AboutWnd", nullptr); };
    bool shown = false;
    {
        shelltest::ModalScript script(main, about);
        script.Then([&] { return about() != nullptr && Viewable(XWindowOf(about())); },
                    [&] {
                        shown = true;
                        const CControlUI* version = ControlOf(about(), L"software_ver_label");
                        EXPECT_TRUE(version != nullptr && !version->GetText().IsEmpty()) << "it names the version";
                        Click(ControlOf(about(), L"closebtn"));
                    });
        Click(window->FindControl(L"aboutbtn"));
        ASSERT_TRUE(PumpUntil([&] { return shown && about() == nullptr; })) << "the about window opens and closes";
    }
    EXPECT_TRUE(::IsWindow(main) && Viewable(XWindowOf(main))) << "the program goes on";
}

TEST_F(NoTrayEndToEndTest, TheCaptionsCloseButtonEndsTheProgramAskingNothing)
{
    const HWND main = window->GetHWND();
    Click(window->FindControl(L"closebtn"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(main); })) << "the main window closes";
    EXPECT_EQ(FindWindow(L"MsgWnd", nullptr), nullptr) << "nothing asked";
    MSG quit;
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the program's loop is told to end";
    FinishProgram();
}

}  // namespace
