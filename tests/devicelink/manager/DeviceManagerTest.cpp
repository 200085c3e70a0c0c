#include "devicelink/manager/DeviceManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devicelink/WindowMessages.h"
#include "devices/ZelvaronKeyboardDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "tests/support/DevicePage.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The helpers use one number both as row of HidInterfaceTable and as slot index, so these three
// must follow the order of that table.
constexpr int kKeyboardCable = 0;
constexpr int kKeyboardCableConsumer = 1;
constexpr int kKeyboardReceiver = 2;

// The manager as the main window uses it, with the discovery thread's slot changes done by hand.
class TestManager : public CDeviceManager {
public:
    using CDeviceDiscovery::ReleaseSlot;
};

// One message as the main window got it, kept with its parameters so that a test can check them
// after the call that caused it.
struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Gives the test skin as text so that a control can be renamed before the build. A file that
// cannot be opened gives an empty string, which the name search in MissingControlTest then
// reports.
std::wstring TestSkinText()
{
    std::ifstream file(testsupport::TestDataPath("devicemanager/DeviceArea.xml"));
    std::stringstream text;
    text << file.rdbuf();
    return win::Utf8ToWide(text.str());
}

// Each test gets its own manager, windows and keyboard firmware, while the bus and the installed
// clock are global and have to be put back in TearDown.
class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(win::Utf8ToWide(testsupport::TestDataPath("devicemanager/DeviceArea.xml"))); }

    // The main window's initialisation as far as the device manager goes; areaXml is the file or
    // the text of the skin part holding the manager's containers.
    void Start(const std::wstring& areaXml)
    {
        // The clock goes in before anything that can wait, so that the time-outs of a silent
        // device pass in fake time.
        clock_.SetAutoAdvance(true);
        win::InstallClock(&clock_);
        hid::UseVirtualBackend();
        // The bus outlives a single test, so it is emptied here and again in TearDown.
        hid::TheVirtualBus().Reset();
        testsupport::UseSourceSkin();
        CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
        keyboard_ = std::make_shared<sim::KeyboardFirmware>();

        mainWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Recording comes before handling, so a message sent from inside the handling is
            // stored after the one that caused it.
            messages_.push_back({message, wParam, lParam});
            if (message == WM_PAIRED_DEVICE_CHANGED)
                manager_.OnPairedDeviceChanged(wParam, lParam);
            LRESULT result = 0;
            paint_.MessageHandler(message, wParam, lParam, result);
            return result;
        });
        // The procedure notes WM_CLOSE and returns 0 without destroying the window, so the same
        // handle can take a second close and the tests can count them.
        settingsWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_CLOSE)
                settingsMessages_.push_back(message);
            return 0;
        });
        paint_.Init(mainWindow_);
        paint_.SetInitSize(1000, 700);
        manager_.SetDevicePaintManager(&paint_);
        CControlUI* area = CDialogBuilder().Create(areaXml.c_str(), nullptr, &manager_, &paint_, nullptr);
        ASSERT_NE(area, nullptr);
        // The pages are put into containers of this dialog, so it is built and attached before
        // CreateAllDevicePages runs.
        paint_.AttachDialog(area);
        manager_.InitDeviceSlots();
        manager_.SetDeviceNotifyWindow(mainWindow_);
        manager_.CreateAllDevicePages();
    }
    void TearDown() override
    {
        // The pages go while the windows, the paint manager and the bus still exist. The windows
        // go before the fixture's members because their procedures capture this, and the clock is
        // uninstalled because clock_ dies with the fixture.
        manager_.DestroyAllDevicePages();
        paint_.RemoveAllTimers();
        DestroyWindow(settingsWindow_);
        DestroyWindow(mainWindow_);
        keyboard_.reset();
        hid::TheVirtualBus().Reset();
        win::InstallClock(nullptr);
    }

    // The discovery thread's part for one slot: claim it when its interface is there and tell
    // the manager; false when the slot is taken or its interface is not there.
    bool Arrive(int row)
    {
        // A slot that is already present is not claimed twice, so repeated scans send no second
        // arrival for the same interface.
        if (manager_.GetSlot(row).Present != 0)
            return false;
        const std::wstring path = testsupport::DevicePage::FindPath(HidInterfaceTable[row]);
        if (path.empty())
            return false;
        DeviceIdInfo candidate = HidInterfaceTable[row];
        candidate.Path = path.c_str();
        int slot = -1;
        if (!manager_.ClaimSlot(candidate, slot))
            return false;
        // The claim has to come first, because the manager ignores an arrival for a slot that is
        // still free.
        manager_.OnDeviceArrived(static_cast<WPARAM>(slot), 0);
        return true;
    }
    void Leave(int row)
    {
        // The release has to come first, because the manager ignores a removal for a slot that is
        // still present.
        manager_.ReleaseSlot(row);
        manager_.OnDeviceRemoved(static_cast<WPARAM>(row), 0);
    }
    // One pass of the discovery thread over every slot.
    void ScanBus()
    {
        // Rows are handled in rising order, so a cable plugged in one go brings its command
        // interface, row 0, before its consumer interface, row 1. The result of Arrive is dropped
        // because most free slots simply have no device.
        for (int row = 0; row < HidInterfaceTableCount; ++row) {
            const bool present = manager_.GetSlot(row).Present != 0;
            if (present && testsupport::DevicePage::FindPath(HidInterfaceTable[row]).empty())
                Leave(row);
            else if (!present)
                Arrive(row);
        }
    }
    void Plug(sim::DeviceFirmware& firmware, sim::Link link)
    {
        // A failed assertion leaves only this helper, without the scan, and the test body goes on.
        ASSERT_TRUE(firmware.Plug(link));
        ScanBus();
    }
    void Unplug(sim::DeviceFirmware& firmware, sim::Link link)
    {
        firmware.Unplug(link);
        ScanBus();
    }
    void Plug(sim::Link link) { Plug(*keyboard_, link); }
    void Unplug(sim::Link link) { Unplug(*keyboard_, link); }

    // A control that is not found stays null through the cast, which the tests with a renamed
    // control depend on.
    CContainerUI* Container(const wchar_t* name) { return static_cast<CContainerUI*>(paint_.FindControl(name)); }
    // Neither the container nor the index is checked, so the caller must know that entry i exists.
    CDeviceOptionUI* Entry(int i) { return static_cast<CDeviceOptionUI*>(Container(L"device_select_layout")->GetItemAt(i)); }
    // The at call throws when no keyboard page was built, so tests where the build may fail ask
    // for the page only after checking.
    CZelvaronKeyboardDevice* Keyboard() { return static_cast<CZelvaronKeyboardDevice*>(manager_.Keyboards().at(0)); }
    bool OverlayShown() { return paint_.FindControl(L"No_device_Link")->IsVisible(); }
    std::vector<Recorded> MessagesOf(UINT message) const
    {
        std::vector<Recorded> found;
        for (const Recorded& m : messages_)
            if (m.message == message)
                found.push_back(m);
        return found;
    }
    int Count(UINT message) const { return static_cast<int>(MessagesOf(message).size()); }

    win::FakeClock clock_;
    std::shared_ptr<sim::KeyboardFirmware> keyboard_;
    HWND mainWindow_ = nullptr;
    HWND settingsWindow_ = nullptr;
    CPaintManagerUI paint_;
    // Declared after paint_ and therefore destroyed before it, so the paint manager it was given
    // outlives it.
    TestManager manager_;
    // Grows from Start onwards and is not cleared between steps, so counts cover the whole test so
    // far.
    std::vector<Recorded> messages_;
    std::vector<UINT> settingsMessages_;
};

