// The main window's life: initialisation, the first showing, raising, the tray, shutdown.
#include "devicelink/DeviceTables.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/win/RegisteredMessage.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

using namespace std::chrono_literals;

// Walks the main window through its life on a fake clock that moves only as the test pumps it, or
// by itself once auto-advance is on. Tests that need devices call PlugAll before Open, so the
// first discovery pass finds them; the others start with an empty bus. What goes through Send has
// been handled when the call returns, so its effect is checked straight away, while posted and
// timed effects need PumpUntil or PumpFor.
class MainWindowTest : public shelltest::MainWindowFixture {};

// Keeps the balance of icons added and removed: 1 while the window's icon is up, 0 once it is
// gone, and 2 if it were added twice.
class CountingTray : public ITrayHostUI {
public:
    void AddIcon(CTrayIcon&) override { ++shown; }
    void RemoveIcon(CTrayIcon&) override { --shown; }
    int shown = 0;
};

// The result of the lookup is dropped; count starts at 0, so a lookup that sets nothing reads as
// no device.
int ShownOptions(CMainWnd& window)
{
    int first = 0;
    int count = 0;
    window.GetFirstConnectedOption(first, count);
    return count;
}

TEST_F(MainWindowTest, InitialisationBuildsTheSlotsAndPagesAndStaysHiddenUntilTheFirstPass)
{
    PlugAll();
    Open();
    EXPECT_EQ(window->GetSlotCount(), HidInterfaceTableCount);
    // These pages are there before any arrival is handled; the headset's is not, so it is checked
    // only after the wait below.
    EXPECT_EQ(window->Mice().size(), 1u);
    EXPECT_EQ(window->Keyboards().size(), 1u);
    EXPECT_EQ(window->MousePads().size(), 1u);
    EXPECT_FALSE(Visible()) << "hidden at windowinit";
    EXPECT_EQ(window->ScreenWidth(), 1920);
    EXPECT_EQ(window->ScreenHeight(), 1080);
    // The first arrival shows the window; the discovery thread's first pass attaches every device.
    ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    // One arrival is enough to show the window, so the other devices need a wait of their own.
    ASSERT_TRUE(PumpUntil([&] { return ShownOptions(*window) == 4; }));
    EXPECT_EQ(window->Headsets().size(), 1u) << "the headset's page comes with its first arrival";
    EXPECT_FALSE(window->FindControl(L"No_device_Link")->IsVisible());
}

TEST_F(MainWindowTest, WithoutDevicesTheFirstPassShowsTheWindowWithTheNoDeviceOverlay)
{
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    EXPECT_TRUE(window->FindControl(L"No_device_Link")->IsVisible());
}

TEST_F(MainWindowTest, TheStartupTimerAppliesTheScaleOnceAndLeavesAHiddenWindowHidden)
{
    Open();
    ASSERT_FALSE(Visible());
    EXPECT_EQ(window->GetDpi(), 96);
    // Before the discovery thread's first pass is over (it waits 100 ms between passes) the
    // 100 ms timer has run: the skin's first placement on a 1920 x 1080 screen is scaled by 1.5.
    PumpFor(99ms);
    EXPECT_EQ(window->GetDpi(), 96);
    PumpFor(2ms);
    // 99 ms and 2 ms make 101, just past the timer; 96 x 1.5 = 144.
    EXPECT_EQ(window->GetDpi(), 144);
    RECT rc;
    ::GetWindowRect(window->GetHWND(), &rc);
    // 1500 x 960 is 1000 x 640 scaled by 1.5, not the 800 x 572 that Open passes to Create.
    EXPECT_EQ(rc.right - rc.left, 1500);
    EXPECT_EQ(rc.bottom - rc.top, 960);
    EXPECT_EQ(rc.left, (1920 - 1500) / 2) << "centred after the rescale";
}

TEST_F(MainWindowTest, ActivationFromASecondStartRestoresAndRaisesTheWindow)
{
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    Send(WM_SYSCOMMAND, SC_MINIMIZE);
    ASSERT_TRUE(::IsIconic(window->GetHWND()));
    // Registering the same string gives the same message number in every process, which is how a
    // second start can reach this window.
    Send(RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG), 0, 1);
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(::IsIconic(window->GetHWND()));
    EXPECT_FALSE(::IsTopMost(window->GetHWND())) << "top-most only for the moment of raising";
}

TEST_F(MainWindowTest, TrayClicksHideAndShowTheWindowAndPauseThePowerQueries)
{
    // Installed before Open, as the icon is added while the window opens.
    CountingTray tray;
    dui::SetTrayHost(&tray);
    PlugAll();
    Open();
    EXPECT_EQ(tray.shown, 1);
    ASSERT_TRUE(PumpUntil([&] { return Visible() && ShownOptions(*window) == 4; }));
    Send(WM_TRAY_NOTIFY, 107, WM_LBUTTONUP);
    EXPECT_FALSE(Visible());
    PowerStatesAre(1);
    Send(WM_TRAY_NOTIFY, 107, WM_LBUTTONUP);
    EXPECT_TRUE(Visible());
    PowerStatesAre(0);
    // The tray is a local object, so the window must go, and the host be reset, before this test
    // returns; the Close in TearDown would come too late.
    Close();
    EXPECT_EQ(tray.shown, 0) << "the icon goes with the window";
    dui::SetTrayHost(nullptr);
}

TEST_F(MainWindowTest, ARightClickOnTheTrayOpensItsMenuTenMillisecondsLater)
{
    Open();
    Send(WM_TRAY_NOTIFY, 107, WM_RBUTTONUP);
    EXPECT_EQ(FindWindow(L"DuiMenuWnd", nullptr), nullptr);
    PumpFor(11ms);
    const HWND menu = FindWindow(L"DuiMenuWnd", nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(::IsWindowVisible(menu));
}

TEST_F(MainWindowTest, ExitStopsEveryWorkerWhileADeviceIsInTheMiddleOfAnExchange)
{
    PlugAll();
    Open();
    ASSERT_TRUE(PumpUntil([&] { return ShownOptions(*window) == 4; }));
    // The keyboard stops answering: its exchanges wait out their time-outs, which the clock
    // now jumps to, as it does for the workers' own waits.
    clocks.clock.SetAutoAdvance(true);
    keyboard->InjectFault(sim::FaultPlan{sim::FaultKind::NoReply, -1});
    PumpFor(20ms);
    // Close resets the window pointer, so the handle is taken while it can still be asked for.
    const HWND hwnd = window->GetHWND();
    Close();
    EXPECT_FALSE(IsWindow(hwnd)) << "every worker joined and the pages went with the window";
}

}  // namespace
