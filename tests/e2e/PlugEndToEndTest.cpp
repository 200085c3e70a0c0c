// End to end: virtual devices plugged and unplugged while the program runs, with the run-time plug
// control another process uses (sela-send --virtual), and while the machine sleeps, told by
// logind's sleep signal on a private system bus.
#include <systemd/sd-bus.h>

#include <cstdlib>
#include <string>

#include "panels/LightControlUI.h"
#include "sim/PlugControl.h"
#include "sim/VirtualDevices.h"
#include "tests/e2e/EndToEndFixture.h"
#include "tests/support/PrivateBus.h"

namespace {

// Drives a running program from outside: separate processes plug and unplug named firmware, a bus
// peer emits the sleep signal, and each test pumps the program until its slots, tabs and command
// channels agree. SetUp prepares in a fixed order: bus name, program, firmware names, plug
// commands. The tests wait after each step, because a sleep, wake or replug that overtakes an
// earlier change would test a different case. A second fixture fills the virtual bus before it
// starts the program and checks which page comes first.
class PlugEndToEndTest : public e2etest::EndToEndFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, so without a bus the program is not started by this
        // fixture.
        if (!bus.Running())
            GTEST_SKIP() << bus.Failure();
        // The name is taken before the program starts, so a signal match on this sender has an
        // owner from the beginning.
        logind.Call([](sd_bus* b) { sd_bus_request_name(b, "org.freedesktop.login1", 0); });
        ASSERT_NO_FATAL_FAILURE(EndToEndFixture::SetUp());
        // A skip inside the base SetUp returns from that function alone and is no fatal failure,
        // so the line above lets it pass and it has to be asked for here.
        if (IsSkipped())
            return;
        // The fixture's own firmware, controlled by name as the registered models are.
        sim::RememberFirmware("keyboard", keyboard, sim::Link::Cable);
        // Both links lead to the same firmware object. Taking the keyboard or the mouse away
        // completely therefore needs both of its names unplugged.
        sim::RememberFirmware("keyboard-receiver", keyboard, sim::Link::Receiver);
        sim::RememberFirmware("mouse", mouse, sim::Link::Cable);
        sim::RememberFirmware("mouse-receiver", mouse, sim::Link::Receiver);
        sim::RememberFirmware("mousepad", pad, sim::Link::Cable);
        sim::RememberFirmware("headset", headset, sim::Link::Cable);
        ASSERT_TRUE(sim::AcceptPlugCommands());
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    }

    // Another process plugs or unplugs the named virtual devices, one command each.
    void Control(const char* action, std::initializer_list<const char*> names)
    {
        // std::system blocks until the command has ended and pumps nothing meanwhile, so callers
        // pump afterwards to see the effect. A failed command returns from this helper alone;
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        for (const char* name : names) {
            const std::string line = std::string("'") + SELA_SEND_PATH + "' --virtual " + action + " " + name;
            ASSERT_EQ(std::system(line.c_str()), 0) << line;
        }
    }
    // logind's PrepareForSleep: true before the machine sleeps, false once it is awake again.
    void Sleep(bool sleeping)
    {
        // sd-bus reads a "b" argument as an int, hence 1 or 0 in place of a bool.
        logind.Call([&](sd_bus* b) {
            sd_bus_emit_signal(b, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                               sleeping ? 1 : 0);
        });
        // The gate is the opposite of the sleep: Sleep(true) returns once the gate is closed,
        // Sleep(false) once it is open. Without this wait the next plug command could run in the
        // old state.
        ASSERT_TRUE(e2etest::PumpUntil([&] { return window->IsPowerGateOpen() != sleeping; }))
            << (sleeping ? "the program never saw the sleep" : "the program never saw the wake");
    }
    // The discovery has seen every interface of the firmware go, or come, on this link.
    bool SlotsPresent(int kind, bool present) const
    {
        // One slot of the kind in the wrong state is enough for false. A kind that has no slot at
        // all gives true for either value of present.
        for (int slot = 0; slot < window->GetSlotCount(); ++slot)
            if (window->GetSlot(slot).Kind == kind && (window->GetSlot(slot).Present != 0) != present)
                return false;
        return true;
    }
    // A visible tab is not enough: the command channel must be open too, or a change made on the
    // page would have no way to the device.
    bool Shown(const CZelvaronUSBDevice* device) const
    {
        return device->GetOptionItem() != nullptr && device->GetOptionItem()->IsShown() &&
               const_cast<CZelvaronUSBDevice*>(device)->CommandChannel().IsOpen() != 0;
    }

    // Declared before logind, which is built on it, so that the peer is destroyed first.
    testsupport::PrivateBus bus;
    testsupport::BusPeer logind{bus};
};