TEST_F(DeviceManagerTest, StartBuildsHiddenPagesInTableOrder)
{
    // Only the kinds whose page skin exists get a page; a failed build adds nothing anywhere.
    ASSERT_EQ(manager_.Keyboards().size(), 1u);
    EXPECT_TRUE(manager_.Mice().empty());
    EXPECT_TRUE(manager_.Headsets().empty());
    // Each page adds one child to the selector and to both switches, and one power panel; equal
    // counts are what lets one index serve all of them.
    const int pages = Container(L"device_select_layout")->GetCount();
    EXPECT_EQ(Container(L"device_switch")->GetCount(), pages);
    EXPECT_EQ(Container(L"device_power_switch")->GetCount(), pages);
    EXPECT_EQ(static_cast<int>(manager_.PowerPanels().size()), pages);
    CDeviceOptionUI* entry = Entry(0);
    EXPECT_EQ(entry->GetDevice(), Keyboard());
    EXPECT_FALSE(entry->IsShown());
    EXPECT_EQ(entry->GetTabIndex(), 0);
    EXPECT_EQ(entry->GetPowerTabIndex(), 0);
    EXPECT_EQ(Keyboard()->GetModelIndex(), kTabRowKeyboard);
    EXPECT_EQ(Keyboard()->GetDeviceId(), HidInterfaceTable[kKeyboardCable]);
    // One entry serves several interfaces: the consumer and receiver rows lead to the same
    // keyboard entry as the cable row.
    EXPECT_TRUE(manager_.HasOptionForSlot(kKeyboardCableConsumer));
    EXPECT_TRUE(manager_.HasOptionForSlot(kKeyboardReceiver));
}

