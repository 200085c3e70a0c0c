/*
 * Drives the device manager through plugging, unplugging, link changes and incomplete skins, using
 * simulated firmware on a virtual HID bus, and checks the channels, selector entries, pages and
 * overlay that result. The base fixture builds the windows, the device area and the pages, then
 * plays the discovery thread itself: it scans the interface table, claims or releases slots and
 * calls the manager's arrival and removal handlers directly. The main window records its messages
 * and hands paired-device changes back to the manager. Derived fixtures note selector positions or
 * alter the skin before the same start-up, and a fake clock stands in for real time.
 */
#include "manager/DeviceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devicelink/WindowMessages.h"
#include "devices/headset/ZelvaronHS6533Device.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/Sync.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "sim/HeadsetFirmware.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "sim/MousePadFirmware.h"
#include "tests/support/DevicePage.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/HangDeadline.h"

namespace {

// These are rows of HidInterfaceTable and at the same time slot numbers: Arrive(0) reads both
// GetSlot(0) and HidInterfaceTable[0]. They must follow the table's order, and they are not the
// kTabRow values, which count selector entries. Rows without a name here are still covered by
// ScanBus.
constexpr int kKeyboardCable = 0;
constexpr int kKeyboardCableConsumer = 1;
constexpr int kKeyboardReceiver = 2;
constexpr int kMouseCable = 4;
constexpr int kMouseReceiver = 6;
constexpr int kMouseReceiverConsumer = 7;
constexpr int kPad = 8;
constexpr int kPadConsumer = 9;
constexpr int kHeadset = 10;

// The manager as the main window uses it, with the discovery thread's slot changes done by hand.
class TestManager : public CDeviceManager {
public:
    using CDeviceDiscovery::ReleaseSlot;
};

struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Returns the skin part as text, not as a path, so that MissingControlTest can edit it before the
// build. A file that cannot be opened gives an empty text, in which that fixture's search for the
// control name then fails.
std::wstring TestSkinText()
{
    std::ifstream file(testsupport::TestDataPath("devicemanager/DeviceArea.xml"));
    std::stringstream text;
    text << file.rdbuf();
    return win::Utf8ToWide(text.str());
}

// The message log is filled from Start onwards and is not cleared by the tests, so counts taken
// from it cover the whole test up to that point, start-up included.
class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(win::Utf8ToWide(testsupport::TestDataPath("devicemanager/DeviceArea.xml"))); }

    // The main window's initialisation as far as the device manager goes; areaXml is the file or
    // the text of the skin part holding the manager's containers.
    void Start(const std::wstring& areaXml)
    {
        clock_.SetAutoAdvance(true);
        // The fake clock goes in before any page exists, so that timers and waits set up from here
        // on run on it.
        win::InstallClock(&clock_);
        hid::UseVirtualBackend();
        // The bus is shared by the whole process. Resetting it here and again in TearDown keeps a
        // device left plugged by one test from being found by the next one's scan.
        hid::TheVirtualBus().Reset();
        testsupport::UseSourceSkin();
        CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
        keyboard_ = std::make_shared<sim::KeyboardFirmware>();
        pad_ = std::make_shared<sim::MousePadFirmware>();
        mouse_ = std::make_shared<sim::MouseFirmware>();
        headset_ = std::make_shared<sim::HeadsetFirmware>();

        // The message is recorded before it is handled, so anything sent from inside a handler
        // stands later in the log. The lambda holds the fixture's pointer, which is why TearDown
        // destroys the window while the fixture is still whole.
        mainWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            messages_.push_back({message, wParam, lParam});
            // The manager's own notice comes back to it here, as in the main window; without this
            // step an entry would not appear when its wireless link answers.
            if (message == WM_PAIRED_DEVICE_CHANGED)
                manager_.OnPairedDeviceChanged(wParam, lParam);
            LRESULT result = 0;
            paint_.MessageHandler(message, wParam, lParam, result);
            return result;
        });
        // WM_CLOSE is only noted and answered with 0, so the window survives it. That lets one
        // test count several closes, as ReceiverThenCableSwitchesOverAndBack does when it expects
        // two.
        settingsWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_CLOSE)
                settingsMessages_.push_back(message);
            return 0;
        });
        paint_.Init(mainWindow_);
        paint_.SetInitSize(1000, 700);
        manager_.SetDevicePaintManager(&paint_);
        // The area has to be built and attached before the slots and pages are set up, because the
        // manager finds its containers by name in this paint manager and puts the pages into them.
        CControlUI* area = CDialogBuilder().Create(areaXml.c_str(), nullptr, &manager_, &paint_, nullptr);
        ASSERT_NE(area, nullptr);
        paint_.AttachDialog(area);
        manager_.InitDeviceSlots();
        // Set before any arrival can happen, since the tests read the manager's notices from this
        // window's log.
        manager_.SetDeviceNotifyWindow(mainWindow_);
        manager_.CreateAllDevicePages();
    }
    void TearDown() override
    {
        // The pages go first, while their containers, windows and firmware still exist. Timers are
        // removed before the window they belong to, and the fake clock is uninstalled last, after
        // everything that might still read it.
        manager_.DestroyAllDevicePages();
        paint_.RemoveAllTimers();
        DestroyWindow(settingsWindow_);
        DestroyWindow(mainWindow_);
        keyboard_.reset();
        pad_.reset();
        mouse_.reset();
        headset_.reset();
        hid::TheVirtualBus().Reset();
        win::InstallClock(nullptr);
    }

    // The discovery thread's part for one slot: claim it when its interface is there and tell
    // the manager; false when the slot is taken or its interface is not there.
    bool Arrive(int row)
    {
        // A taken slot is refused, so one arrival is not handed to the manager twice.
        if (manager_.GetSlot(row).Present != 0)
            return false;
        const std::wstring path = testsupport::DevicePage::FindPath(HidInterfaceTable[row]);
        if (path.empty())
            return false;
        // The table row is copied because the candidate also needs the path of the interface now
        // on the bus; the table itself stays as it is.
        DeviceIdInfo candidate = HidInterfaceTable[row];
        candidate.Path = path.c_str();
        int slot = -1;
        if (!manager_.ClaimSlot(candidate, slot))
            return false;
        // ClaimSlot reports the slot it took, and that number is what the manager gets. The
        // handler is called directly instead of through a posted message, so its effects can be
        // checked as soon as Arrive returns.
        manager_.OnDeviceArrived(static_cast<WPARAM>(slot), 0);
        return true;
    }
    void Leave(int row)
    {
        // The slot has to be released before the manager is told, because a removal for a slot
        // that is still present is ignored as stale; MessagesForSlotsInTheWrongStateAreIgnored
        // checks this.
        manager_.ReleaseSlot(row);
        manager_.OnDeviceRemoved(static_cast<WPARAM>(row), 0);
    }
    // One pass of the discovery thread over every slot.
    void ScanBus()
    {
        // Rows are handled in ascending order, and tests depend on it. A keyboard (row 0) and a
        // mouse (row 4) found in one pass arrive keyboard first, so the keyboard is selected. If
        // cable and receiver both vanish, the cable's removal is handled while the receiver's slot
        // is still claimed.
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
        ASSERT_TRUE(firmware.Plug(link));
        // The scan covers the whole bus, so it also claims slots for other firmware that was
        // plugged earlier without a scan.
        ScanBus();
    }
    void Unplug(sim::DeviceFirmware& firmware, sim::Link link)
    {
        firmware.Unplug(link);
        ScanBus();
    }
    void Plug(sim::Link link) { Plug(*keyboard_, link); }
    void Unplug(sim::Link link) { Unplug(*keyboard_, link); }

    // A missing control gives null, which passes through the cast unchanged; MissingControlTest
    // relies on this when it looks for the renamed container.
    CContainerUI* Container(const wchar_t* name) { return static_cast<CContainerUI*>(paint_.FindControl(name)); }
    CDeviceOptionUI* Entry(int i) { return static_cast<CDeviceOptionUI*>(Container(L"device_select_layout")->GetItemAt(i)); }
    // The use of at() turns an empty list into an exception instead of undefined behaviour. The
    // cast presumes the concrete class that the start-up pages are made of.
    CZelvaronKeyboardDevice* Keyboard() { return static_cast<CZelvaronKeyboardDevice*>(manager_.Keyboards().at(0)); }
    CDeviceOptionUI* KeyboardEntry() { return Keyboard()->GetOptionItem(); }
    CZelvaronUSBDevice* Pad() { return manager_.MousePads().at(0); }
    CZelvaronMouseDevice* Mouse() { return static_cast<CZelvaronMouseDevice*>(manager_.Mice().at(0)); }
    CDeviceOptionUI* MouseEntry() { return Mouse()->GetOptionItem(); }
    // Throws until the first headset has arrived, because Start builds pages for the other three
    // lists only.
    CZelvaronUSBDevice* Headset() { return manager_.Headsets().at(0); }
    CDeviceOptionUI* PadEntry() { return Pad()->GetOptionItem(); }
    // Searches by device pointer and not by the entry's stored tab index, so a test can compare
    // the real position with the numbers the entry keeps. Gives -1 for a device without an entry.
    int IndexOf(const CZelvaronUSBDevice* device)
    {
        CContainerUI* selector = Container(L"device_select_layout");
        for (int i = 0; i < selector->GetCount(); ++i)
            if (Entry(i)->GetDevice() == device)
                return i;
        return -1;
    }
    // Needs a skin that has the overlay control, so the tests with renamed controls do not call
    // it.
    bool OverlayShown() { return paint_.FindControl(L"No_device_Link")->IsVisible(); }
    // Keeps the order of receipt, so element 0 is the earliest message of that kind since Start.
    std::vector<Recorded> MessagesOf(UINT message) const
    {
        std::vector<Recorded> found;
        for (const Recorded& m : messages_)
            if (m.message == message)
                found.push_back(m);
        return found;
    }
    int Count(UINT message) const { return static_cast<int>(MessagesOf(message).size()); }
    // Moves the fake clock on a millisecond at a time, handling the UI thread's messages, until
    // the condition holds; false after five seconds of real time.
    template <typename Condition>
    bool PumpUntil(Condition condition)
    {
        using namespace std::chrono_literals;
        // The limit is measured on the real clock, because the fake one moves on with each turn of
        // the loop and says nothing about a hang.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Small steps let each timer that falls due be handled before time moves further; one
            // large jump would run several due times together. A condition that already holds
            // returns without moving the clock at all.
            clock_.Advance(1ms);
            win::PumpPendingMessages();
        }
        return true;
    }

    // Destruction runs from the bottom up: the manager goes before the paint manager whose address
    // it was given, and the clock outlives them both.
    win::FakeClock clock_;
    std::shared_ptr<sim::KeyboardFirmware> keyboard_;
    std::shared_ptr<sim::MousePadFirmware> pad_;
    std::shared_ptr<sim::MouseFirmware> mouse_;
    std::shared_ptr<sim::HeadsetFirmware> headset_;
    HWND mainWindow_ = nullptr;
    HWND settingsWindow_ = nullptr;
    CPaintManagerUI paint_;
    TestManager manager_;
    std::vector<Recorded> messages_;
    std::vector<UINT> settingsMessages_;
};

