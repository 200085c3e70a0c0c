#include "devicelink/HidDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "tests/devicelink/VirtualMouse.h"

namespace {

using namespace std::chrono_literals;
using devicelinktest::FindPath;
using devicelinktest::VirtualMouseTest;

TEST(HidDeviceEnumeration, EmptyBusListsNothing)
{
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    CHidDevice device;
    EXPECT_TRUE(device.EnumDevices());
    EXPECT_EQ(device.NextDevicePath(), nullptr);
}

TEST(HidDeviceEnumeration, ListsEveryPathOnceBeyondEachGrowth)
{
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    constexpr int kDevices = 8;   // five interfaces each: 40 paths
    for (int i = 0; i < kDevices; ++i) {
        sim::FirmwareConfig config;
        config.cable = sim::VendorDevice(0x320F, static_cast<std::uint16_t>(0x1000 + i), 1, false);
        ASSERT_TRUE(std::make_shared<sim::DeviceFirmware>(config)->Plug(sim::Link::Cable));
    }
    CHidDevice device;
    ASSERT_TRUE(device.EnumDevices());
    std::set<std::wstring> seen;
    int count = 0;
    for (const wchar_t* path = device.NextDevicePath(); path != nullptr; path = device.NextDevicePath()) {
        seen.insert(path);
        ++count;
    }
    EXPECT_EQ(count, kDevices * 5);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(count));

    hid::TheVirtualBus().FailNextEnumeration();
    EXPECT_FALSE(device.EnumDevices());
    EXPECT_EQ(device.NextDevicePath(), nullptr);
    hid::TheVirtualBus().Reset();
}

class HidDeviceTest : public VirtualMouseTest {
protected:
    std::wstring vendorPath_;
    void SetUp() override
    {
        VirtualMouseTest::SetUp();
        vendorPath_ = FindPath(devicelinktest::kMouseCable, L"&col04");
        ASSERT_FALSE(vendorPath_.empty());
    }
};

