/*
 * Exercises CHidDevice on the virtual bus: listing paths, opening and describing an interface,
 * reading and writing with time limits, breaking off a read, and unpacking reports into usages.
 * The usual path is to find an interface's path, open it, read a report into a buffer and hand
 * that with the device's preparsed data to UnpackReport, which fills the entries of GetInputData.
 * The bus is shared by the whole process, so tests reset it before plugging anything.
 */
#include "devicelink/HidDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "tests/devicelink/VirtualMouse.h"
#include "tests/platform/hid/Descriptors.h"
#include "tests/support/HangDeadline.h"

namespace {

using namespace std::chrono_literals;
using devicelinktest::FindPath;
using devicelinktest::VirtualMouseTest;

TEST(HidDeviceEnumeration, EmptyBusListsNothing)
{
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    CHidDevice device;
    // Finding nothing is a success; false is kept for a listing that failed.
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
        // Each device gets its own product number, so that no two paths are alike.
        config.cable = sim::VendorDevice(0x320F, static_cast<std::uint16_t>(0x1000 + i), 1, false);
        // The test drops its pointer at once, yet the device stays listed, so the bus must keep it
        // alive.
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
    // The set drops duplicates, so equal sizes mean that no path was given twice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(count));

    hid::TheVirtualBus().FailNextEnumeration();
    EXPECT_FALSE(device.EnumDevices());
    // After a failed listing there is no path to hand out, so a caller's loop simply ends.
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
        // A failed assertion in SetUp keeps the test body from running with an empty path.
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
    // Opening again without a Close moves the object to the new interface. This path has no
    // collection part, so the number must become 0 and not stay at the 4 of the previous one.
    ASSERT_EQ(device.Open(bootPath.c_str(), TRUE, FALSE, TRUE, FALSE), 1);
    EXPECT_EQ(device.GetCollectionNumber(), 0u);
    EXPECT_EQ(device.GetInterfaceNumber(), 0u);
    device.Close();
    // A second Close must do no harm.
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(HidDeviceTest, OverlongPathIsRefusedWithoutClosing)
{
    CHidDevice device;
    ASSERT_EQ(device.Open(vendorPath_.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    const std::wstring overlong = vendorPath_ + std::wstring(260, L'x');
    // The length is checked before anything is closed, so the earlier device stays open and keeps
    // its path.
    EXPECT_EQ(device.Open(overlong.c_str(), TRUE, TRUE, TRUE, FALSE), 0);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(std::wstring(device.GetDevicePath()), vendorPath_);
    // A path of acceptable length that does not exist gets further: the earlier device is closed
    // first, then the opening fails and nothing is open.
    EXPECT_EQ(device.Open(L"hid#vid_320f&pid_50ef&mi_01&col09#gone", TRUE, TRUE, TRUE, FALSE), 0);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(HidDeviceTest, ReadTimesOutThenWorks)
{
    CHidDevice device;
    ASSERT_EQ(device.Open(vendorPath_.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    std::uint8_t buffer[64] = {};
    // A value no read would leave here, so the zero below proves that a timed-out read sets the
    // count.
    DWORD count = 99;
    const auto started = clock_.Monotonic();
    EXPECT_FALSE(device.Read(buffer, sizeof(buffer), &count, 1000));
    EXPECT_EQ(count, 0u);
    EXPECT_GE(Elapsed(started), 1000ms);

    const sim::Packet request = sim::Packet::Request(0x01);
    ASSERT_TRUE(device.Write(request.bytes.data(), 64, &count, 1000));
    EXPECT_EQ(count, 64u);
    // The read that timed out must not swallow this answer. The buffer was all zeros, so the 0x01
    // in byte 3 comes from the device and repeats the number of the request.
    ASSERT_TRUE(device.Read(buffer, sizeof(buffer), &count, 1000));
    EXPECT_EQ(count, 64u);
    EXPECT_EQ(buffer[3], 0x01);
}

TEST_F(HidDeviceTest, ClosedDeviceFailsAtOnce)
{
    CHidDevice device;
    std::uint8_t buffer[64] = {};
    DWORD count = 5;
    // With no time limit, a read that waited on a device never opened would hang for good; it has
    // to fail before waiting.
    EXPECT_FALSE(device.Read(buffer, 64, &count, INFINITE));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(device.Write(buffer, 64, nullptr, INFINITE));
}

TEST_F(HidDeviceTest, AbortBeforeAReadMakesItReturnAtOnce)
{
    CHidDevice device;
    ASSERT_EQ(device.Open(vendorPath_.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    // No read is running yet, so the abort has to be remembered. Otherwise one that comes just
    // before a read begins would be lost, and the read would block for ever.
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
    // The count from the read is passed on as the report's length, and the results go into the
    // device's own input data entries.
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
    // How many usages the list holds depends on the descriptor. Where there is room for more than
    // one, a 0 follows the last pressed usage.
    if (button->ButtonData.Usages.size() > 1) {
        EXPECT_EQ(button->ButtonData.Usages[1], 0);
    }
}

// One interface of the given report descriptor on the bus, answering nothing.
class DescribedInterface : public testing::Test {
protected:
    class Silent final : public hid::VirtualDevice {
        void OnOutputReport(std::uint8_t, const std::uint8_t*, std::size_t, hid::OutputPipe) override {}
    };

    void SetUp() override
    {
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
    }
    void TearDown() override { hid::TheVirtualBus().Reset(); }

    void Open(const std::vector<std::uint8_t>& descriptor)
    {
        std::string error;
        // Plug returns 0 when it refuses a device and leaves the reason in error.
        ASSERT_NE(hid::TheVirtualBus().Plug({0x1234, 0x5678, 1, {{0, descriptor}}}, std::make_shared<Silent>(), &error), 0u)
            << error;
        ASSERT_EQ(device_.Open(FindPath(0x5678, L"hid#").c_str(), TRUE, FALSE, TRUE, FALSE), 1);
    }

    // Returns copies in the order of the device's input data, so it has to be called after
    // UnpackReport to show the new usages.
    std::vector<HidData> Buttons()
    {
        std::vector<HidData> buttons;
        for (ULONG i = 0; i < device_.GetInputDataCount(); ++i)
            if (device_.GetInputData()[i].IsButtonData)
                buttons.push_back(device_.GetInputData()[i]);
        return buttons;
    }

    CHidDevice device_;
};

// Every button entry of an array item of 1000 single usages and 32 fields once asked for the
// page's 32000 usages: 64 MB for this descriptor, gigabytes for a worse one.
TEST_F(DescribedInterface, AButtonEntrysUsageListHoldsNoMoreThanItsRange)
{
    std::string hex = "05 01 09 06 A1 01 05 09";
    for (int usage = 1; usage <= 1000; ++usage) {
        char item[16];
        // The usage is written low byte first: 1000 is 0x3E8 and becomes "0A E8 03".
        std::snprintf(item, sizeof item, " 0A %02X %02X", usage & 0xFF, usage >> 8);
        hex += item;
    }
    hex += " 15 00 26 E7 03 75 10 95 20 81 00 C0";
    Open(hidtest::Hex(hex));
    const std::vector<HidData> buttons = Buttons();
    // Each usage was declared singly, so each gets an entry of its own with a range of one.
    ASSERT_EQ(buttons.size(), 1000u);
    for (const HidData& entry : buttons) {
        EXPECT_EQ(entry.ButtonData.MaxUsageLength, 1u);
        EXPECT_EQ(entry.ButtonData.Usages.size(), 1u);
    }
}

// A key array (0 to 0xFF, six fields) before the modifiers (0xE0 to 0xE7) on the same page: with
// six keys down, the modifiers' short list must still get all three modifiers set.
TEST_F(DescribedInterface, EachButtonEntryGetsItsOwnUsagesFromAPageItShares)
{
    Open(hidtest::Hex("05 01 09 06 A1 01 05 07 19 00 29 FF 15 00 26 FF 00 75 08 95 06 81 00 "
               "19 E0 29 E7 15 00 25 01 75 01 95 08 81 02 C0"));
    // After the leading 00 come the six keys 4 to 9. The last byte, 07, has its three lowest bits
    // set, which are the modifiers 0xE0, 0xE1 and 0xE2.
    const std::vector<std::uint8_t> report = hidtest::Hex("00 04 05 06 07 08 09 07");
    ASSERT_TRUE(CHidDevice::UnpackReport(report.data(), static_cast<USHORT>(report.size()), HidP_Input,
                                         device_.GetInputData(), device_.GetInputDataCount(),
                                         device_.GetPreparsedData()));
    const std::vector<HidData> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1].ButtonData.Usages.size(), 8u);
    // The list has room for the eight modifiers of its range; the three that are set come first
    // and a 0 ends them.
    EXPECT_EQ(std::vector<USAGE>(buttons[1].ButtonData.Usages.begin(), buttons[1].ButtonData.Usages.begin() + 4),
              (std::vector<USAGE>{0xE0, 0xE1, 0xE2, 0}));
    // The key array's range, 0 to 0xFF, takes in the modifiers on the same page, so its list holds
    // the six keys and then the three modifiers.
    EXPECT_EQ(std::vector<USAGE>(buttons[0].ButtonData.Usages.begin(), buttons[0].ButtonData.Usages.begin() + 10),
              (std::vector<USAGE>{4, 5, 6, 7, 8, 9, 0xE0, 0xE1, 0xE2, 0}));
    EXPECT_EQ(buttons[1].Status, HIDP_STATUS_SUCCESS);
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

    // Starts at -1, so that a read that never returned is not mistaken for one that returned
    // FALSE.
    std::atomic<int> result{-1};
    std::atomic<bool> started{false};
    HANDLE reader = win::StartThread([&] {
        std::uint8_t buffer[64];
        started = true;
        result = device.Read(buffer, device.GetInputReportLength(), nullptr, INFINITE);
    });
    while (!started)
        std::this_thread::yield();
    // The flag is raised just before the read is entered, so it does not prove that the read is
    // blocking. Should the read begin later still, it ends the same way, as a closed or aborted
    // device fails at once.
    std::this_thread::sleep_for(20ms);   // let the read block
    if (GetParam())
        device.Close();
    else
        device.Abort();
    // The wait has a limit, so a read that cannot be broken off fails the test instead of hanging
    // it.
    ASSERT_EQ(WaitForSingleObject(reader, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    CloseHandle(reader);
    EXPECT_EQ(result.load(), 0);
    hid::TheVirtualBus().Reset();
}

// Runs the test twice: false aborts the read, true closes the device.
INSTANTIATE_TEST_SUITE_P(ByCloseOrAbort, HidDeviceBlockedRead, testing::Bool());

}  // namespace