TEST_F(DeviceManagerTest, StartBuildsHiddenPagesInTableOrder)
{
    ASSERT_EQ(manager_.Mice().size(), 1u);
    ASSERT_EQ(manager_.Keyboards().size(), 1u);
    ASSERT_EQ(manager_.MousePads().size(), 1u);
    // A headset page is not part of the start-up set; the first headset to arrive has it built.
    EXPECT_TRUE(manager_.Headsets().empty());
    const int pages = Container(L"device_select_layout")->GetCount();
    ASSERT_EQ(pages, 3);
    EXPECT_EQ(Entry(kTabRowMouse)->GetDevice(), Mouse());
    EXPECT_EQ(Entry(kTabRowKeyboard)->GetDevice(), Keyboard());
    EXPECT_EQ(Entry(kTabRowMousePad)->GetDevice(), Pad());
    EXPECT_EQ(Container(L"device_switch")->GetCount(), pages);
    EXPECT_EQ(Container(L"device_power_switch")->GetCount(), pages);
    EXPECT_EQ(static_cast<int>(manager_.PowerPanels().size()), pages);
    // Entry, page and power panel share their index; the model index is the table row.
    for (int i = 0; i < pages; ++i) {
        // The three numbers agree only because nothing has been removed yet.
        // RemovingAPageRenumbersTheLaterEntries covers how they are kept in step afterwards.
        EXPECT_FALSE(Entry(i)->IsShown());
        EXPECT_EQ(Entry(i)->GetTabIndex(), i);
        EXPECT_EQ(Entry(i)->GetPowerTabIndex(), i);
        EXPECT_EQ(Entry(i)->GetDevice()->GetOptionItem(), Entry(i));
        EXPECT_EQ(Entry(i)->GetDevice()->GetPowerPanel(), manager_.PowerPanels()[i]);
    }
    EXPECT_NE(Mouse()->GetShootPanel(), nullptr);   // a panel of a skin file of its own
    EXPECT_NE(Mouse()->GetLightPanel(), nullptr);
    EXPECT_NE(Keyboard()->GetLightPanel(), nullptr);
    EXPECT_NE(Pad()->GetLightPanel(), nullptr);
    EXPECT_EQ(Mouse()->GetModelIndex(), kTabRowMouse);
    EXPECT_EQ(Keyboard()->GetModelIndex(), kTabRowKeyboard);
    EXPECT_EQ(Pad()->GetModelIndex(), kTabRowMousePad);
    // Before anything is plugged, a page carries the identity of its cable row, or of its single
    // command row for the pad.
    EXPECT_EQ(Mouse()->GetDeviceId(), HidInterfaceTable[kMouseCable]);
    EXPECT_EQ(Keyboard()->GetDeviceId(), HidInterfaceTable[kKeyboardCable]);
    EXPECT_EQ(Pad()->GetDeviceId(), HidInterfaceTable[kPad]);
    // Several slots lead to one entry: the keyboard's cable, receiver and consumer rows all belong
    // to the keyboard's page. The headset's row has none until its page is built.
    EXPECT_TRUE(manager_.HasOptionForSlot(kKeyboardCableConsumer));
    EXPECT_TRUE(manager_.HasOptionForSlot(kKeyboardReceiver));
    EXPECT_TRUE(manager_.HasOptionForSlot(kPadConsumer));
    EXPECT_TRUE(manager_.HasOptionForSlot(kMouseReceiver));
    EXPECT_TRUE(manager_.HasOptionForSlot(kMouseReceiverConsumer));
    EXPECT_FALSE(manager_.HasOptionForSlot(kHeadset));
}