TEST_F(HidDeviceTest, OpenDescribesTheCollection)
{
    CHidDevice device;
    ASSERT_EQ(device.Open(vendorPath_.c_str(), TRUE, FALSE, TRUE, FALSE), 1);
    EXPECT_EQ(device.GetVendorId(), 0x320F);
    EXPECT_EQ(device.GetProductId(), devicelinktest::kMouseCable);
    EXPECT_EQ(device.GetVersionNumber(), 0x0102);
    EXPECT_EQ(device.GetUsagePage(), 0xFF1C);
    EXPECT_EQ(device.GetUsage(), 0x92);
    EXPECT_EQ(device.GetInputReportLength(), 64);
    EXPECT_EQ(device.GetInterfaceNumber(), 1u);
    EXPECT_EQ(device.GetCollectionNumber(), 4u);

    const std::wstring bootPath = FindPath(devicelinktest::kMouseCable, L"&mi_00");
    ASSERT_EQ(device.Open(bootPath.c_str(), TRUE, FALSE, TRUE, FALSE), 1);
    EXPECT_EQ(device.GetCollectionNumber(), 0u);
    EXPECT_EQ(device.GetInterfaceNumber(), 0u);
    device.Close();
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(HidDeviceTest, OverlongPathIsRefusedWithoutClosing)
{
    CHidDevice device;
    ASSERT_EQ(device.Open(vendorPath_.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    const std::wstring overlong = vendorPath_ + std::wstring(260, L'x');
    EXPECT_EQ(device.Open(overlong.c_str(), TRUE, TRUE, TRUE, FALSE), 0);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(std::wstring(device.GetDevicePath()), vendorPath_);
    EXPECT_EQ(device.Open(L"hid#vid_320f&pid_50ef&mi_01&col09#gone", TRUE, TRUE, TRUE, FALSE), 0);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(HidDeviceTest, ReadTimesOutThenWorks)
{
    CHidDevice device;
    ASSERT_EQ(device.Open(vendorPath_.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    std::uint8_t buffer[64] = {};
    DWORD count = 99;
    const auto started = clock_.Monotonic();
    EXPECT_FALSE(device.Read(buffer, sizeof(buffer), &count, 1000));
    EXPECT_EQ(count, 0u);
    EXPECT_GE(Elapsed(started), 1000ms);

    const sim::Packet request = sim::Packet::Request(0x01);
    ASSERT_TRUE(device.Write(request.bytes.data(), 64, &count, 1000));
    EXPECT_EQ(count, 64u);
    ASSERT_TRUE(device.Read(buffer, sizeof(buffer), &count, 1000));
    EXPECT_EQ(count, 64u);
    EXPECT_EQ(buffer[3], 0x01);
}

TEST_F(HidDeviceTest, ClosedDeviceFailsAtOnce)
{
    CHidDevice device;
    std::uint8_t buffer[64] = {};
    DWORD count = 5;
    EXPECT_FALSE(device.Read(buffer, 64, &count, INFINITE));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(device.Write(buffer, 64, nullptr, INFINITE));
}

TEST_F(HidDeviceTest, AbortBeforeAReadMakesItReturnAtOnce)
{
    CHidDevice device;
    ASSERT_EQ(device.Open(vendorPath_.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    device.Abort();
    std::uint8_t buffer[64] = {};
    EXPECT_FALSE(device.Read(buffer, 64, nullptr, INFINITE));
}

TEST_F(HidDeviceTest, ConsumerReportUnpacksToItsCode)
{
    const std::wstring consumerPath = FindPath(devicelinktest::kMouseCable, L"&col03");
    CHidDevice device;
    ASSERT_EQ(device.Open(consumerPath.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    ASSERT_TRUE(firmware_->SendConsumerCode(0x401));
    DWORD count = 0;
    ASSERT_TRUE(device.Read(device.GetInputReport(), device.GetInputReportLength(), &count, 1000));
    ASSERT_TRUE(CHidDevice::UnpackReport(device.GetInputReport(), static_cast<USHORT>(count), HidP_Input,
                                         device.GetInputData(), device.GetInputDataCount(),
                                         device.GetPreparsedData()));
    const HidData* button = nullptr;
    for (ULONG i = 0; i < device.GetInputDataCount(); ++i)
        if (device.GetInputData()[i].IsButtonData && device.GetInputData()[i].UsagePage == 0x0C)
            button = &device.GetInputData()[i];
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsDataSet);
    EXPECT_EQ(button->ButtonData.Usages[0], 0x401);
    if (button->ButtonData.Usages.size() > 1) {
        EXPECT_EQ(button->ButtonData.Usages[1], 0);
    }
}

// Breaking off a blocked read from another thread, by closing or through the abort.
class HidDeviceBlockedRead : public testing::TestWithParam<bool> {};

TEST_P(HidDeviceBlockedRead, EndsWithNothing)
{
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    auto firmware = devicelinktest::MakeMouseFirmware();
    ASSERT_TRUE(firmware->Plug(sim::Link::Cable));
    CHidDevice device;
    const std::wstring path = FindPath(devicelinktest::kMouseCable, L"&col03");
    ASSERT_EQ(device.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE), 1);

    std::atomic<int> result{-1};
    std::atomic<bool> started{false};
    HANDLE reader = win::StartThread([&] {
        std::uint8_t buffer[64];
        started = true;
        result = device.Read(buffer, device.GetInputReportLength(), nullptr, INFINITE);
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(20ms);   // let the read block
    if (GetParam())
        device.Close();
    else
        device.Abort();
    ASSERT_EQ(WaitForSingleObject(reader, 5000), WAIT_OBJECT_0);
    CloseHandle(reader);
    EXPECT_EQ(result.load(), 0);
    hid::TheVirtualBus().Reset();
}

INSTANTIATE_TEST_SUITE_P(ByCloseOrAbort, HidDeviceBlockedRead, testing::Bool());

}  // namespace
