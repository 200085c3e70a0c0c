// The message hub's branches and the suspend gate, as a table of messages.
#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>

#include "devices/base/ZelvaronUSBDevice.h"
#include "platform/win/RegisteredMessage.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

using namespace std::chrono_literals;

// Sends messages to the open main window and compares what they change with the suspend gate open
// and shut. A table drives the hub's branches: a case prepares the window, reads one value, sends
// its message and reads the value again. The other tests plug, unplug or exit around a suspend.
// The slot table goes on following the bus during a suspend while the pages do not, so these tests
// wait on the slots before they resume and then look at the pages.
class MessageHubTest : public shelltest::MainWindowFixture {
public:
    // Open returns while the window is still hidden; the tray click toggles, so the cases need a
    // window known to be shown.
    void OpenShown()
    {
        Open();
        ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    }
    // Sent, not posted: the gate has already changed when the call returns.
    void Suspend() { Send(WM_POWERBROADCAST, PBT_APMSUSPEND); }
    void Resume() { Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC); }
    // The command slot of a device kind's cable.
    int Slot(int kind) const
    {
        // Callers hand the result straight to GetSlot, so ask only for a kind that has a command
        // slot.
        for (int slot = 0; slot < window->GetSlotCount(); ++slot)
            if (window->GetSlot(slot).Kind == kind && window->GetSlot(slot).SubKind == kSubKindCommand)
                return slot;
        return -1;
    }
    // PlugAll's four devices are in the slot table: the discovery has claimed their slots and
    // posted their arrivals.
    bool AllPlugged() const
    {
        return std::all_of(std::begin(kPluggedKinds), std::end(kPluggedKinds),
                           [&](int kind) { return window->GetSlot(Slot(kind)).Present != 0; });
    }
    // Keep this in step with PlugAll: a kind listed here but not plugged there would hold
    // AllPlugged false until the wait is taken for hung.
    static constexpr int kPluggedKinds[] = {kKindKeyboard, kKindMouse, kKindMousePad, kKindHeadset};
};

struct HubCase {
    const char* name;
    // Puts the window where the message would change something; returns what to compare.
    std::function<void(MessageHubTest&)> prepare;
    std::function<void(MessageHubTest&)> send;
    // Read once before and once after the send, and only a difference counts, so prepare must
    // leave the value other than the one the message sets.
    std::function<int(MessageHubTest&)> observe;
    // Whether the message still acts during a suspend.
    bool passesTheGate;
    // False for a message that must leave the observed value alone in both rounds.
    bool changesSomething = true;
};

const HubCase kCases[] = {
    {"activation",
     [](MessageHubTest& t) { t.Send(WM_ACTIVATE, WA_INACTIVE); },
     [](MessageHubTest& t) { t.Send(WM_ACTIVATE, WA_ACTIVE); },
     [](MessageHubTest& t) { return t.window->IsWindowActiveFlag() ? 1 : 0; }, true},
    {"hover while inactive turns the preview on",
     [](MessageHubTest& t) { t.Send(WM_ACTIVATE, WA_INACTIVE); },
     [](MessageHubTest& t) { t.Send(WM_MOUSEHOVER); },
     [](MessageHubTest& t) { return t.window->IsPreviewOn() ? 1 : 0; }, true},
    {"product activation restores the window",
     [](MessageHubTest& t) { t.Send(WM_SYSCOMMAND, SC_MINIMIZE); },
     [](MessageHubTest& t) { t.Send(RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG), 0, 1); },
     [](MessageHubTest& t) { return ::IsIconic(t.window->GetHWND()) ? 1 : 0; }, true},
    {"tray click",
     [](MessageHubTest&) {},
     [](MessageHubTest& t) { t.Send(WM_TRAY_NOTIFY, 107, WM_LBUTTONUP); },
     [](MessageHubTest& t) { return t.Visible() ? 1 : 0; }, false},
    {"display change",
     [](MessageHubTest&) {},
     [](MessageHubTest& t) { t.Send(WM_DISPLAYCHANGE, 32); },
     [](MessageHubTest& t) { return t.window->IsDisplayChanged() ? 1 : 0; }, false},
    {"a new work area moves the window into it",
     [](MessageHubTest& t) {
         // With its left edge at 900 in a work area 1280 wide, a window wider than 380 sticks out
         // on the right and has to move left, which the left edge alone shows.
         const RECT work{0, 0, 1280, 720};
         dui::SetWorkArea(&work);
         ::SetWindowPos(t.window->GetHWND(), nullptr, 900, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
     },
     [](MessageHubTest& t) { t.Send(WM_SETTINGCHANGE, SPI_SETWORKAREA); },
     [](MessageHubTest& t) {
         RECT rc;
         ::GetWindowRect(t.window->GetHWND(), &rc);
         return static_cast<int>(rc.left);
     },
     false},
    {"setting progress",
     [](MessageHubTest&) {},
     [](MessageHubTest& t) { t.Send(WM_SHOW_SETTING_PROGRESS); },
     [](MessageHubTest& t) { return t.window->FindControl(L"setting_progress")->IsVisible() ? 1 : 0; }, false},
    {"the tray menu timer",
     [](MessageHubTest&) {},
     [](MessageHubTest& t) { t.Send(WM_TIMER, CMainWnd::kTrayMenuTimer); },
     [](MessageHubTest&) { return FindWindow(L"DuiMenuWnd", nullptr) != nullptr ? 1 : 0; }, false},
    {"a device notice changes nothing",
     [](MessageHubTest&) {},
     [](MessageHubTest& t) {
         // The observed value packs two flags, 1 for visible and 2 for a display change, so a
         // change in either one shows.
         t.Send(WM_DEVICE_SYNC_NOTIFY, 3);
         t.Send(WM_DEVICE_POWER_NOTIFY, 1);
     },
     [](MessageHubTest& t) { return (t.Visible() ? 1 : 0) + (t.window->IsDisplayChanged() ? 2 : 0); }, true, false},
};