TEST_F(DeviceManagerTest, EntriesItBuildsStartWithTheUnknownDeviceIcons)
{
    // The entry is not put into a container, so the test owns it and has to free it.
    std::unique_ptr<CControlUI> built(
        CDialogBuilder().Create(DeviceTabTable[kTabRowMouse].OptionXml, nullptr, &manager_, &paint_, nullptr));
    auto* entry = dynamic_cast<CDeviceOptionUI*>(built.get());
    ASSERT_NE(entry, nullptr);
    // A mouse pad of an unknown sub-kind has no icons of its own: the entry keeps its first ones.
    entry->SetDeviceType(kKindMousePad, 2);
    auto* icon = static_cast<COptionUI*>(paint_.FindSubControlByName(entry, L"device_select"));
    ASSERT_NE(icon, nullptr);
    // Turning the synchro option off selects the plain pair of icons; the synchro selection
    // further down switches to the other pair. Both pairs have to be the entry's initial ones, as
    // SetDeviceType found nothing to replace them with.
    entry->ShowSynchroOption(false);
    EXPECT_EQ(icon->GetNormalImage(), CDuiString(L"common/device_ico/unknow_device_normal.png"));
    EXPECT_EQ(icon->GetSelectedImage(), CDuiString(L"common/device_ico/unknow_device_selected.png"));
    entry->SetSynchroSelected(true);
    EXPECT_EQ(icon->GetNormalImage(), CDuiString(L"common/device_ico/unknow_device_synchro_normal.png"));
    EXPECT_EQ(icon->GetSelectedImage(), CDuiString(L"common/device_ico/unknow_device_synchro_selected.png"));
}

TEST_F(DeviceManagerTest, CablePlugAttachesAndUnplugDetaches)
{
    // One cable brings two interfaces, rows 0 and 1, and the scan claims both: the first opens the
    // command channel, the second the listening one.
    Plug(sim::Link::Cable);
    CDeviceChannel& channel = Keyboard()->CommandChannel();
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 0);
    EXPECT_EQ(Keyboard()->ListenChannel().IsOpen(), 1);   // its consumer-control interface
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(manager_.GetCurrentDevice(), Keyboard());
    int first = -1;
    int count = 0;
    EXPECT_TRUE(manager_.GetFirstConnectedOption(first, count));
    EXPECT_EQ(first, IndexOf(Keyboard()));
    EXPECT_EQ(count, 1);

    Unplug(sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 0);
    EXPECT_EQ(Keyboard()->ListenChannel().IsOpen(), 0);
    EXPECT_FALSE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(OverlayShown());
    // With no entry shown, the page switch falls back to its first page.
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Container(L"device_switch"))->GetCurSel(), 0);
    EXPECT_FALSE(manager_.GetFirstConnectedOption(first, count));
}

TEST_F(DeviceManagerTest, ReceiverThenCableSwitchesOverAndBack)
{
    Plug(sim::Link::Receiver);
    CDeviceChannel& channel = Keyboard()->CommandChannel();
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 1);
    EXPECT_FALSE(KeyboardEntry()->IsShown());   // until its wireless link answers

    // The settings window is registered only after the receiver has arrived, so the closes counted
    // below come from the switch-overs alone.
    manager_.SetSettingsWindow(settingsWindow_);
    Plug(sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 0);
    const std::vector<Recorded> paired = MessagesOf(WM_PAIRED_DEVICE_CHANGED);
    // The notice has to be in the log by the time Plug returns. The cable's arrival reports the
    // keyboard as present, with 1 in lParam, although its receiver link was never waited for.
    ASSERT_EQ(paired.size(), 1u);
    EXPECT_EQ(paired[0].wParam, static_cast<WPARAM>(kTabRowKeyboard));
    EXPECT_EQ(paired[0].lParam, 1);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    EXPECT_EQ(settingsMessages_, std::vector<UINT>{WM_CLOSE});

    Unplug(sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 1);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    // The move back to the receiver closes the settings window a second time: one close for each
    // change of link.
    EXPECT_EQ(settingsMessages_.size(), 2u);

    // The receiver leaving while the device is on its cable changes nothing.
    Plug(sim::Link::Cable);
    // The cable is plugged again first, so that the receiver's slot is the idle one when it goes.
    Unplug(sim::Link::Receiver);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 0);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
}

TEST_F(DeviceManagerTest, ReceiverEntryIsShownOnceItsLinkAnswers)
{
    using namespace std::chrono_literals;
    // The link is taken down before the receiver is plugged, otherwise an early query could be
    // answered and the entry shown at once.
    keyboard_->SetLinkUp(false);
    Plug(sim::Link::Receiver);
    // Gives the link timers a chance to run and find the link still down, so the checks below do
    // not pass merely because nothing was asked.
    clock_.Advance(600ms);
    win::PumpPendingMessages();
    EXPECT_FALSE(KeyboardEntry()->IsShown());
    EXPECT_EQ(Count(WM_PAIRED_DEVICE_CHANGED), 0);

    keyboard_->SetLinkUp(true);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_PAIRED_DEVICE_CHANGED) > 0; }));
    const std::vector<Recorded> paired = MessagesOf(WM_PAIRED_DEVICE_CHANGED);
    ASSERT_EQ(paired.size(), 1u);
    EXPECT_EQ(paired[0].wParam, static_cast<WPARAM>(kTabRowKeyboard));
    EXPECT_EQ(paired[0].lParam, 1);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
    EXPECT_FALSE(OverlayShown());
}

// Counts the link queries that reached the firmware through its receiver since the last
// ClearReceived. Packets that came over the cable are left out, whatever their command.
int LinkQueries(const sim::DeviceFirmware& firmware)
{
    int n = 0;
    for (const sim::DeviceFirmware::Received& r : firmware.ReceivedPackets())
        n += r.link == sim::Link::Receiver && r.packet.Command() == sim::kLinkAnswer ? 1 : 0;
    return n;
}

// The switch-over to the receiver waits for the wireless link of a device that reports power.
class LinkWaitTest : public DeviceManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkWaitTest, EndsAtTheFirstFailedExchangeElseAfterTwentySixTries)
{
    const bool receiverSilent = GetParam();
    // The wait applies to a device that reports power, so the flag is set before the links are
    // plugged.
    Keyboard()->SetPowerReporting(1);
    Plug(sim::Link::Receiver);
    Plug(sim::Link::Cable);
    // Drops the traffic of both arrivals, leaving only what the switch-over itself sends to be
    // counted.
    keyboard_->ClearReceived();
    // The two cases differ in whether the exchange succeeds. With the fault, the query gets no
    // reply and the wait ends at that failure. With the link down, the query is answered, the
    // answer says down, and it is asked again until the tries run out.
    if (receiverSilent)
        keyboard_->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1, .command = sim::kLinkAnswer});
    else
        keyboard_->SetLinkUp(false);
    Unplug(sim::Link::Cable);
    // The channel ends up on the receiver in both cases; the outcome of the wait does not undo the
    // switch.
    EXPECT_EQ(Keyboard()->CommandChannel().IsWireless(), 1);
    // The power query after the wait may ask once more.
    if (receiverSilent)
        EXPECT_LE(LinkQueries(*keyboard_), 2);
    else
        EXPECT_GE(LinkQueries(*keyboard_), 26);
}