TEST_F(PlugEndToEndTest, FourDevicesPluggedDuringASleepAreOnTheirTabsAfterTheWake)
{
    ASSERT_NO_FATAL_FAILURE(Control("unplug", {"keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "mousepad", "headset"}));
    // The tabs must be empty before the gate closes; otherwise a late removal could be mixed up
    // with what the wake does.
    ASSERT_TRUE(e2etest::PumpUntil([&] { return ShownOptions().empty(); })) << "every tab goes with its device";
    ASSERT_NO_FATAL_FAILURE(Sleep(true));
    ASSERT_NO_FATAL_FAILURE(Control("plug", {"keyboard", "mouse", "mousepad", "headset"}));
    ASSERT_TRUE(e2etest::PumpUntil([&] {
        return SlotsPresent(kKindKeyboard, true) && SlotsPresent(kKindMouse, true) &&
               SlotsPresent(kKindMousePad, true) && SlotsPresent(kKindHeadset, true);
    })) << "the devices were found while the machine slept";
    // The discovery told of their arrival while the gate kept it out: the resync at the wake
    // gives them their tabs.
    ASSERT_NO_FATAL_FAILURE(Sleep(false));
    // The size is compared first because all_of is true for an empty list.
    EXPECT_TRUE(e2etest::PumpUntil([&] {
        const std::vector<CDeviceOptionUI*> shown = ShownOptions();
        return shown.size() == 4 && std::all_of(shown.begin(), shown.end(), Attached);
    })) << ShownOptions().size() << " of 4 devices on their tabs";
}

TEST_F(PlugEndToEndTest, ADeviceUnpluggedDuringASleepIsGoneAndOnePluggedAgainAnswersALightChange)
{
    // These pointers are kept across the unplug: the test expects the same device object to get
    // its tab back.
    CZelvaronUSBDevice* padDevice = window->MousePads().at(0);
    auto* keyboardDevice = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().at(0));
    ASSERT_NE(keyboardDevice, nullptr);
    ASSERT_NO_FATAL_FAILURE(Sleep(true));
    ASSERT_NO_FATAL_FAILURE(Control("unplug", {"mousepad", "keyboard", "keyboard-receiver"}));
    // The absence has to be seen before the keyboard is plugged again. Otherwise the next wait
    // could be met by the slots of the old connection.
    ASSERT_TRUE(e2etest::PumpUntil([&] { return SlotsPresent(kKindMousePad, false) && SlotsPresent(kKindKeyboard, false) &&
                                                SlotsPresent(kKindKeyboardReceiver, false); }));
    ASSERT_NO_FATAL_FAILURE(Control("plug", {"keyboard"}));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return SlotsPresent(kKindKeyboard, true); }));
    ASSERT_NO_FATAL_FAILURE(Sleep(false));
    EXPECT_TRUE(e2etest::PumpUntil([&] { return !padDevice->GetOptionItem()->IsShown(); })) << "the pad is still listed";
    // Read once without pumping: the channel has to be closed by the time the tab is hidden.
    EXPECT_EQ(padDevice->CommandChannel().IsOpen(), 0);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return Shown(keyboardDevice); }));

    CPaintManagerUI* pm = window->GetPaintManager();
    Click(pm->FindSubControlByName(keyboardDevice->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == keyboardDevice; }));
    Click(pm->FindSubControlByName(keyboardDevice->GetProfilePanel(), L"deng_Op_tab"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return keyboardDevice->GetFunctionPanel() == 1; }));
    auto* modes =
        dynamic_cast<CComboUI*>(pm->FindSubControlByName(keyboardDevice->GetLightPanel(), L"light_combo_modeSelect"));
    constexpr int kStatic = 6;
    // If the mode were already 6, the record could match without any change having reached the
    // keyboard.
    ASSERT_NE(keyboardDevice->GetLightInfo().SelectItem, kStatic);
    keyboard->ClearReceived();
    ChooseComboRow(modes, kStatic);
    // The value is read from the firmware's own record, so it proves arrival at the device and not
    // just a changed combo box.
    EXPECT_TRUE(e2etest::PumpUntil([&] { return keyboard->ProfileRecord(0).at(1) == kStatic; }))
        << "the keyboard plugged again never got the light change (" << keyboard->ReceivedPackets().size()
        << " packets reached it)";
}

TEST_F(PlugEndToEndTest, ADevicePluggedWhileTheWindowIsOpenGetsItsTabUntilItIsUnplugged)
{
    CZelvaronUSBDevice* padDevice = window->MousePads().at(0);
    ASSERT_NO_FATAL_FAILURE(Control("unplug", {"mousepad"}));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return !padDevice->GetOptionItem()->IsShown(); }));
    ASSERT_EQ(ShownOptions().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Control("plug", {"mousepad"}));
    EXPECT_TRUE(e2etest::PumpUntil([&] { return Shown(padDevice); })) << "the pad plugged again has no tab";
    // An exact count: the pad returns to the three others without leaving a second tab behind.
    EXPECT_EQ(ShownOptions().size(), 4u);
    ASSERT_NO_FATAL_FAILURE(Control("unplug", {"mousepad"}));
    EXPECT_TRUE(e2etest::PumpUntil([&] { return !padDevice->GetOptionItem()->IsShown(); })) << "its tab stays";
    EXPECT_EQ(padDevice->CommandChannel().IsOpen(), 0);
}

// Every virtual device plugged at once, as SELA_HID=virtual plugs them: they come in the device
// table's order, so the page the program shows first is the keyboard's.
class AllVirtualDevicesEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // Set in the constructor because SetUp runs after it. The test calls StartProgram itself, once
    // the devices are on the bus.
    AllVirtualDevicesEndToEndTest() { programInProcess = false; }
};

TEST_F(AllVirtualDevicesEndToEndTest, TheFirstPageShownIsTheKeyboards)
{
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    sim::RegisterVirtualDevices(MemoryFolder());
    std::string error;
    // The empty list names no model and plugs them all. This comes before StartProgram, so the
    // program meets the full set when it starts.
    ASSERT_TRUE(hid::TheVirtualBus().PlugModels({}, &error)) << error;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    // The current device can still be null after the start, and the next line dereferences it.
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() != nullptr; }));
    EXPECT_EQ(window->GetCurrentDevice()->GetDeviceKind(), kKindKeyboard);
}

}  // namespace
