#pragma once
// A device page wired to its firmware model over the virtual bus, on the fake clock in
// auto-advance mode, with the waits the page tests share.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/win/Clock.h"
#include "platform/win/Tick.h"
#include "platform/win/Window.h"
#include "sim/DeviceFirmware.h"
#include "tests/devices/FirmwareChannelTest.h"
#include "tests/support/DevicePage.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/HangDeadline.h"

namespace devicetest {

// Moves the fake clock on by a millisecond at a time, handling the UI thread's messages, until
// the condition holds; false once the wait is taken for hung (a loaded machine is slow to
// switch threads).
template <typename Condition>
bool PumpUntil(win::FakeClock& clock, Condition condition) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        clock.Advance(1ms);
        win::PumpPendingMessages();
        std::this_thread::yield();
    }
    return true;
}

// Moves the fake clock on a tick step at a time until the condition holds; false once the
// wait is taken for hung.
inline bool WaitUntil(win::FakeClock& clock, const std::function<bool()>& condition) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        clock.Advance(win::kTickStep);
        win::PumpPendingMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

inline int Count(const std::vector<uint8_t>& commands, uint8_t command) {
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

// The page opens on the cable's command row; a device with a receiver attaches on its own row.
template <class Device, class Firmware, int TabRow, int CableCommandRow, int ReceiverCommandRow = CableCommandRow>
class DevicePageTest : public VirtualFirmwareTest<Firmware> {
protected:
    void SetUp() override {
        VirtualFirmwareTest<Firmware>::SetUp();
        page = std::make_unique<testsupport::DevicePage>(TabRow, CableCommandRow);
        ASSERT_TRUE(page->IsBuilt());
        device = page->template DeviceAs<Device>();
    }
    void TearDown() override {
        page.reset();
        VirtualFirmwareTest<Firmware>::TearDown();
    }

    void PlugCable() {
        ASSERT_TRUE(this->firmware->Plug(sim::Link::Cable));
        ASSERT_TRUE(page->AttachCommand(CableCommandRow, false));
    }
    void PlugReceiver() {
        ASSERT_TRUE(this->firmware->Plug(sim::Link::Receiver));
        ASSERT_TRUE(page->AttachCommand(ReceiverCommandRow, true));
    }
    void Connect() {
        device->OnDeviceConnected();
        this->firmware->ClearReceived();
    }
    std::vector<uint8_t> Commands() const {
        std::vector<uint8_t> commands;
        for (const auto& received : this->firmware->ReceivedPackets())
            commands.push_back(received.packet.Command());
        return commands;
    }
    CDuiString UserFile(const wchar_t* name) const { return device->GetUserDataDir() + name; }

    testsupport::ScopedUserFolders folders;
    std::unique_ptr<testsupport::DevicePage> page;
    Device* device = nullptr;
};

}  // namespace devicetest
