// The main window as the desktop handles it, under a real window manager: minimised and restored,
// blocked by its modal questions, rescaled, kept on a shrinking screen however late the window
// manager catches up, known by name, class and icon; and a start without a display.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/win/SingleInstance.h"
#include "shell/ProgramNames.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/TestEnvironment.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"
#include "tests/support/XRandrMode.h"

namespace {

using e2etest::PumpUntil;

// The window's place on the screen, as the X server has it, lies inside the screen.
::testing::AssertionResult InsideScreen(const RECT& rc, int width, int height)
{
    if (rc.left >= 0 && rc.top >= 0 && rc.right <= width && rc.bottom <= height && rc.right > rc.left)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << rc.left << "," << rc.top << " - " << rc.right << "," << rc.bottom
                                         << " on a screen of " << width << "x" << height;
}

class DesktopWindowEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    // The screen becomes 1280 x 720, as a user's display settings make it.
    void Shrink() { ASSERT_TRUE(testsupport::SetScreenMode(input, 1280, 720)); }
    void ExpectTheCaptionButtonsOnTheScreen()
    {
        for (const wchar_t* name : {L"minbtn", L"closebtn"}) {
            SCOPED_TRACE(win::WideToUtf8(name));
            CControlUI* button = window->FindControl(name);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(PumpUntil([&] { return InsideScreen(ScreenRectOf(button), 1280, 720); }))
                << ::testing::PrintToString(InsideScreen(ScreenRectOf(button), 1280, 720).message());
        }
    }
    // The work area the program places the window in.
    RECT WorkArea() const
    {
        MONITORINFO monitor;
        GetMonitorInfo(MonitorFromWindow(window->GetHWND(), MONITOR_DEFAULTTONEAREST), &monitor);
        return monitor.rcWork;
    }
};

// Minimised with the caption's button or by the window manager, restored by the window manager
// as a taskbar does: the window takes clicks again, on its device tabs.
TEST_F(DesktopWindowEndToEndTest, AClickReachesADeviceTabAfterAMinimiseAndARestore)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const unsigned long xid = XWindowOf(window->GetHWND());
    ASSERT_NE(xid, 0u);
    const std::string id = std::to_string(xid);
    struct Round {
        const char* how;
        std::string minimise;  // empty: the caption's button
        std::string restore;
        CZelvaronUSBDevice* then;
    };
    const Round rounds[] = {
        {"caption button, wmctrl", "", "wmctrl -i -a " + id, window->Mice().at(0)},
        {"caption button, xdotool", "", "xdotool windowactivate --sync " + id, window->Keyboards().at(0)},
        {"window manager, xdotool", "xdotool windowminimize --sync " + id, "xdotool windowactivate --sync " + id,
         window->MousePads().at(0)},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.how);
        if (round.minimise.empty())
            Click(window->FindControl(L"minbtn"));
        else
            ASSERT_EQ(std::system(round.minimise.c_str()), 0);
        ASSERT_TRUE(PumpUntil([&] { return !Viewable(xid); })) << "minimised";
        ASSERT_EQ(std::system(round.restore.c_str()), 0) << round.restore;
        ASSERT_TRUE(PumpUntil([&] { return Viewable(xid) && !IsIconic(window->GetHWND()); })) << "restored";
        Click(DeviceSelect(round.then));
        EXPECT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == round.then; })) << "the click reached the tab";
    }
}