// Bool() gives both parameter values: false for the link that is down, true for the silent
// receiver.
INSTANTIATE_TEST_SUITE_P(Receiver, LinkWaitTest, ::testing::Bool());

TEST_F(DeviceManagerTest, ASwitchOverAsTheProgramEndsWaitsForNoLink)
{
    Keyboard()->SetPowerReporting(1);
    Plug(sim::Link::Receiver);
    Plug(sim::Link::Cable);
    keyboard_->ClearReceived();
    keyboard_->SetLinkUp(false);
    // The discovery's stop event, set as the program's end sets it.
    const HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(manager_.StartDeviceScan(stop));
    // Set before the cable goes, so the wait finds the stop already signalled. The link is down
    // but answering, which would otherwise cost at least 26 queries, as in LinkWaitTest.
    SetEvent(stop);
    Unplug(sim::Link::Cable);
    EXPECT_EQ(Keyboard()->CommandChannel().IsWireless(), 1);
    // One query of the link, and the power query's.
    EXPECT_LE(LinkQueries(*keyboard_), 2);
    // The scan is stopped before the handle is closed, since it was started with that handle.
    manager_.StopDeviceScan();
    CloseHandle(stop);
}

TEST_F(DeviceManagerTest, LinkUpForAShownEntryChangesNothing)
{
    Plug(sim::Link::Cable);
    // The second argument is the action: 1 shows the entry, 0 hides it. The first call finds the
    // entry shown already and must leave its selection alone.
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 1);
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 0);
    EXPECT_FALSE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(OverlayShown());
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 1);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(KeyboardEntry()->IsSelected());   // nothing else was shown
}

TEST_F(DeviceManagerTest, InterfacesClaimedInOnePassGoToTheirOwnPages)
{
    // Plugged on the firmware directly, with no scan, so the mouse's interfaces wait on the bus
    // for the keyboard's scan to find them.
    ASSERT_TRUE(mouse_->Plug(sim::Link::Receiver));
    ASSERT_TRUE(mouse_->Plug(sim::Link::Cable));
    Plug(sim::Link::Cable);   // claims the mouse's slots as well
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    EXPECT_EQ(Mouse()->CommandChannel().IsOpen(), 1);
    EXPECT_EQ(Mouse()->CommandChannel().IsWireless(), 0);   // on its cable, the receiver present
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(MouseEntry()->IsShown());
    // Rows are claimed in table order, and the keyboard's cable at row 0 comes before the mouse's
    // at row 4.
    EXPECT_TRUE(KeyboardEntry()->IsSelected());   // the first one shown
    EXPECT_FALSE(MouseEntry()->IsSelected());
    mouse_->Unplug(sim::Link::Cable);
    // The keyboard was never on its receiver, so this call serves to run the scan, which then
    // finds the mouse's cable gone. The keyboard's own channel must stay open.
    Unplug(sim::Link::Receiver);   // the mouse's cable goes in the same pass
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    EXPECT_EQ(Mouse()->CommandChannel().IsWireless(), 1);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(MouseEntry()->IsShown());
}

TEST_F(DeviceManagerTest, MouseMovesFromItsReceiverToItsCableAndBack)
{
    Plug(*mouse_, sim::Link::Receiver);
    CDeviceChannel& channel = Mouse()->CommandChannel();
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 1);
    EXPECT_FALSE(MouseEntry()->IsShown());                   // until its wireless link answers
    // For the listening channel, wireless means that the receiver's consumer interface is present,
    // not that the channel is open: here it is 1 while IsOpen is 0.
    EXPECT_EQ(Mouse()->ListenChannel().IsWireless(), 1);     // the receiver's consumer interface
    EXPECT_EQ(Mouse()->ListenChannel().IsOpen(), 0);

    manager_.SetSettingsWindow(settingsWindow_);
    Plug(*mouse_, sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 0);
    const std::vector<Recorded> paired = MessagesOf(WM_PAIRED_DEVICE_CHANGED);
    ASSERT_EQ(paired.size(), 1u);
    EXPECT_EQ(paired[0].wParam, static_cast<WPARAM>(kTabRowMouse));
    EXPECT_EQ(paired[0].lParam, 1);
    EXPECT_TRUE(MouseEntry()->IsShown());
    EXPECT_TRUE(MouseEntry()->IsSelected());
    EXPECT_EQ(settingsMessages_, std::vector<UINT>{WM_CLOSE});
    EXPECT_EQ(Mouse()->ListenChannel().IsOpen(), 1);

    // Clears the log so that the queries counted below belong to the move back to the receiver.
    mouse_->ClearReceived();
    Unplug(*mouse_, sim::Link::Cable);
    EXPECT_EQ(channel.IsOpen(), 1);
    EXPECT_EQ(channel.IsWireless(), 1);
    int linkQueries = 0;
    for (const sim::DeviceFirmware::Received& r : mouse_->ReceivedPackets())
        linkQueries += r.link == sim::Link::Receiver && r.packet.Command() == sim::kLinkAnswer ? 1 : 0;
    // The mouse must be asked over its receiver whether the wireless link is up before the switch
    // is taken as done.
    EXPECT_GE(linkQueries, 1);
    EXPECT_TRUE(MouseEntry()->IsShown());
    EXPECT_EQ(settingsMessages_.size(), 2u);
    EXPECT_EQ(Mouse()->ListenChannel().IsOpen(), 0);         // the cable's consumer interface
    EXPECT_EQ(Mouse()->ListenChannel().IsWireless(), 1);

    Unplug(*mouse_, sim::Link::Receiver);
    EXPECT_EQ(channel.IsOpen(), 0);
    // With the receiver gone too, no consumer interface is left and the mark is taken back.
    EXPECT_EQ(Mouse()->ListenChannel().IsWireless(), 0);
    EXPECT_FALSE(MouseEntry()->IsShown());
    EXPECT_TRUE(OverlayShown());
}

TEST_F(DeviceManagerTest, MessagesForSlotsInTheWrongStateAreIgnored)
{
    manager_.OnDeviceArrived(kKeyboardCable, 0);           // slot free: a stale arrival
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 0);
    // The count is the first number past the table, so it must be turned away before it is used as
    // an index. There is nothing to compare; the call only has to return.
    manager_.OnDeviceArrived(HidInterfaceTableCount, 0);
    Plug(sim::Link::Cable);
    manager_.OnDeviceRemoved(kKeyboardCable, 0);           // slot present: a stale removal
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
}

TEST_F(DeviceManagerTest, LeavingDeviceEndsItsRunningCapture)
{
    Plug(sim::Link::Cable);
    // With these arguments the selector is locked, so the user cannot move to another device while
    // keys are being captured.
    manager_.EnableDeviceSelection(true, false);   // a key capture starts
    EXPECT_FALSE(manager_.IsDeviceSelectionEnabled());
    Unplug(sim::Link::Cable);
    // The removal has to end the capture with exactly one message and unlock the selector by
    // itself; the test makes no second call to EnableDeviceSelection.
    ASSERT_EQ(Count(WM_HOOK_CONTROL), 1);
    EXPECT_TRUE(manager_.IsDeviceSelectionEnabled());
    EXPECT_TRUE(Container(L"device_select_layout")->IsEnabled());
}