TEST_F(DeviceManagerTest, CablePlugAttachesAndUnplugDetaches)
{
    // One plug fills two slots: row 0 opens the command channel and row 1 the listening channel.
    Plug(sim::Link::Cable);
    CDeviceChannel& channel = Keyboard()->CommandChannel();
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 0);
    EXPECT_EQ(Keyboard()->ListenChannel().IsOpen(), 1);   // its consumer-control interface
    EXPECT_TRUE(Entry(0)->IsShown());
    EXPECT_TRUE(Entry(0)->IsSelected());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(manager_.GetCurrentDevice(), Keyboard());
    int first = -1;
    int count = 0;
    EXPECT_TRUE(manager_.GetFirstConnectedOption(first, count));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 1);

    Unplug(sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 0);
    EXPECT_EQ(Keyboard()->ListenChannel().IsOpen(), 0);
    EXPECT_FALSE(Entry(0)->IsShown());
    EXPECT_TRUE(OverlayShown());
    // With no entry left to show, the page switch is back on its first tab.
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Container(L"device_switch"))->GetCurSel(), 0);
    EXPECT_FALSE(manager_.GetFirstConnectedOption(first, count));
}

TEST_F(DeviceManagerTest, ReceiverThenCableSwitchesOverAndBack)
{
    Plug(sim::Link::Receiver);
    CDeviceChannel& channel = Keyboard()->CommandChannel();
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 1);
    EXPECT_FALSE(Entry(0)->IsShown());   // until its wireless link answers

    // Set only after the receiver's arrival, so the closes counted below come from the two
    // switch-overs alone.
    manager_.SetSettingsWindow(settingsWindow_);
    Plug(sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 0);
    // The switch to the cable reports the link once, with lParam 1 for up. That message reaches
    // the manager through the window procedure.
    const std::vector<Recorded> paired = MessagesOf(WM_PAIRED_DEVICE_CHANGED);
    ASSERT_EQ(paired.size(), 1u);
    EXPECT_EQ(paired[0].wParam, static_cast<WPARAM>(kTabRowKeyboard));
    EXPECT_EQ(paired[0].lParam, 1);
    EXPECT_TRUE(Entry(0)->IsShown());
    EXPECT_EQ(settingsMessages_, std::vector<UINT>{WM_CLOSE});

    // The receiver's slot is still claimed, so the channel moves over to it instead of closing,
    // and the settings window gets its second WM_CLOSE.
    Unplug(sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 1);
    EXPECT_TRUE(Entry(0)->IsShown());
    EXPECT_EQ(settingsMessages_.size(), 2u);

    // The receiver leaving while the device is on its cable changes nothing.
    Plug(sim::Link::Cable);
    Unplug(sim::Link::Receiver);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 0);
    EXPECT_TRUE(Entry(0)->IsShown());
}

