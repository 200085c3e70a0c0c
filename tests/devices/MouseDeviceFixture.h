/*
 * Runs a mouse page against a firmware model on the virtual bus, and gives tests ways to wait for
 * a result and inspect it. SetUp must finish before a test plugs a link, and Connect follows the
 * plug. From then on PumpUntil drives fake time and window messages until a condition holds, while
 * Commands and Count show which packets reached the firmware.
 */
#pragma once
// A mouse page wired to a virtual mouse over the bus, on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devices/MouseDefaultKeyTable.h"
#include "devices/ZelvaronMouseDevice.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/Window.h"
#include "profile/JsonFile.h"
#include "sim/MouseFirmware.h"
#include "tests/support/DevicePage.h"
#include "tests/support/TestEnvironment.h"

namespace mousetest {

// HidInterfaceTable rows of the mouse.
inline constexpr int kCableCommandRow = 4;
inline constexpr int kCableConsumerRow = 5;
inline constexpr int kReceiverCommandRow = 6;
inline constexpr int kReceiverConsumerRow = 7;

// Where the virtual mouse lists each key's factory code.
inline constexpr int kKeyPositions[kMouseKeyCount] = {1, 0, 2, 5, 4, 6, 7, 9, 10, 11, 12};

// Moves the fake clock on by a millisecond at a time, handling the UI thread's messages, until
// the condition holds; false after five seconds of real time.
template <typename Condition>
bool PumpUntil(win::FakeClock& clock, Condition condition) {
    using namespace std::chrono_literals;
    // Measured on the real clock, because the loop itself moves the fake one and could not tell a
    // hang by it.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Tested before the first step, so a condition that already holds returns true without moving
    // the clock.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        clock.Advance(1ms);
        win::PumpPendingMessages();
        // Gives other threads a chance to run between steps; fake time would otherwise race ahead
        // of their work.
        std::this_thread::yield();
    }
    return true;
}

inline int Count(const std::vector<uint8_t>& commands, uint8_t command) {
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

class MousePage : public ::testing::Test {
protected:
    void SetUp() override {
        clock.SetAutoAdvance(true);
        win::InstallClock(&clock);
        hid::UseVirtualBackend();
        // Clears what an earlier test left on the shared bus, before this test's model and page
        // come up.
        hid::TheVirtualBus().Reset();
        firmware = std::make_shared<sim::MouseFirmware>();
        page = std::make_unique<testsupport::DevicePage>(kTabRowMouse, kCableCommandRow);
        ASSERT_TRUE(page->IsBuilt());
        mouse = page->DeviceAs<CZelvaronMouseDevice>();
    }
    void TearDown() override {
        // The page is destroyed before the model and the bus it talks to, and `mouse` must not be
        // used afterwards.
        page.reset();
        firmware.reset();
        hid::TheVirtualBus().Reset();
        win::InstallClock(nullptr);
    }

    void PlugCable() {
        // The model has to be on the bus before the page attaches. A failed assertion here leaves
        // just this helper, and the test body goes on.
        ASSERT_TRUE(firmware->Plug(sim::Link::Cable));
        ASSERT_TRUE(page->AttachCommand(kCableCommandRow, false));
    }
    void PlugReceiver() {
        ASSERT_TRUE(firmware->Plug(sim::Link::Receiver));
        // The page was built on the cable's row 4, so the receiver's row 6 is named here, with the
        // flag true where the cable passes false.
        ASSERT_TRUE(page->AttachCommand(kReceiverCommandRow, true));
    }
    void Connect() {
        mouse->OnDeviceConnected();
        firmware->ClearReceived();
    }
    std::vector<uint8_t> Commands() const {
        std::vector<uint8_t> commands;
        for (const auto& received : firmware->ReceivedPackets())
            commands.push_back(received.packet.Command());
        return commands;
    }
    // Searches below the mouse control, so a control of the same name elsewhere in the window is
    // not picked up.
    CControlUI* Find(const wchar_t* name) { return page->Manager().FindSubControlByName(mouse, name); }
    CDuiString UserFile(const wchar_t* name) const { return mouse->GetUserDataDir() + name; }

    testsupport::ScopedUserFolders folders;
    win::FakeClock clock;
    std::shared_ptr<sim::MouseFirmware> firmware;
    std::unique_ptr<testsupport::DevicePage> page;
    // Borrowed from `page`, which owns the control; null until SetUp has built the page.
    CZelvaronMouseDevice* mouse = nullptr;
};

}  // namespace mousetest