TEST_F(DeviceManagerTest, ConsumerInterfaceBeforeItsCommandInterfaceOpensTheListener)
{
    ASSERT_TRUE(keyboard_->Plug(sim::Link::Cable));
    // A scan would claim row 0 before row 1. Claiming the rows one at a time reverses that order,
    // as a real pass may do when the consumer interface appears first.
    ASSERT_TRUE(Arrive(kKeyboardCableConsumer));
    EXPECT_EQ(Keyboard()->ListenChannel().IsOpen(), 1);
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 0);
    EXPECT_FALSE(KeyboardEntry()->IsShown());   // consumer interfaces never show an entry
    ASSERT_TRUE(Arrive(kKeyboardCable));
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
}

TEST_F(DeviceManagerTest, ArrivalRestoresTheWindowAndClearsThePowerState)
{
    Keyboard()->SetPowerReporting(1);
    Keyboard()->SetPowerState(3);
    // Makes sure the state really was set, since the check for 0 after the arrival would otherwise
    // prove nothing.
    ASSERT_EQ(Keyboard()->GetPowerState(), 3);
    Plug(sim::Link::Cable);
    // Cleared is the state in which the power query reads the device again.
    EXPECT_EQ(Keyboard()->GetPowerState(), 0);
    const std::vector<Recorded> restores = MessagesOf(WM_SYSCOMMAND);
    ASSERT_FALSE(restores.empty());
    EXPECT_EQ(restores[0].wParam, SC_RESTORE);
}

// The overlay follows the information block as the keyboard last read it (its connect sequence
// reads it): raising the window reads nothing from the device.
TEST_F(DeviceManagerTest, OverlayStaysWhileTheKeyboardReportsItsLinkDown)
{
    // Written before the plug, so the first connect sequence already reads it. With 2 at this
    // offset the overlay stays although the entry is shown; with 1 it goes.
    keyboard_->SetMemory(sim::Region::InfoBlock, 7, {2});
    Plug(sim::Link::Cable);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    // Runs the connect sequence directly, which is what refreshes the keyboard's copy of the
    // block. ShowAndRaise then works from that copy, hence the empty packet log below.
    Keyboard()->OnDeviceConnected();
    keyboard_->ClearReceived();
    manager_.ShowAndRaise();
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(keyboard_->ReceivedPackets().empty());
    keyboard_->SetMemory(sim::Region::InfoBlock, 7, {1});
    // Changing the firmware's memory is not enough; the new value counts only after this sequence
    // has read it.
    Keyboard()->OnDeviceConnected();
    manager_.ShowAndRaise();
    EXPECT_FALSE(OverlayShown());
}

TEST_F(DeviceManagerTest, CableEntryIsShownEvenWhenItsOpenFails)
{
    ASSERT_TRUE(keyboard_->Plug(sim::Link::Cable));
    DeviceIdInfo candidate = HidInterfaceTable[kKeyboardCable];
    candidate.Path = testsupport::DevicePage::FindPath(candidate).c_str();
    int slot = -1;
    ASSERT_TRUE(manager_.ClaimSlot(candidate, slot));
    // Arrive's steps are spelled out in this test so that the cable can be pulled between the
    // claim and the handling. The slot is still present, so the arrival is not stale, but the open
    // fails.
    keyboard_->Unplug(sim::Link::Cable);   // gone before the arrival is handled
    manager_.OnDeviceArrived(static_cast<WPARAM>(slot), 0);
    EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 0);
    // A cable entry depends on the claimed slot and not on an open channel, unlike a receiver
    // entry, which waits for its link.
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    Leave(slot);
    EXPECT_FALSE(KeyboardEntry()->IsShown());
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
    // Only the cable's row is released, where a scan would go on to the receiver in the same pass.
    // The manager still sees the receiver's slot as present, tries to move to it and fails to open
    // it.
    Leave(kKeyboardCable);
    CDeviceChannel& channel = Keyboard()->CommandChannel();
    EXPECT_EQ(channel.IsOpen(), 0);
    // The failed open must not leave the channel marked as wireless.
    EXPECT_EQ(channel.IsWireless(), 0);
    EXPECT_TRUE(KeyboardEntry()->IsShown());
    // The settings window is closed for a switch that succeeded, not for one that was only tried.
    EXPECT_TRUE(settingsMessages_.empty());
    // Once the last slot of the keyboard is gone, no link is left to move to and the entry is
    // hidden.
    Leave(kKeyboardReceiver);
    EXPECT_FALSE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(OverlayShown());
}

TEST_F(DeviceManagerTest, PadArrivalOpensItsCommandAndSyncChannels)
{
    Plug(*pad_, sim::Link::Cable);
    EXPECT_EQ(Pad()->CommandChannel().IsOpen(), 1);
    // The pad has no receiver, so its second interface opens together with the command interface
    // on the one cable.
    EXPECT_EQ(Pad()->ListenChannel().IsOpen(), 1);
    EXPECT_TRUE(PadEntry()->IsShown());
    EXPECT_TRUE(PadEntry()->IsSelected());
    EXPECT_EQ(manager_.GetCurrentDevice(), Pad());
    Unplug(*pad_, sim::Link::Cable);
    EXPECT_EQ(Pad()->CommandChannel().IsOpen(), 0);
    EXPECT_EQ(Pad()->ListenChannel().IsOpen(), 0);
    EXPECT_FALSE(PadEntry()->IsShown());
    EXPECT_TRUE(OverlayShown());
}

TEST_F(DeviceManagerTest, ArrivalIsSelectedOnlyWhenNothingElseIsShown)
{
    Plug(sim::Link::Cable);
    Plug(*pad_, sim::Link::Cable);
    EXPECT_TRUE(PadEntry()->IsShown());
    // A new arrival does not take the selection away from the keyboard already shown.
    EXPECT_FALSE(PadEntry()->IsSelected());
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
    EXPECT_EQ(manager_.GetCurrentDevice(), Keyboard());
    // Removing the current device selects the first other shown one.
    Unplug(sim::Link::Cable);
    EXPECT_TRUE(PadEntry()->IsSelected());
    EXPECT_EQ(manager_.GetCurrentDevice(), Pad());
    EXPECT_FALSE(OverlayShown());
}