// The switch-over to the receiver waits for the wireless link of a device that reports power.
class LinkWaitTest : public DeviceManagerTest, public ::testing::WithParamInterface<bool> {
protected:
    // Counts the link queries that came in over the receiver; the same command sent over the cable
    // is left out.
    int LinkQueries() const
    {
        int n = 0;
        for (const sim::DeviceFirmware::Received& r : keyboard_->ReceivedPackets())
            n += r.link == sim::Link::Receiver && r.packet.Command() == sim::kLinkAnswer ? 1 : 0;
        return n;
    }
};

// Runs the wait in its two endings: a receiver that does not reply makes the exchange itself fail,
// while one whose link is down replies each time and keeps the wait going to its limit.
TEST_P(LinkWaitTest, EndsAtTheFirstFailedExchangeElseAfterTwentySixTries)
{
    const bool receiverSilent = GetParam();
    Keyboard()->SetPowerReporting(1);
    Plug(sim::Link::Receiver);
    Plug(sim::Link::Cable);
    // Drops the packets of the two arrivals, so only the queries caused by the unplug are counted.
    keyboard_->ClearReceived();
    if (receiverSilent)
        keyboard_->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1, .command = sim::kLinkAnswer});
    else
        keyboard_->SetLinkUp(false);
    Unplug(sim::Link::Cable);
    // The channel ends up on the receiver in both cases, even though the link never came up. The
    // silent case allows 1 failed try plus 1 later query, so 2; the other needs at least 26.
    EXPECT_EQ(Keyboard()->CommandChannel().IsWireless(), 1);
    // The power query after the wait may ask once more.
    if (receiverSilent)
        EXPECT_LE(LinkQueries(), 2);
    else
        EXPECT_GE(LinkQueries(), 26);
}

// Bool runs the test with false, the link down, and with true, the receiver silent.
INSTANTIATE_TEST_SUITE_P(Receiver, LinkWaitTest, ::testing::Bool());

TEST_F(DeviceManagerTest, LinkUpForAShownEntryChangesNothing)
{
    Plug(sim::Link::Cable);
    // The entry is already shown and selected, so a second link-up leaves it so. Action 0 then
    // hides it, and as it was the only one shown, the overlay appears.
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 1);
    EXPECT_TRUE(Entry(0)->IsSelected());
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 0);
    EXPECT_FALSE(Entry(0)->IsShown());
    EXPECT_TRUE(OverlayShown());
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 1);
    EXPECT_TRUE(Entry(0)->IsShown());
    EXPECT_TRUE(Entry(0)->IsSelected());   // nothing else was shown
}

TEST_F(DeviceManagerTest, InterfacesOfAKindWithoutAPageAreIgnored)
{
    auto mouse = std::make_shared<sim::MouseFirmware>();
    // Both links are plugged without a scan, so the mouse's slots are claimed in the same pass as
    // the keyboard's.
    ASSERT_TRUE(mouse->Plug(sim::Link::Receiver));
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    Plug(sim::Link::Cable);   // claims the mouse's slots as well
    EXPECT_EQ(manager_.GetSlot(4).Present, 1);
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    EXPECT_EQ(manager_.GetCurrentDevice(), Keyboard());
    mouse->Unplug(sim::Link::Cable);
    // The keyboard's receiver was not plugged in this test, so the call serves for its scan, which
    // finds the mouse's cable gone.
    Unplug(sim::Link::Receiver);   // frees the mouse's cable slots; the receiver's stay
    EXPECT_EQ(manager_.GetSlot(4).Present, 0);
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    EXPECT_TRUE(Entry(0)->IsShown());
}

