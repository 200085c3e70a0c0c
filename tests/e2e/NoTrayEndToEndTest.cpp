// End to end on a desktop without a tray (openbox alone), where the window is all the user has:
// the caption's "About" button opens the about window, which its Close and its caption's close
// button both close, and the main caption's close button ends the program; run as its own
// process, each way it ends leaves the exit status 0.
#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Utf8.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/HangDeadline.h"
#include "tests/support/PrivateBus.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/SkinLayout.h"
#include "tests/e2e/WindowManagerFixture.h"

namespace {

using e2etest::PumpUntil;
using testsupport::WaitOnDisplay;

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

TEST_F(NoTrayEndToEndTest, TheCaptionsAboutButtonOpensTheAboutWindowAndEitherCloseButtonClosesIt)
{
    const HWND main = window->GetHWND();
    const auto about = [] { return FindWindow(L"AboutWnd", nullptr); };
    for (const wchar_t* close : {L"closebtn", L"captionclosebtn"}) {
        const std::string name = win::WideToUtf8(close);
        bool shown = false;
        {
            shelltest::ModalScript script(main, about);
            script.Then([&] { return about() != nullptr && Viewable(XWindowOf(about())); },
                        [&] {
                            shown = true;
                            const CControlUI* version = ControlOf(about(), L"software_ver_label");
                            EXPECT_TRUE(version != nullptr && !version->GetText().IsEmpty()) << "it names the version";
                            Click(ControlOf(about(), close));
                        });
            Click(window->FindControl(L"aboutbtn"));
            ASSERT_TRUE(PumpUntil([&] { return shown && about() == nullptr; }))
                << "the about window opens and its " << name << " closes it";
        }
        EXPECT_TRUE(::IsWindow(main) && Viewable(XWindowOf(main))) << "the program goes on after " << name;
    }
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

// The real program started as its own process, as a user starts it, on the virtual devices and
// a fresh account; seen and driven only through the X server: its windows by their titles, their
// buttons where the skin lays them out at the window's scale. The private bus has no tray watcher.
class NoTrayProcessEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    NoTrayProcessEndToEndTest() { programInProcess = false; }

    void SetUp() override
    {
        if (!bus.Running())
            GTEST_SKIP() << bus.Failure();
        ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::SetUp());
        if (IsSkipped())
            return;
        // The program's windows come and go while they are read: a window gone is no fault here.
        XSync(input, False);
        previousErrorHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // A fresh account's language, for the titles.
        CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
        const int screen = DefaultScreen(input);
        dpi = ChooseDpiForMonitor(RECT{0, 0, DisplayWidth(input, screen), DisplayHeight(input, screen)});
        process = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{SELA_E2E_PROGRAM_FOLDER "sela"},
                                                              std::map<std::string, std::optional<std::string>>{
                                                                  {"SELA_HID", "virtual"}});
        ASSERT_TRUE(process->Started());
        ASSERT_TRUE(WaitOnDisplay([&] { return (mainWindow = ShownAtItsSize(L"main_window_title", L"XML_MAIN")) != 0; }))
            << "the main window is shown at its monitor's scale: " << process->Errors();
    }
    void TearDown() override
    {
        process.reset();
        if (input != nullptr) {
            XSync(input, False);
            XSetErrorHandler(previousErrorHandler);
        }
        WindowManagerFixture::TearDown();
    }

    // The window titled with the text given, once the X server shows it as large as its skin
    // makes it at the program's scale: placed where it stays; 0 until then.
    unsigned long ShownAtItsSize(const wchar_t* title, const wchar_t* skin) const
    {
        const unsigned long xid =
            ShownWindowTitled(win::WideToUtf8(CResourceManager::GetInstance()->GetText(title).GetData()));
        const RECT shown = ScreenRect(xid);
        const SIZE size = Layout(skin).Size();
        return xid != 0 && shown.right - shown.left == size.cx && shown.bottom - shown.top == size.cy ? xid : 0;
    }
    // The window's skin laid out at the program's scale, built once.
    e2etest::SkinLayout& Layout(const wchar_t* skin) const
    {
        std::unique_ptr<e2etest::SkinLayout>& layout = layouts[skin];
        if (!layout)
            layout = std::make_unique<e2etest::SkinLayout>(skin, dpi);
        return *layout;
    }
    // A click on the control that the window's skin lays out under that name.
    void ClickControl(unsigned long xid, const wchar_t* skin, const wchar_t* name)
    {
        const std::optional<POINT> at = Layout(skin).MiddleOf(name, ScreenRect(xid));
        ASSERT_TRUE(at.has_value()) << win::WideToUtf8(name) << " is laid out";
        ClickAt(*at);
    }
    // The exit status, once the program has ended by itself; none if it hangs or a signal ends it.
    std::optional<int> ExitStatus() { return process->WaitForExit(testsupport::kHangDeadline); }

    testsupport::PrivateBus bus;
    std::unique_ptr<testsupport::ChildProcess> process;
    unsigned long mainWindow = 0;
    int dpi = 96;
    XErrorHandler previousErrorHandler = nullptr;
    mutable std::map<std::wstring, std::unique_ptr<e2etest::SkinLayout>> layouts;
};