TEST_F(DeviceManagerTest, EveryVirtualDevicePluggedIsAttachedToItsPage)
{
    using namespace std::chrono_literals;
    // States what is expected of each device, so that one loop can check devices with different
    // interfaces.
    struct Plugged {
        sim::DeviceFirmware* firmware;
        CZelvaronUSBDevice* device;
        bool paired;    // cable and receiver, each with its consumer interface
        bool listens;   // a consumer interface of its own (the headset's one interface carries the commands)
    };
    std::vector<Plugged> devices = {
        {mouse_.get(), Mouse(), true, true},
        {keyboard_.get(), Keyboard(), true, true},
        {pad_.get(), Pad(), false, true},
    };
    // The headset goes first because its page, and with it the pointer for the list, exists only
    // after an arrival.
    Plug(*headset_, sim::Link::Cable);
    ASSERT_EQ(manager_.Headsets().size(), 1u);
    devices.push_back({headset_.get(), Headset(), false, false});
    for (const Plugged& p : devices) {
        if (p.paired) {
            ASSERT_TRUE(p.firmware->Plug(sim::Link::Receiver));
        }
        // The headset is on its cable already, so its second plug has to report success as well.
        ASSERT_TRUE(p.firmware->Plug(sim::Link::Cable));
    }
    ScanBus();
    int first = -1;
    int shown = 0;
    ASSERT_TRUE(manager_.GetFirstConnectedOption(first, shown));
    EXPECT_EQ(shown, static_cast<int>(devices.size()));
    for (const Plugged& p : devices) {
        CDeviceOptionUI* entry = p.device->GetOptionItem();
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->IsShown());
        EXPECT_EQ(Container(L"device_switch")->GetItemAt(entry->GetTabIndex()), p.device);
        EXPECT_EQ(p.device->CommandChannel().IsOpen(), 1);
        EXPECT_EQ(p.device->CommandChannel().IsWireless(), 0);
        EXPECT_EQ(p.device->ListenChannel().IsOpen(), p.listens ? 1 : 0);
        // A paired device has its commands on the cable, where wireless is 0, while its listening
        // channel still shows 1 because the receiver is plugged too.
        EXPECT_EQ(p.device->ListenChannel().IsWireless(), p.paired ? 1 : 0);
        // The channel reaches this device's own firmware.
        p.firmware->ClearReceived();
        DeviceInfoBlock block;
        // The log was cleared just before, so a packet in it afterwards shows that this channel
        // leads to this firmware and not to that of another device.
        EXPECT_EQ(p.device->CommandChannel().ReadInfoBlock(block.bytes.data()), kChannelDone);
        EXPECT_FALSE(p.firmware->ReceivedPackets().empty());
    }
    // The tab timers talk to every device on the fake clock; the headset's LEDs go as output reports.
    for (const Plugged& p : devices)
        p.firmware->ClearReceived();
    const std::size_t ledReports = headset_->LedReports().size();
    // Waits until each device other than the headset has received a packet. The headset may
    // satisfy the condition in two ways, by a new LED report or by a packet, so the report count
    // is taken beforehand.
    ASSERT_TRUE(PumpUntil([&] {
        for (const Plugged& p : devices)
            if (p.firmware != headset_.get() && p.firmware->ReceivedPackets().empty())
                return false;
        return headset_->LedReports().size() > ledReports || !headset_->ReceivedPackets().empty();
    }));
    for (const Plugged& p : devices) {
        if (p.paired)
            p.firmware->Unplug(sim::Link::Receiver);
        p.firmware->Unplug(sim::Link::Cable);
    }
    // A single scan handles all the removals, so devices leave while others on the bus have gone
    // but are not yet released.
    ScanBus();
    for (const Plugged& p : devices) {
        EXPECT_FALSE(p.device->GetOptionItem()->IsShown());
        EXPECT_EQ(p.device->CommandChannel().IsOpen(), 0);
        EXPECT_EQ(p.device->ListenChannel().IsOpen(), 0);
        EXPECT_EQ(p.device->ListenChannel().IsWireless(), 0);
    }
    EXPECT_TRUE(OverlayShown());
}

TEST_F(DeviceManagerTest, FirstHeadsetArrivalBuildsItsPage)
{
    // Taken before the headset arrives. With three start-up pages at 0 to 2, the new page goes to
    // index 3, which has to be kTabRowHeadset.
    const int pages = Container(L"device_select_layout")->GetCount();
    Plug(sim::Link::Cable);   // another entry is shown already
    Plug(*headset_, sim::Link::Cable);
    ASSERT_EQ(manager_.Headsets().size(), 1u);
    ASSERT_NE(dynamic_cast<CZelvaronHS6533Device*>(Headset()), nullptr);
    CDeviceOptionUI* entry = Headset()->GetOptionItem();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(IndexOf(Headset()), kTabRowHeadset);
    EXPECT_EQ(pages, kTabRowHeadset);
    EXPECT_EQ(entry->GetTabIndex(), kTabRowHeadset);
    EXPECT_EQ(entry->GetPowerTabIndex(), kTabRowHeadset);
    // This page is made by an arrival and not from the start-up table, so it has no table row to
    // refer to.
    EXPECT_EQ(Headset()->GetModelIndex(), -1);
    EXPECT_EQ(Headset()->GetDeviceId(), HidInterfaceTable[kHeadset]);
    EXPECT_EQ(Headset()->CommandChannel().IsOpen(), 1);
    EXPECT_TRUE(entry->IsShown());
    EXPECT_FALSE(entry->IsSelected());
    EXPECT_TRUE(KeyboardEntry()->IsSelected());

    // The page stays for the rest of the run; a later arrival finds it.
    Unplug(*headset_, sim::Link::Cable);
    // The entry pointer is used across the unplug and the later plug, so hiding a headset must not
    // free its entry.
    EXPECT_FALSE(entry->IsShown());
    EXPECT_EQ(Headset()->CommandChannel().IsOpen(), 0);
    Unplug(sim::Link::Cable);
    Plug(*headset_, sim::Link::Cable);
    EXPECT_EQ(manager_.Headsets().size(), 1u);
    EXPECT_EQ(Container(L"device_select_layout")->GetCount(), pages + 1);
    // The keyboard left before this arrival, so the headset is selected now, where at its first
    // arrival it was only shown.
    EXPECT_TRUE(entry->IsSelected());   // nothing else shown now
}

// The selector over the start-up pages.
class SelectorTest : public DeviceManagerTest {
protected:
    void SetUp() override
    {
        DeviceManagerTest::SetUp();
        ASSERT_EQ(manager_.MousePads().size(), 1u);
        keyboardIndex_ = IndexOf(Keyboard());
        padIndex_ = IndexOf(Pad());
        // The tests name these two as the earlier and the later entry, and stepping or removal
        // would prove something else if the order were reversed.
        ASSERT_LT(keyboardIndex_, padIndex_);
    }
    int CurrentPage() { return static_cast<CTabLayoutUI*>(Container(L"device_switch"))->GetCurSel(); }
    // Every device of the four lists.
    std::vector<CZelvaronUSBDevice*> Devices() const
    {
        // Collected afresh at each call, so a headset page built or a page removed in the meantime
        // is taken into account.
        std::vector<CZelvaronUSBDevice*> all;
        for (const auto* list : {&manager_.Mice(), &manager_.Keyboards(), &manager_.MousePads(), &manager_.Headsets()})
            all.insert(all.end(), list->begin(), list->end());
        return all;
    }
    void SetAllLightSync()
    {
        for (CZelvaronUSBDevice* device : Devices())
            device->CommandChannel().SetLightSync(1);
    }
    // Adds up flags that are 0 or 1: a sum of 0 means that all are clear, a sum equal to the
    // number of devices that all are set.
    int LightSyncCount() const
    {
        int n = 0;
        for (CZelvaronUSBDevice* device : Devices())
            n += device->CommandChannel().GetLightSync();
        return n;
    }

    int keyboardIndex_ = -1;
    int padIndex_ = -1;
};