TEST_F(DeviceManagerTest, MessagesForSlotsInTheWrongStateAreIgnored)
{
    manager_.OnDeviceArrived(kKeyboardCable, 0);           // slot free: a stale arrival
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 0);
    // One past the last slot: the call has to return without touching the slot table.
    manager_.OnDeviceArrived(HidInterfaceTableCount, 0);
    Plug(sim::Link::Cable);
    manager_.OnDeviceRemoved(kKeyboardCable, 0);           // slot present: a stale removal
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    EXPECT_TRUE(Entry(0)->IsShown());
}

TEST_F(DeviceManagerTest, LeavingDeviceEndsItsRunningCapture)
{
    Plug(sim::Link::Cable);
    // Selection stays locked while a capture runs, so a device that leaves in the middle must
    // unlock it again, or the user could not pick another one.
    manager_.EnableDeviceSelection(true, false);   // a key capture starts
    EXPECT_FALSE(manager_.IsDeviceSelectionEnabled());
    Unplug(sim::Link::Cable);
    // The main window is told exactly once that the capture is over.
    ASSERT_EQ(Count(WM_HOOK_CONTROL), 1);
    EXPECT_TRUE(manager_.IsDeviceSelectionEnabled());
    EXPECT_TRUE(Container(L"device_select_layout")->IsEnabled());
}

TEST_F(DeviceManagerTest, ConsumerInterfaceBeforeItsCommandInterfaceOpensTheListener)
{
    // Plugged without a scan, because ScanBus would take row 0 first and the test needs row 1 to
    // arrive before it.
    ASSERT_TRUE(keyboard_->Plug(sim::Link::Cable));
    ASSERT_TRUE(Arrive(kKeyboardCableConsumer));
    EXPECT_EQ(Keyboard()->ListenChannel().IsOpen(), 1);
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 0);
    EXPECT_FALSE(Entry(0)->IsShown());   // consumer interfaces never show an entry
    ASSERT_TRUE(Arrive(kKeyboardCable));
    EXPECT_TRUE(Entry(0)->IsSelected());
}

TEST_F(DeviceManagerTest, ArrivalRestoresTheWindowAndClearsThePowerState)
{
    Keyboard()->SetPowerReporting(1);
    Keyboard()->SetPowerState(3);
    // Makes sure the state was really 3 before the plug, so that the 0 below shows a clearing and
    // not a value that was never set.
    ASSERT_EQ(Keyboard()->GetPowerState(), 3);
    Plug(sim::Link::Cable);
    // Cleared is the state in which the power query reads the device again.
    EXPECT_EQ(Keyboard()->GetPowerState(), 0);
    const std::vector<Recorded> restores = MessagesOf(WM_SYSCOMMAND);
    ASSERT_FALSE(restores.empty());
    // Only the first system command is checked; later ones are allowed.
    EXPECT_EQ(restores[0].wParam, SC_RESTORE);
}

TEST_F(DeviceManagerTest, OverlayStaysWhileTheKeyboardReportsItsLinkDown)
{
    // With 2 in byte 7 of the info block the overlay stays although the entry is shown; with 1 it
    // goes. The byte is set before the plug so that the arrival already finds it.
    keyboard_->SetMemory(sim::Region::InfoBlock, 7, {2});
    Plug(sim::Link::Cable);
    EXPECT_TRUE(Entry(0)->IsShown());
    EXPECT_TRUE(OverlayShown());
    keyboard_->SetMemory(sim::Region::InfoBlock, 7, {1});
    // Writing the firmware's memory sends no message, so this call is what makes the manager look
    // at the link state again.
    manager_.ShowAndRaise();
    EXPECT_FALSE(OverlayShown());
}

