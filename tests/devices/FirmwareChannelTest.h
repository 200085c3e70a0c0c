#pragma once
// A firmware model on the virtual bus with a command channel opened on its vendor interface,
// the common ground of the device models' and the device pages' tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DevicePath.h"
#include "devicelink/HidDevice.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "sim/DeviceFirmware.h"

// Path of collection `collection` on interface 1 of the plugged device, or empty.
inline std::wstring FindVirtualPath(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t collection) {
    CHidDevice enumerator;
    if (!enumerator.EnumDevices())
        return {};
    for (const wchar_t* path = enumerator.NextDevicePath(); path != nullptr; path = enumerator.NextDevicePath())
        if (ParseVid(path) == vendorId && ParsePid(path) == productId && ParseInterface(path) == 1 &&
            ParseCollection(path) == collection)
            return path;
    return {};
}

// A firmware model ready to plug on a fresh virtual bus, on the fake clock in auto-advance mode.
template <class Firmware>
class VirtualFirmwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.SetAutoAdvance(true);
        win::InstallClock(&clock);
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
        firmware = std::make_shared<Firmware>();
    }
    void TearDown() override {
        firmware.reset();
        hid::TheVirtualBus().Reset();
        win::InstallClock(nullptr);
    }

    win::FakeClock clock;
    std::shared_ptr<Firmware> firmware;
};

template <class Firmware>
class FirmwareChannelTest : public VirtualFirmwareTest<Firmware> {
protected:
    void TearDown() override {
        channel.reset();
        VirtualFirmwareTest<Firmware>::TearDown();
    }

    // Plugs the model on the link and opens the channel on its command collection.
    void Open(sim::Link link) {
        ASSERT_TRUE(this->firmware->Plug(link));
        const bool receiver = link == sim::Link::Receiver;
        const std::wstring path = FindVirtualPath(
            Firmware::kVendorId, receiver ? Firmware::kReceiverProductId : Firmware::kCableProductId, 4);
        ASSERT_FALSE(path.empty());
        std::lock_guard<CDeviceChannel::Lock> guard(channel->TransportLock());
        CHidDevice& device = receiver ? channel->ReceiverInterface() : channel->CableInterface();
        ASSERT_EQ(device.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
        channel->SetOpen(1);
        channel->SetConnectionType(receiver ? kConnectionReceiver : 1);
    }

    std::unique_ptr<CDeviceChannel> channel = std::make_unique<CDeviceChannel>();
};