TEST_F(SelectorTest, PrevAndNextStepOverShownEntriesWithoutWrapping)
{
    // The third argument selects the entry as well as showing it, so the keyboard is current and
    // the pad only visible.
    manager_.ShowDeviceOption(keyboardIndex_, true, true);
    manager_.ShowDeviceOption(padIndex_, true, false);
    manager_.UpdateCurrentSelection();
    EXPECT_EQ(manager_.GetSelectedKind(), kKindKeyboard);
    manager_.SelectPrevDevice();   // nothing shown before it
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
    manager_.SelectNextDevice();
    EXPECT_TRUE(PadEntry()->IsSelected());
    EXPECT_FALSE(KeyboardEntry()->IsSelected());
    // The page switch follows the step at once, while the getters are read after
    // UpdateCurrentSelection has recorded the new selection.
    EXPECT_EQ(CurrentPage(), padIndex_);
    manager_.SelectNextDevice();   // nothing after it
    EXPECT_TRUE(PadEntry()->IsSelected());
    manager_.UpdateCurrentSelection();
    EXPECT_EQ(manager_.GetSelectedOptionIndex(), padIndex_);
    EXPECT_EQ(manager_.GetSelectedKind(), kKindMousePad);
    // Selecting a pad leaves the keyboard index alone, so it still names the keyboard to come back
    // to.
    EXPECT_EQ(manager_.GetSelectedKeyboardIndex(), 0);   // the last keyboard selected
    EXPECT_EQ(manager_.GetCurrentDevice(), Pad());
    manager_.SelectPrevDevice();
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
    EXPECT_EQ(CurrentPage(), keyboardIndex_);
}

TEST_F(SelectorTest, SelectingTheMouseRecordsItsListIndex)
{
    manager_.ShowDeviceOption(IndexOf(Mouse()), true, false);
    manager_.ShowDeviceOption(keyboardIndex_, true, true);
    // The mouse's entry stands before the keyboard's, so one step back from the keyboard reaches
    // it.
    manager_.SelectPrevDevice();
    EXPECT_TRUE(MouseEntry()->IsSelected());
    manager_.UpdateCurrentSelection();
    EXPECT_EQ(manager_.GetSelectedOptionIndex(), IndexOf(Mouse()));
    EXPECT_EQ(manager_.GetSelectedKind(), kKindMouse);
    EXPECT_EQ(manager_.GetSelectedMouseIndex(), 0);
    EXPECT_EQ(manager_.GetCurrentDevice(), Mouse());
}

TEST_F(SelectorTest, RemovingTheCurrentEntrySelectsTheFirstOtherShown)
{
    manager_.ShowDeviceOption(keyboardIndex_, true, false);
    manager_.ShowDeviceOption(padIndex_, true, true);
    // The pad is both current and last, so the manager has to look back from the start of the row
    // for a replacement.
    manager_.RemoveDeviceOption(padIndex_);
    EXPECT_FALSE(PadEntry()->IsShown());
    EXPECT_TRUE(KeyboardEntry()->IsSelected());
    EXPECT_EQ(CurrentPage(), keyboardIndex_);
    EXPECT_FALSE(OverlayShown());
    manager_.RemoveDeviceOption(keyboardIndex_);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(CurrentPage(), 0);
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Container(L"device_power_switch"))->GetCurSel(), 0);
    // With every entry hidden the current device is the last entry's.
    const int last = Container(L"device_select_layout")->GetCount() - 1;
    EXPECT_EQ(manager_.GetCurrentDevice(), Entry(last)->GetDevice());
}

TEST_F(SelectorTest, LinkDownOfTheCurrentEntrySelectsTheFirstOtherShown)
{
    manager_.ShowDeviceOption(keyboardIndex_, true, true);
    manager_.ShowDeviceOption(padIndex_, true, false);
    // A link that goes down hides the entry through the paired-device handler, without any slot
    // being released, and must choose the next selection just as a removal does.
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 0);
    EXPECT_FALSE(KeyboardEntry()->IsShown());
    EXPECT_TRUE(PadEntry()->IsSelected());
    EXPECT_EQ(CurrentPage(), padIndex_);
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 2);   // no such action
    EXPECT_FALSE(KeyboardEntry()->IsShown());
}

TEST_F(SelectorTest, FewerThanTwoShownClearsEveryLightSyncFlag)
{
    // The flags are set again before each step, because otherwise a flag cleared earlier would
    // make the next check pass without any work being done.
    SetAllLightSync();
    manager_.ShowDeviceOption(keyboardIndex_, true, true);
    EXPECT_EQ(LightSyncCount(), 0);
    SetAllLightSync();
    manager_.ShowDeviceOption(padIndex_, true, false);   // two shown: left as they are
    EXPECT_EQ(LightSyncCount(), static_cast<int>(Devices().size()));
    manager_.RemoveDeviceOption(padIndex_);
    EXPECT_EQ(LightSyncCount(), 0);
    manager_.ShowDeviceOption(padIndex_, true, false);
    // Two entries are shown here but only one is synchro-selected, which is also too few to
    // synchronise, so the selection itself is dropped.
    KeyboardEntry()->SetSynchroSelected(true);
    manager_.ShowDeviceOption(keyboardIndex_, true, true);   // one synchro-selected: cleared everywhere
    EXPECT_FALSE(KeyboardEntry()->IsSynchroSelected());
}

TEST_F(SelectorTest, BroadcastsReachTheirDeviceLists)
{
    // Both settings go off and then on, so a device that already had the wanted value cannot hide
    // a broadcast that missed it. The two flags are checked separately, as each has its own
    // broadcast.
    manager_.SetWindowActive(false);
    manager_.SetLightControl(false);
    for (CZelvaronUSBDevice* device : Devices()) {
        EXPECT_EQ(device->IsPreviewEnabled(), 0);
        EXPECT_EQ(device->IsHostLightingEnabled(), 0);
    }
    manager_.SetWindowActive(true);
    manager_.SetLightControl(true);
    for (CZelvaronUSBDevice* device : Devices()) {
        EXPECT_EQ(device->IsPreviewEnabled(), 1);
        EXPECT_EQ(device->IsHostLightingEnabled(), 1);
    }
}

TEST_F(SelectorTest, RemovingAPageRenumbersTheLaterEntries)
{
    const int count = Container(L"device_select_layout")->GetCount();
    // Read before the removal, because the entry's own numbers change with it. With mouse,
    // keyboard and pad at 0, 1 and 2, taking the keyboard away moves the pad from 2 to 1 in all
    // three containers.
    const int padPage = PadEntry()->GetTabIndex();
    const int padPower = PadEntry()->GetPowerTabIndex();
    manager_.DestroyKeyboardPage(kKeyboardCable, 0);
    EXPECT_TRUE(manager_.Keyboards().empty());
    EXPECT_EQ(Container(L"device_select_layout")->GetCount(), count - 1);
    EXPECT_EQ(Container(L"device_power_switch")->GetCount(), count - 1);
    EXPECT_EQ(Container(L"device_switch")->GetCount(), count - 1);
    EXPECT_EQ(IndexOf(Pad()), padIndex_ - 1);
    EXPECT_EQ(PadEntry()->GetTabIndex(), padPage - 1);
    EXPECT_EQ(PadEntry()->GetPowerTabIndex(), padPower - 1);
    EXPECT_EQ(static_cast<int>(manager_.PowerPanels().size()), count - 1);
}