TEST_F(DeviceManagerTest, CableEntryIsShownEvenWhenItsOpenFails)
{
    ASSERT_TRUE(keyboard_->Plug(sim::Link::Cable));
    DeviceIdInfo candidate = HidInterfaceTable[kKeyboardCable];
    candidate.Path = testsupport::DevicePage::FindPath(candidate).c_str();
    int slot = -1;
    // The slot is claimed while the interface still exists, so the arrival passes the slot check
    // and fails only at the open.
    ASSERT_TRUE(manager_.ClaimSlot(candidate, slot));
    keyboard_->Unplug(sim::Link::Cable);   // gone before the arrival is handled
    manager_.OnDeviceArrived(static_cast<WPARAM>(slot), 0);
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 0);
    EXPECT_TRUE(Entry(0)->IsShown());
    // The removal hides the entry even though its channel was never opened.
    Leave(slot);
    EXPECT_FALSE(Entry(0)->IsShown());
}

TEST_F(DeviceManagerTest, FailedSwitchOverLeavesTheChannelClosedAndTheEntryAsItWas)
{
    Plug(sim::Link::Receiver);
    Plug(sim::Link::Cable);
    manager_.SetSettingsWindow(settingsWindow_);
    settingsMessages_.clear();
    // Both go at once; the cable's removal is handled while the receiver's slot is still claimed.
    keyboard_->Unplug(sim::Link::Receiver);
    keyboard_->Unplug(sim::Link::Cable);
    // Leave is called for the cable alone instead of a scan, which would also release the
    // receiver's slot. The manager therefore tries the receiver, whose interface is already gone.
    Leave(kKeyboardCable);
    CDeviceChannel& channel = Keyboard()->CommandChannel();
    EXPECT_EQ(channel.IsOpen(), 0);
    EXPECT_EQ(channel.IsWireless(), 0);
    // A failed switch hides nothing and closes no settings window; the entry goes only when the
    // receiver's slot is released too.
    EXPECT_TRUE(Entry(0)->IsShown());
    EXPECT_TRUE(settingsMessages_.empty());
    Leave(kKeyboardReceiver);
    EXPECT_FALSE(Entry(0)->IsShown());
    EXPECT_TRUE(OverlayShown());
}

// Two keyboard pages give the selector two entries.
class SelectorTest : public DeviceManagerTest {
protected:
    void SetUp() override
    {
        DeviceManagerTest::SetUp();
        // The second page is made for the same table row, so both entries have the same model and
        // differ only in their index, 0 and 1.
        ASSERT_EQ(manager_.CreateKeyboardPage(kKeyboardCable, 0), 1);
        ASSERT_EQ(manager_.Keyboards().size(), 2u);
    }
};

TEST_F(SelectorTest, PrevAndNextStepWithoutWrapping)
{
    manager_.ShowDeviceOption(0, true, true);
    manager_.ShowDeviceOption(1, true, false);
    // Entry 0 is already the first, so this step stays there. The next one goes to entry 1, and a
    // further one stays at 1.
    manager_.SelectPrevDevice();
    EXPECT_TRUE(Entry(0)->IsSelected());
    manager_.SelectNextDevice();
    EXPECT_TRUE(Entry(1)->IsSelected());
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Container(L"device_switch"))->GetCurSel(), 1);
    manager_.SelectNextDevice();
    EXPECT_TRUE(Entry(1)->IsSelected());
    manager_.UpdateCurrentSelection();
    EXPECT_EQ(manager_.GetSelectedOptionIndex(), 1);
    EXPECT_EQ(manager_.GetSelectedKeyboardIndex(), 1);
    EXPECT_EQ(manager_.GetSelectedKind(), kKindKeyboard);
    EXPECT_EQ(manager_.GetCurrentDevice(), manager_.Keyboards()[1]);
}

