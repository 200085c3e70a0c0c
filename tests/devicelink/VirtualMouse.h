#pragma once
// A wireless mouse's firmware on the virtual bus, with the fake clock running the time-outs, and
// helpers that find and open its interfaces the way the device manager does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devicelink/DeviceChannel.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "sim/DeviceFirmware.h"
#include "sim/ReportDescriptors.h"

namespace devicelinktest {

inline constexpr std::uint16_t kVendor = 0x320F;
inline constexpr std::uint16_t kMouseCable = 0x50EF;
inline constexpr std::uint16_t kMouseReceiver = 0x221D;

// The first enumerated path of the product that contains the marker, such as L"&col04".
std::wstring FindPath(std::uint16_t productId, const wchar_t* marker);

inline std::shared_ptr<sim::DeviceFirmware> MakeMouseFirmware()
{
    sim::FirmwareConfig config;
    config.cable = sim::VendorDevice(kVendor, kMouseCable, 0x0102, true);
    config.receiver = sim::VendorDevice(kVendor, kMouseReceiver, 0x0201, true);
    return std::make_shared<sim::DeviceFirmware>(config);
}

class VirtualMouseTest : public testing::Test {
protected:
    void SetUp() override
    {
        clock_.SetAutoAdvance(true);
        win::InstallClock(&clock_);
        // The test's thread counts among the clock's threads from its first wait: without one
        // here, the bus thread of a delayed reply would be the only one and jump the clock to it
        // before the test even reads.
        win::WaitForCondition([] { return true; }, std::nullopt);
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
        firmware_ = MakeMouseFirmware();
        ASSERT_TRUE(firmware_->Plug(sim::Link::Cable));
        ASSERT_TRUE(firmware_->Plug(sim::Link::Receiver));
    }
    void TearDown() override
    {
        hid::TheVirtualBus().Reset();
        win::InstallClock(nullptr);
    }

    // Opens the command interface of one link on the channel, as the device manager does.
    void OpenChannel(CDeviceChannel& channel, sim::Link link)
    {
        const bool receiver = link == sim::Link::Receiver;
        const std::wstring path = FindPath(receiver ? kMouseReceiver : kMouseCable, L"&col04");
        std::lock_guard<CDeviceChannel::Lock> guard(channel.TransportLock());
        CHidDevice& device = receiver ? channel.ReceiverInterface() : channel.CableInterface();
        ASSERT_EQ(device.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
        channel.SetOpen(1);
        channel.SetConnectionType(receiver ? kConnectionReceiver : 1);
    }

    std::chrono::milliseconds Elapsed(std::chrono::nanoseconds since) const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Monotonic() - since);
    }

    win::FakeClock clock_;
    std::shared_ptr<sim::DeviceFirmware> firmware_;
};

}  // namespace devicelinktest