TEST_F(SelectorTest, PagesAreTakenDownWhileAnEntryIsCurrent)
{
    manager_.ShowDeviceOption(keyboardIndex_, true, true);
    manager_.ShowDeviceOption(padIndex_, true, false);
    // Taken down with a selection in place, so the manager must not go on to a page already
    // destroyed. TearDown calls this once more, which must be harmless with nothing left.
    manager_.DestroyAllDevicePages();
    EXPECT_EQ(Container(L"device_select_layout")->GetCount(), 0);
    EXPECT_EQ(Container(L"device_switch")->GetCount(), 0);
    EXPECT_TRUE(manager_.Keyboards().empty());
    EXPECT_TRUE(manager_.MousePads().empty());
    EXPECT_TRUE(OverlayShown());
}

// The device area as the skin has it, built for a manager.
class DeviceAreaSkin : public ::testing::Test {
protected:
    // Builds the area from the skin's own file and not from the test data, and stops there: no
    // windows, slots or pages are needed to look at the controls.
    void SetUp() override
    {
        testsupport::UseSourceSkin();
        manager.SetDevicePaintManager(&paint);
        area = CDialogBuilder().Create(L"XML/DeviceArea.xml", nullptr, &manager, &paint, nullptr);
        ASSERT_NE(area, nullptr);
        paint.AttachDialog(area);
    }

    CPaintManagerUI paint;
    CDeviceManager manager;
    CControlUI* area = nullptr;
};

TEST_F(DeviceAreaSkin, HoldsEveryControlTheManagerFinds)
{
    for (const wchar_t* name : {L"device_select_layout", L"device_switch", L"device_power_switch", L"No_device_Link",
                                L"device_select_prev", L"device_select_next"}) {
        EXPECT_NE(paint.FindControl(name), nullptr);
    }
    // The type matters as well as the name, because these two are used as tab layouts to switch
    // pages and power panels.
    EXPECT_NE(dynamic_cast<CTabLayoutUI*>(paint.FindControl(L"device_switch")), nullptr);
    EXPECT_NE(dynamic_cast<CTabLayoutUI*>(paint.FindControl(L"device_power_switch")), nullptr);
}

// The arrows beside the devices are small framed squares, the size of the caption's own buttons,
// centred in the strip's height like them, not strips as high as the row.
TEST_F(DeviceAreaSkin, TheSelectorsArrowsAreFramedSquaresCentredInTheStrip)
{
    // Controls have no useful positions until the area is laid out, so it is given a size before
    // any are read.
    area->SetPos(RECT{0, 0, 1000, 600});
    for (const wchar_t* name : {L"device_select_prev", L"device_select_next"}) {
        SCOPED_TRACE(win::WideToUtf8(name));
        CControlUI* arrow = paint.FindControl(name);
        ASSERT_NE(arrow, nullptr);
        const RECT rc = arrow->GetPos();
        const RECT strip = arrow->GetParent()->GetPos();
        EXPECT_EQ(rc.right - rc.left, 28);
        EXPECT_EQ(rc.bottom - rc.top, 28);
        // One pixel of difference is allowed because an odd remainder cannot be halved: a strip 61
        // high leaves 33 around a 28 high arrow, which gives 16 and 17.
        EXPECT_LE(std::abs((rc.top - strip.top) - (strip.bottom - rc.bottom)), 1)
            << "centred in the strip " << strip.top << "-" << strip.bottom << ": " << rc.top << "-" << rc.bottom;
        EXPECT_GT(arrow->GetBorderSize(), 0) << "framed";
    }
}

// A skin without one of the named controls.
struct MissingControl {
    const wchar_t* name;
    bool pagesBuilt;
};

class MissingControlTest : public DeviceManagerTest, public ::testing::WithParamInterface<MissingControl> {
protected:
    void SetUp() override
    {
        std::wstring xml = TestSkinText();
        // The attribute name and both quotes are part of the search, so a control whose name
        // merely contains this one is not matched.
        const std::wstring name = std::wstring(L"name=\"") + GetParam().name + L"\"";
        const std::size_t at = xml.find(name);
        ASSERT_NE(at, std::wstring::npos);
        // The control stays in the layout under another name, so what changes is that a search for
        // it finds nothing.
        xml.replace(at, name.size(), L"name=\"renamed\"");
        // Start is called in place of the base SetUp, which would load the unchanged file.
        Start(xml);
    }
};

TEST_P(MissingControlTest, BuildsNoPageWithoutItsContainersAndNeverCrashes)
{
    const bool built = GetParam().pagesBuilt;
    EXPECT_EQ(manager_.Keyboards().empty(), !built);
    EXPECT_EQ(manager_.PowerPanels().empty(), !built);
    for (const wchar_t* name : {L"device_select_layout", L"device_switch", L"device_power_switch"}) {
        // The renamed container is not found and is skipped; the other two must have stayed empty,
        // so that no page is left half built.
        if (CContainerUI* container = Container(name); container != nullptr) {
            EXPECT_EQ(container->GetCount() > 0, built);
        }
    }
    if (!built) {
        // A page asked for directly must be refused too, with 0 as the answer.
        EXPECT_EQ(manager_.CreateKeyboardPage(kKeyboardCable, 0), 0);
    }

    Plug(sim::Link::Cable);
    EXPECT_EQ(manager_.GetCurrentDevice() != nullptr, built);
    if (built) {
        EXPECT_EQ(Keyboard()->CommandChannel().IsOpen(), 1);
    }
    // These calls have no results to check in a skin without pages; they only have to return.
    manager_.SelectNextDevice();
    manager_.SelectPrevDevice();
    manager_.UpdateCurrentSelection();
    manager_.OnPairedDeviceChanged(kTabRowKeyboard, 1);
    Unplug(sim::Link::Cable);
    // With pages built there is a current device even when no entry is shown, whereas a search for
    // a connected entry fails in both cases.
    EXPECT_EQ(manager_.GetCurrentDevice() != nullptr, built);
    int first = -1;
    int count = 0;
    EXPECT_FALSE(manager_.GetFirstConnectedOption(first, count));
}

// The three containers are needed to build a page. The overlay is not, so without it the pages
// exist and the keyboard still opens.
INSTANTIATE_TEST_SUITE_P(Skin, MissingControlTest,
                         ::testing::Values(MissingControl{L"device_select_layout", false},
                                           MissingControl{L"device_switch", false},
                                           MissingControl{L"device_power_switch", false},
                                           MissingControl{L"No_device_Link", true}));

// Device pages may name the program's small controls by their skin tags.
TEST(DeviceManagerControls, SmallControlTagsComeFromThePanels)
{
    TestManager manager;
    for (const wchar_t* tag : {L"CircleProgress", L"HandImgButton", L"AudioRecord", L"HandImgSelectButton",
                               L"RedioMacroButton", L"ComboEditContainerElement"}) {
        // The caller owns the control it gets back, so it is held here and freed on each turn.
        std::unique_ptr<CControlUI> control(manager.CreateControl(tag));
        ASSERT_NE(control, nullptr) << tag;
        EXPECT_STREQ(control->GetClass(), tag) << tag;
    }
    // An unknown tag gives null instead of some default control.
    EXPECT_EQ(manager.CreateControl(L"NoSuchTag"), nullptr);
}

}  // namespace