TEST_F(SelectorTest, RemovingTheCurrentEntrySelectsTheFirstOtherShown)
{
    manager_.ShowDeviceOption(0, true, false);
    manager_.ShowDeviceOption(1, true, true);
    // Entry 1 is current, so its removal moves the selection to entry 0 and the overlay stays
    // hidden; removing entry 0 as well leaves nothing to show.
    manager_.RemoveDeviceOption(1);
    EXPECT_FALSE(Entry(1)->IsShown());
    EXPECT_TRUE(Entry(0)->IsSelected());
    EXPECT_FALSE(OverlayShown());
    manager_.RemoveDeviceOption(0);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Container(L"device_power_switch"))->GetCurSel(), 0);
    // With every entry hidden the current device is the last entry's.
    EXPECT_EQ(manager_.GetCurrentDevice(), manager_.Keyboards()[1]);
}

TEST_F(SelectorTest, LinkDownOfTheCurrentEntrySelectsTheFirstOtherShown)
{
    manager_.ShowDeviceOption(0, true, true);
    manager_.ShowDeviceOption(1, true, false);
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 0);   // the first entry holding that model
    EXPECT_FALSE(Entry(0)->IsShown());
    EXPECT_TRUE(Entry(1)->IsSelected());
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Container(L"device_switch"))->GetCurSel(), 1);
    // An unknown action must neither show nor hide, so entry 0 stays hidden.
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 2);   // no such action
    EXPECT_FALSE(Entry(0)->IsShown());
}

TEST_F(SelectorTest, FewerThanTwoShownClearsLightSync)
{
    for (CZelvaronUSBDevice* device : manager_.Keyboards())
        device->CommandChannel().SetLightSync(1);
    // With entry 0 alone shown the count is 1, which clears the flag on both keyboards, including
    // the one not shown. Showing entry 1 makes the count 2, which clears nothing but does not set
    // the flag again either.
    manager_.ShowDeviceOption(0, true, true);
    manager_.ShowDeviceOption(1, true, false);
    for (CZelvaronUSBDevice* device : manager_.Keyboards())
        EXPECT_EQ(device->CommandChannel().GetLightSync(), 0);
    for (CZelvaronUSBDevice* device : manager_.Keyboards())
        device->CommandChannel().SetLightSync(1);
    manager_.ShowDeviceOption(1, true, false);   // two shown: left as they are
    for (CZelvaronUSBDevice* device : manager_.Keyboards())
        EXPECT_EQ(device->CommandChannel().GetLightSync(), 1);
    // Synchronising needs at least two chosen entries, so a single choice is dropped the next time
    // an entry is shown.
    Entry(0)->SetSynchroSelected(true);
    manager_.ShowDeviceOption(0, true, true);    // one synchro-selected: cleared everywhere
    EXPECT_FALSE(Entry(0)->IsSynchroSelected());
}

TEST_F(SelectorTest, RemovingAPageRenumbersTheLaterEntries)
{
    CZelvaronUSBDevice* second = manager_.Keyboards()[1];
    // Both pages belong to this row and the earlier one is removed. The second keyboard's entry
    // moves from index 1 to 0, and its tab indices must follow, or they would point past the
    // remaining page.
    manager_.DestroyKeyboardPage(kKeyboardCable, 0);
    ASSERT_EQ(manager_.Keyboards().size(), 1u);
    ASSERT_EQ(Container(L"device_select_layout")->GetCount(), 1);
    EXPECT_EQ(Entry(0)->GetDevice(), second);
    EXPECT_EQ(Entry(0)->GetTabIndex(), 0);
    EXPECT_EQ(Entry(0)->GetPowerTabIndex(), 0);
    EXPECT_EQ(Container(L"device_power_switch")->GetCount(), 1);
}