// While a question is open its owner takes no input: a click on another device's tab changes
// nothing, and the answer goes to the device the question was asked for.
TEST_F(DesktopWindowEndToEndTest, AnOpenQuestionBlocksItsOwnerAndItsAnswerGoesToTheDeviceAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronUSBDevice* keyboardDevice = window->Keyboards().at(0);
    CZelvaronUSBDevice* mouseDevice = window->Mice().at(0);
    struct Round {
        const wchar_t* opens;  // the profile bar's menu the button is in, or null
        const wchar_t* asks;
        const wchar_t* answer;
    };
    for (const Round& round : {Round{nullptr, L"device_add_btn", L"cancel_btn"},
                               Round{L"profile_fun_spread_btn", L"device_reset_btn", L"confirm_btn"}}) {
        SCOPED_TRACE(win::WideToUtf8(round.asks));
        Click(DeviceSelect(keyboardDevice));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == keyboardDevice; }));
        bool answered = false;
        bool ownerDisabled = false;
        CZelvaronUSBDevice* currentWhileAsked = nullptr;
        std::size_t written = 0;
        {
            auto question = [] { return FindWindow(L"MsgWnd", nullptr); };
            shelltest::ModalScript script(window->GetHWND(), question);
            script
                .Then([&] { return question() != nullptr && Viewable(XWindowOf(question())); },
                      [&] {
                          ownerDisabled = !IsWindowEnabled(window->GetHWND());
                          Click(DeviceSelect(mouseDevice));
                      })
                // The click on the owner went first: the answer's click comes after it.
                .Then([&] {
                    currentWhileAsked = window->GetCurrentDevice();
                    written = keyboard->ReceivedPackets().size();
                    Click(ControlOf(question(), round.answer));
                    answered = true;
                });
            CPaintManagerUI* manager = window->GetPaintManager();
            if (round.opens != nullptr)
                Click(manager->FindSubControlByName(keyboardDevice->GetProfilePanel(), round.opens));
            Click(manager->FindSubControlByName(keyboardDevice->GetProfilePanel(), round.asks));
            ASSERT_TRUE(PumpUntil([&] { return answered && question() == nullptr; })) << "asked and answered";
        }
        EXPECT_TRUE(ownerDisabled);
        EXPECT_EQ(currentWhileAsked, keyboardDevice) << "the click on the mouse's tab was not taken";
        EXPECT_EQ(window->GetCurrentDevice(), keyboardDevice);
        if (std::wstring(round.answer) == L"confirm_btn") {
            EXPECT_TRUE(PumpUntil([&] { return keyboard->ReceivedPackets().size() > written; }))
                << "the keyboard, asked for, is reset";
        }
    }
}

// A screen large enough for the window at twice the base scale.
class LargeScreenWindowEndToEndTest : public DesktopWindowEndToEndTest {
protected:
    LargeScreenWindowEndToEndTest() { screenMode = "2560x1440x24"; }
};

TEST_F(LargeScreenWindowEndToEndTest, ADoubledDesktopScaleGivesTheWindowTwiceItsBaseSizeInsideTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_EQ(window->GetPaintManager()->GetDPIObj()->GetDPI(), 144) << "the large screen's scale";
    const std::string resources = "Xft.dpi:\t192\n";
    XChangeProperty(input, DefaultRootWindow(input), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(input, False);
    ASSERT_TRUE(PumpUntil([&] { return window->GetPaintManager()->GetDPIObj()->GetDPI() == 192; }));
    RECT rc;
    ASSERT_TRUE(PumpUntil([&] {
        ::GetWindowRect(window->GetHWND(), &rc);
        return rc.right - rc.left == 2000;
    })) << "twice the skin's 1000 x 640, not " << rc.right - rc.left;
    EXPECT_EQ(rc.bottom - rc.top, 1280);
    EXPECT_TRUE(InsideScreen(rc, 2560, 1440));
    EXPECT_TRUE(PumpUntil([&] { return InsideScreen(ScreenRect(XWindowOf(window->GetHWND())), 2560, 1440); }));
}

// A process stopped (SIGSTOP) while this lives, as a busy machine may leave it without a turn.
class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    ~StoppedProcess() { ::kill(pid_, SIGCONT); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

private:
    pid_t pid_;
};

TEST_F(DesktopWindowEndToEndTest, AShrunkScreenKeepsTheCaptionButtonsOnIt)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_NO_FATAL_FAILURE(Shrink());
    ASSERT_TRUE(PumpUntil([&] {
        RECT monitor;
        ::GetWindowRect(window->GetHWND(), &monitor);
        return dui::GetScreenSize().cx == 1280 && monitor.right <= 1280;
    })) << "the window hears of the new screen and moves";
    ExpectTheCaptionButtonsOnTheScreen();
}