TEST_F(MessageHubTest, EachBranchActsWithTheGateOpenAndOnlyTheUngatedOnesDuringASuspend)
{
    OpenShown();
    for (const bool suspended : {false, true}) {
        for (const HubCase& test : kCases) {
            SCOPED_TRACE(std::string(test.name) + (suspended ? " (suspended)" : ""));
            // Runs with the gate open in both rounds, as every case ends with a resume; a gated
            // message could not set the window up during the suspend.
            test.prepare(*this);
            if (suspended)
                Suspend();
            const int before = test.observe(*this);
            test.send(*this);
            const int after = test.observe(*this);
            // The tray click, for example, takes the value from 1 to 0 in the first round; in the
            // suspended round it does not pass the gate, so 1 must stay 1.
            const bool expectChange = test.changesSomething && (!suspended || test.passesTheGate);
            EXPECT_EQ(after != before, expectChange);
            // Must come before the clean-up: the tray click that shows the window again is itself
            // held back by the gate.
            Resume();
            // Back to a shown, inactive window without a menu or flags for the next case.
            CMenuWnd::DestroyMenu();
            // The click toggles, so it is sent only to a hidden window; a shown one would be
            // hidden by it.
            if (!Visible())
                Send(WM_TRAY_NOTIFY, 107, WM_LBUTTONUP);
            window->ClearDisplayChanged();
            dui::SetWorkArea(nullptr);
            window->FindControl(L"setting_progress")->SetVisible(false);
            // Handles what the clean-up may have posted, so that it cannot fall between the two
            // readings of the next case.
            win::PumpPendingMessages();
        }
    }
}

TEST_F(MessageHubTest, ASuspendReleasesTheLightsAndTheResumeDrivesThemAgain)
{
    PlugAll();
    OpenShown();
    // Waits for the open channel, so that the keyboard's lights are being driven and the release
    // has something to change.
    ASSERT_TRUE(PumpUntil([&] { return window->Keyboards().at(0)->CommandChannel().IsOpen() != 0; }));
    CZelvaronUSBDevice* device = window->Keyboards().at(0);
    ASSERT_EQ(device->IsHostLightingEnabled(), 1);
    Suspend();
    EXPECT_FALSE(window->IsPowerGateOpen());
    EXPECT_EQ(device->IsHostLightingEnabled(), 0);
    EXPECT_EQ(window->GetLightControl(), 1) << "the program still means to drive them";
    Resume();
    EXPECT_TRUE(window->IsPowerGateOpen());
    EXPECT_EQ(device->IsHostLightingEnabled(), 1);
}

TEST_F(MessageHubTest, ArrivalsDuringASuspendAreIgnored)
{
    OpenShown();
    Suspend();
    PlugAll();
    // Without this wait the checks below could pass merely because the discovery had not yet seen
    // the devices.
    ASSERT_TRUE(PumpUntil([&] { return AllPlugged(); }));
    int first = 0;
    int count = 0;
    EXPECT_FALSE(window->GetFirstConnectedOption(first, count));
    EXPECT_TRUE(window->Headsets().empty()) << "no page is built for an arrival the gate kept out";
    Resume();
}