TEST_F(NoTrayProcessEndToEndTest, TheCaptionsAboutButtonOpensTheAboutWindowAndItsCloseClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(ClickControl(mainWindow, L"XML_MAIN", L"aboutbtn"));
    unsigned long about = 0;
    ASSERT_TRUE(WaitOnDisplay([&] { return (about = ShownAtItsSize(L"about_title_text", L"AboutWnd.xml")) != 0; }))
        << "the about window opens: " << process->Errors();
    ASSERT_NO_FATAL_FAILURE(ClickControl(about, L"AboutWnd.xml", L"closebtn"));
    EXPECT_TRUE(WaitOnDisplay([&] { return !Viewable(about); })) << "its Close closes it";
    EXPECT_TRUE(Viewable(mainWindow)) << "the program goes on";
    EXPECT_FALSE(process->WaitForExit(std::chrono::milliseconds(0)).has_value()) << "the program goes on";
}

// How the program is told to end: the caption's close button, Alt+F4 to the window manager, the
// session's SIGTERM.
enum class End { CloseButton, AltF4, Sigterm };

class NoTrayProcessEndEndToEndTest : public NoTrayProcessEndToEndTest, public ::testing::WithParamInterface<End> {};

TEST_P(NoTrayProcessEndEndToEndTest, TheProgramEndsAskingNothingWithExitStatusZero)
{
    switch (GetParam()) {
    case End::CloseButton:
        ASSERT_NO_FATAL_FAILURE(ClickControl(mainWindow, L"XML_MAIN", L"closebtn"));
        break;
    case End::AltF4:
        ASSERT_TRUE(WaitOnDisplay([&] {
            return testsupport::RootWindows(input, "_NET_ACTIVE_WINDOW") == std::vector<unsigned long>{mainWindow};
        })) << "the window manager gives the new window the keyboard";
        TypeAltF4();
        break;
    case End::Sigterm:
        ASSERT_EQ(::kill(process->Pid(), SIGTERM), 0);
        break;
    }
    EXPECT_EQ(ExitStatus(), std::optional<int>(0)) << "it ends by itself: " << process->Errors();
}

INSTANTIATE_TEST_SUITE_P(Ends, NoTrayProcessEndEndToEndTest,
                         ::testing::Values(End::CloseButton, End::AltF4, End::Sigterm),
                         [](const ::testing::TestParamInfo<End>& info) {
                             return std::string(info.param == End::CloseButton ? "CloseButton"
                                                : info.param == End::AltF4     ? "AltF4"
                                                                               : "Sigterm");
                         });

}  // namespace