// Stopped, the window manager is as slow as a busy machine may make it: it publishes the smaller
// work area only after the program handled the new screen.
TEST_F(DesktopWindowEndToEndTest, AWorkAreaPublishedAfterTheDisplayChangeStillBringsTheCaptionButtonsOnIt)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_TRUE(PumpUntil([&] { return WorkArea().right == 1920; })) << "the window manager's work area";
    {
        const StoppedProcess held(windowManager->Pid());
        ASSERT_NO_FATAL_FAILURE(Shrink());
        ASSERT_TRUE(PumpUntil([&] { return dui::GetScreenSize().cx == 1280; })) << "the display change is handled";
        ASSERT_EQ(WorkArea().right, 1920) << "before the window manager publishes the new work area";
    }
    ASSERT_TRUE(PumpUntil([&] { return WorkArea().right == 1280; })) << "the window manager caught up";
    ExpectTheCaptionButtonsOnTheScreen();
}

// The fields of xprop's report of a window, as name = value lines.
std::string Field(const std::string& report, const std::string& name)
{
    const std::regex line("(^|\n)" + name + "(\\([A-Z_0-9]+\\))? = ([^\n]*)");
    std::smatch match;
    return std::regex_search(report, match, line) ? match[3].str() : std::string();
}

TEST_F(DesktopWindowEndToEndTest, TheDesktopSeesTheProgramsNameItsDesktopFilesClassAndItsIcon)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const std::string report = Output("xprop -id " + WindowId(window->GetHWND()) + " WM_NAME _NET_WM_NAME WM_CLASS _NET_WM_ICON");
    EXPECT_EQ(Field(report, "WM_NAME"), "\"KARVO Sela V2\"") << report.substr(0, 400);
    EXPECT_EQ(Field(report, "_NET_WM_NAME"), "\"KARVO Sela V2\"");
    EXPECT_EQ(Field(report, "WM_CLASS"), "\"karvo-sela-v2\", \"karvo-sela-v2\"");
    EXPECT_FALSE(Field(report, "_NET_WM_ICON").empty()) << "an icon";
    std::ifstream desktopFile(testsupport::SourcePath("tools/install/com.karvo.selav2.desktop"));
    std::string line, wmClass;
    while (std::getline(desktopFile, line))
        if (line.rfind("StartupWMClass=", 0) == 0)
            wmClass = line.substr(15);
    EXPECT_EQ(wmClass, "karvo-sela-v2") << "the desktop file names the class";

    // A secondary window is named by its caption.
    std::string secondary;
    {
        shelltest::ModalScript script(window->GetHWND(), [this] { return window->GetSettingsWindow(); });
        script.Then([&] { return window->GetSettingsWindow() != nullptr && Viewable(XWindowOf(window->GetSettingsWindow())); },
                    [&] {
                        secondary = Output("xprop -id " + WindowId(window->GetSettingsWindow()) + " _NET_WM_NAME WM_CLASS");
                        ::PostMessage(window->GetSettingsWindow(), WM_CLOSE, 0, 0);
                    });
        Click(window->FindControl(L"setbtn"));
        ASSERT_TRUE(PumpUntil([&] { return !secondary.empty() && window->GetSettingsWindow() == nullptr; }));
    }
    const std::string caption = win::WideToUtf8(CResourceManager::GetInstance()->GetText(L"setwnd_title_text").GetData());
    EXPECT_EQ(Field(secondary, "_NET_WM_NAME"), "\"" + caption + "\"") << secondary;
    EXPECT_EQ(Field(secondary, "WM_CLASS"), "\"karvo-sela-v2\", \"karvo-sela-v2\"");
}

// A copy started without a display says so and ends, before it takes the single-instance lock:
// the next start, with a display, opens its window.
class StartWithoutDisplayEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    void StartDesktop() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::StartDesktop());
        testsupport::ChildProcess headless({SELA_PROGRAM_PATH}, {{"DISPLAY", std::nullopt}, {"SELA_HID", "virtual"}});
        ASSERT_TRUE(headless.Started());
        const std::optional<int> status = headless.WaitForExit(std::chrono::seconds(60));
        ASSERT_TRUE(status.has_value()) << "it ends by itself";
        EXPECT_NE(*status, 0) << "with a failure";
        EXPECT_NE(headless.Errors().find("display"), std::string::npos) << headless.Errors();
    }
};

TEST_F(StartWithoutDisplayEndToEndTest, TheNextStartWithADisplayOpensItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    EXPECT_TRUE(Viewable(XWindowOf(window->GetHWND())));
}

}  // namespace