TEST_F(MessageHubTest, DevicesPluggedDuringASuspendAreOnTheirTabsSoonAfterTheResume)
{
    OpenShown();
    Suspend();
    PlugAll();
    ASSERT_TRUE(PumpUntil([&] { return AllPlugged(); }));
    // The connect sequences wait for the devices' answers on this thread: from here the clock
    // moves by itself, and only while the discovery thread waits too.
    clocks.clock.SetAutoAdvance(true);
    Resume();
    int first = 0;
    int count = 0;
    // The three seconds are fake time, so a slow machine does not use them up.
    EXPECT_TRUE(PumpWithin(3s, [&] { return window->GetFirstConnectedOption(first, count) && count == 4; }));
    // Counts open channels rather than pages: exactly one device of each kind must have been
    // connected.
    for (const auto* list : {&window->Keyboards(), &window->Mice(), &window->MousePads(), &window->Headsets()})
        EXPECT_EQ(std::count_if(list->begin(), list->end(),
                                [](CZelvaronUSBDevice* device) { return device->CommandChannel().IsOpen() != 0; }),
                  1);
}

TEST_F(MessageHubTest, ADeviceUnpluggedDuringASuspendIsGoneAfterTheResume)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
    CZelvaronUSBDevice* device = window->MousePads().at(0);
    Suspend();
    pad->Unplug(sim::Link::Cable);
    ASSERT_TRUE(PumpUntil([&] { return window->GetSlot(Slot(kKindMousePad)).Present == 0; }));
    Resume();
    // Nothing is pumped between the resume and these checks, so the removal missed during the
    // suspend has to be made good within the resume message itself.
    EXPECT_EQ(device->CommandChannel().IsOpen(), 0);
    EXPECT_FALSE(device->GetOptionItem()->IsShown());
    int first = 0;
    int count = 0;
    ASSERT_TRUE(window->GetFirstConnectedOption(first, count));
    EXPECT_EQ(count, 3);
}

TEST_F(MessageHubTest, ADeviceUnpluggedAndPluggedAgainDuringASuspendAnswersAfterTheResume)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
    clocks.clock.SetAutoAdvance(true);
    CZelvaronUSBDevice* device = window->Mice().at(0);
    const int slot = Slot(kKindMouse);
    Suspend();
    mouse->Unplug(sim::Link::Cable);
    // The absence must be seen before the mouse is plugged again; otherwise a discovery pass could
    // find it present both times and notice no change.
    ASSERT_TRUE(PumpUntil([&] { return window->GetSlot(slot).Present == 0; }));
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    ASSERT_TRUE(PumpUntil([&] { return window->GetSlot(slot).Present != 0; }));
    Resume();
    ASSERT_TRUE(PumpUntil([&] { return device->GetOptionItem()->IsShown(); }));
    // Drops the packets of the connect sequence, so that only the write below can fill the list.
    mouse->ClearReceived();
    device->WriteDeviceRecord(0, 0, 1, 1920, 1080);
    EXPECT_FALSE(mouse->ReceivedPackets().empty()) << "the mouse's channel still pointed at the unplugged interface";
}

TEST_F(MessageHubTest, ExitEndsTheProgramWhileTheMachineSleeps)
{
    OpenShown();
    Suspend();
    // Sent first to show that another command leaves the window open during the suspend, so it is
    // the exit that ends it.
    auto* other = new MenuCmd();
    std::wcsncpy(other->szName, L"no_such_item", 255);
    Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(other));
    EXPECT_TRUE(IsWindow(window->GetHWND()));
    const HWND hwnd = window->GetHWND();
    // This exit is posted, so the window goes only once messages are pumped.
    ASSERT_TRUE(PostExitCommand(hwnd));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); })) << "only the resume would have let the exit through";
}

TEST_F(MessageHubTest, AMenuCommandIsFreedAndOnlyExitEndsTheProgram)
{
    OpenShown();
    // Ownership goes with the message: the command is made on the heap and the test must not
    // delete it.
    auto* other = new MenuCmd();
    std::wcsncpy(other->szName, L"no_such_item", 255);
    Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(other));
    // A message that carries no command must be harmless too.
    Send(WM_MENUCLICK, 0);
    EXPECT_TRUE(IsWindow(window->GetHWND()));
    const HWND hwnd = window->GetHWND();
    // The tray's "exit", with nothing waiting to be written, ends the program at once.
    auto* exit = new MenuCmd();
    std::wcsncpy(exit->szName, L"exit", 255);
    // Sent directly, so the window is already gone when the call returns and nothing needs
    // pumping.
    Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(exit));
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