// Checks the program's own skin file, while the fixture above builds from a copy in the test data.
// No page or device is needed for it.
TEST(DeviceAreaSkin, HoldsEveryControlTheManagerFinds)
{
    testsupport::UseSourceSkin();
    CPaintManagerUI paint;
    CDeviceManager manager;
    manager.SetDevicePaintManager(&paint);
    CControlUI* area = CDialogBuilder().Create(L"XML/DeviceArea.xml", nullptr, &manager, &paint, nullptr);
    ASSERT_NE(area, nullptr);
    paint.AttachDialog(area);
    for (const wchar_t* name : {L"device_select_layout", L"device_switch", L"device_power_switch", L"No_device_Link",
                                L"device_select_prev", L"device_select_next"}) {
        EXPECT_NE(paint.FindControl(name), nullptr);
    }
    // Finding a name says nothing about the type, so the cast checks that both switches really are
    // tab layouts.
    EXPECT_NE(dynamic_cast<CTabLayoutUI*>(paint.FindControl(L"device_switch")), nullptr);
    EXPECT_NE(dynamic_cast<CTabLayoutUI*>(paint.FindControl(L"device_power_switch")), nullptr);
}

// A skin without one of the named controls.
struct MissingControl {
    // The control whose name is replaced, so that a lookup by this name finds nothing.
    const wchar_t* name;
    // Whether pages are still expected; true only for a control that holds none of them.
    bool pagesBuilt;
};

class MissingControlTest : public DeviceManagerTest, public ::testing::WithParamInterface<MissingControl> {
protected:
    // Replaces the base SetUp instead of calling it, so Start runs once, with the changed text.
    void SetUp() override
    {
        std::wstring xml = TestSkinText();
        const std::wstring name = std::wstring(L"name=\"") + GetParam().name + L"\"";
        const std::size_t at = xml.find(name);
        // Without this check a name that is no longer in the skin would leave it whole, and the
        // case would test nothing.
        ASSERT_NE(at, std::wstring::npos);
        // Renaming keeps the control and the layout valid, so only the lookup by name fails and
        // not the whole build.
        xml.replace(at, name.size(), L"name=\"renamed\"");
        Start(xml);
    }
};

TEST_P(MissingControlTest, BuildsNoPageWithoutItsContainersAndNeverCrashes)
{
    const bool built = GetParam().pagesBuilt;
    EXPECT_EQ(manager_.Keyboards().empty(), !built);
    EXPECT_EQ(manager_.PowerPanels().empty(), !built);
    // When one container is missing, the two that remain must be empty: a failed build may not
    // leave a page in one and not in the other.
    for (const wchar_t* name : {L"device_select_layout", L"device_switch", L"device_power_switch"}) {
        if (CContainerUI* container = Container(name); container != nullptr) {
            EXPECT_EQ(container->GetCount() > 0, built);
        }
    }
    if (!built) {
        // Creating a page directly later on has to fail in the same way, with 0.
        EXPECT_EQ(manager_.CreateKeyboardPage(kKeyboardCable, 0), 0);
    }

    // The interface arrives and leaves even where no page can take it, and the calls in between
    // are made mainly to show that they return.
    Plug(sim::Link::Cable);
    EXPECT_EQ(manager_.GetCurrentDevice() != nullptr, built);
    if (built) {
        EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    }
    manager_.SelectNextDevice();
    manager_.SelectPrevDevice();
    manager_.UpdateCurrentSelection();
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 1);
    Unplug(sim::Link::Cable);
    // A built page stays the current device after its entry is hidden, although no entry counts as
    // connected any more.
    EXPECT_EQ(manager_.GetCurrentDevice() != nullptr, built);
    int first = -1;
    int count = 0;
    EXPECT_FALSE(manager_.GetFirstConnectedOption(first, count));
}

// The first three controls hold a part of each page, so losing one prevents the build. The overlay
// holds none, so its case still builds pages and opens the channel.
INSTANTIATE_TEST_SUITE_P(Skin, MissingControlTest,
                         ::testing::Values(MissingControl{L"device_select_layout", false},
                                           MissingControl{L"device_switch", false},
                                           MissingControl{L"device_power_switch", false},
                                           MissingControl{L"No_device_Link", true}));

}  // namespace
