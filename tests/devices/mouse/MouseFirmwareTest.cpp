/*
 * Drives the simulated mouse through a device channel and through raw HID reads, and checks both
 * what the host gets back and which packets the mouse received. The channel tests open one link,
 * write or read through it and compare the result with the model's own memory. Consumer reports
 * are read from separately opened HID interfaces, and the last test sets up clock, bus and devices
 * by hand to show that cable and receiver reach the same memory.
 */
#include "sim/MouseFirmware.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "devicelink/DeviceChannel.h"
#include "sim/VirtualDevices.h"
#include "tests/devices/FirmwareChannelTest.h"

namespace {

std::wstring FindPath(uint16_t productId, uint16_t collection) {
    return FindVirtualPath(sim::MouseFirmware::kVendorId, productId, collection);
}

class MouseModel : public FirmwareChannelTest<sim::MouseFirmware> {
protected:
    std::shared_ptr<sim::MouseFirmware>& mouse = firmware;

    // Counts over the whole received list, so a test that wants the packets of one step has to
    // clear the list first.
    int CountReceived(uint8_t command) const {
        int count = 0;
        for (const auto& received : mouse->ReceivedPackets())
            count += received.packet.Command() == command ? 1 : 0;
        return count;
    }
};

TEST_F(MouseModel, InfoBlockNamesSensorAndDpiScale) {
    Open(sim::Link::Cable);
    uint8_t info[34] = {};
    ASSERT_EQ(channel->ReadInfoBlock(info), kChannelDone);
    EXPECT_EQ(info[5], sim::MouseFirmware::kPositions);
    EXPECT_EQ(info[6], sim::MouseFirmware::kMacroPages);
    // 16-bit fields of the block lie low byte first; the shift binds tighter than the or.
    EXPECT_EQ(info[9] | info[10] << 8, 0x3325);
    EXPECT_EQ(info[11], 100);
    EXPECT_EQ(info[12] | info[13] << 8, sim::MouseFirmware::kHighestDpiCode);
    EXPECT_EQ(info[14] | info[15] << 8, 100);
    // The block is read a second time on the same open channel, so the new sensor values must show
    // without a reconnect.
    mouse->SetSensor(0x3389, 50, 520, 50);
    ASSERT_EQ(channel->ReadInfoBlock(info), kChannelDone);
    EXPECT_EQ(info[9] | info[10] << 8, 0x3389);
    EXPECT_EQ(info[11], 50);
    EXPECT_EQ(info[12] | info[13] << 8, 520);
    EXPECT_EQ(info[14] | info[15] << 8, 50);
}

TEST_F(MouseModel, KeyTableHoldsTheFactoryCodesOutOfKeyOrder) {
    Open(sim::Link::Receiver);
    // Each position takes three bytes, so the block size is set to the whole table before it is
    // read.
    ASSERT_TRUE(channel->SetBlockSize(3 * sim::MouseFirmware::kPositions));
    uint8_t table[512] = {};
    ASSERT_EQ(channel->ReadKeyTable(table), kChannelDone);
    // Position 0: the right button, position 1: the left button, position 12: fire.
    EXPECT_EQ(std::vector<uint8_t>(table, table + 6), (std::vector<uint8_t>{0x10, 0x02, 0, 0x10, 0x01, 0}));
    EXPECT_EQ(std::vector<uint8_t>(table + 36, table + 39), (std::vector<uint8_t>{0x14, 0x78, 0x02}));
}

// 56 data bytes a packet on the cable, fewer through the receiver.
TEST_F(MouseModel, RecordsLieEvery128BytesAndTravelInChunksOfTheLink) {
    for (auto [link, packets] : {std::pair{sim::Link::Cable, 2}, std::pair{sim::Link::Receiver, 3}}) {
        SCOPED_TRACE(link == sim::Link::Cable ? "cable" : "receiver");
        // Each link starts on a new channel, so no open state of the cable run carries over into
        // the receiver run.
        channel = std::make_unique<CDeviceChannel>();
        Open(link);
        // Cleared after opening, so that packets sent while opening do not enter the counts.
        mouse->ClearReceived();
        std::vector<uint8_t> record(sim::MouseFirmware::kRecordSize);
        std::iota(record.begin(), record.end(), uint8_t{1});
        // Records start 128 bytes apart, so address 256 is the start of record 2, which the model
        // is then asked for directly.
        ASSERT_EQ(channel->WriteProfileMemory(record.data(), sim::MouseFirmware::kRecordSize, 2 * 128), kChannelDone);
        EXPECT_EQ(CountReceived(0x06), packets);
        EXPECT_EQ(mouse->ProfileRecord(2), record);
        std::vector<uint8_t> read(sim::MouseFirmware::kRecordSize);
        ASSERT_EQ(channel->ReadProfileMemory(read.data(), sim::MouseFirmware::kRecordSize, 2 * 128), kChannelDone);
        EXPECT_EQ(CountReceived(0x05), packets);
        EXPECT_EQ(read, record);
        // Leaves just one link plugged in on the next pass.
        mouse->Unplug(link);
    }
}

TEST_F(MouseModel, FactoryRecordsSelectProfileZeroWithFiveStages) {
    EXPECT_EQ(mouse->CurrentProfile(), 0);
    for (int profile = 0; profile < sim::MouseFirmware::kProfiles; ++profile) {
        const auto record = mouse->ProfileRecord(profile);
        EXPECT_EQ(record[0], profile);
        // Stages are nine bytes apart from byte 14 on: 14, 23, 32, 41 and 50.
        for (int stage = 0; stage < 5; ++stage)
            EXPECT_EQ(record[14 + 9 * stage], 1) << "stage " << stage;
        EXPECT_LE(record[12], 4);
        EXPECT_LE(record[11], 4);
    }
}

TEST_F(MouseModel, ReceiverGatesOnItsLinkAndReportsPower) {
    Open(sim::Link::Receiver);
    EXPECT_TRUE(channel->QueryLink());
    uint8_t power[6] = {};
    ASSERT_EQ(channel->ReadPowerStatus(power, 6, 0), kChannelDone);
    EXPECT_EQ(power[0], 75);
    mouse->SetLinkUp(false);
    EXPECT_FALSE(channel->QueryLink());
    // The filler differs from the expected 0, so the final check shows that the read really stored
    // a byte.
    uint8_t selector = 0xEE;
    EXPECT_NE(channel->ReadProfileMemory(&selector, 1, 0), kChannelDone);
    // The same channel works again once the link is back; it is not reopened.
    mouse->SetLinkUp(true);
    ASSERT_EQ(channel->ReadProfileMemory(&selector, 1, 0), kChannelDone);
    EXPECT_EQ(selector, 0);
}

TEST_F(MouseModel, ShootAndMacroImagesAreKept) {
    Open(sim::Link::Cable);
    std::vector<uint8_t> image(120);
    std::iota(image.begin(), image.end(), uint8_t{3});
    ASSERT_EQ(channel->WriteShootImage(image.data(), static_cast<int>(image.size())), kChannelDone);
    EXPECT_EQ(mouse->ShootImage(image.size()), image);
    // At 56 data bytes a packet, 120 bytes need two full packets and a third with the last 8.
    EXPECT_EQ(CountReceived(0x17), 3);
}

// Waits up to 1000 ms for one input report and returns its first pressed usage, -1 when no report
// came, or 0 for a report with nothing pressed.
int ReadCode(CHidDevice& consumer) {
    std::vector<BYTE> report(consumer.GetInputReportLength());
    DWORD bytes = 0;
    if (!consumer.Read(report.data(), static_cast<DWORD>(report.size()), &bytes, 1000))
        return -1;
    // Unpacking fills the consumer's own input data, so it has to come before the usages are read.
    CHidDevice::UnpackReport(report.data(), static_cast<USHORT>(bytes), HidP_Input, consumer.GetInputData(),
                             consumer.GetInputDataCount(), consumer.GetPreparsedData());
    const auto& usages = consumer.GetInputData()[0].ButtonData.Usages;
    return usages.empty() ? 0 : usages[0];
}

TEST_F(MouseModel, ReportsConsumerCodesOnTheLinkInUse) {
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    ASSERT_TRUE(mouse->Plug(sim::Link::Receiver));
    CHidDevice cable;
    CHidDevice receiver;
    ASSERT_EQ(cable.Open(FindPath(sim::MouseFirmware::kCableProductId, 3).c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    ASSERT_EQ(receiver.Open(FindPath(sim::MouseFirmware::kReceiverProductId, 3).c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    // With both links plugged in, the report goes out on the cable; the receiver takes over only
    // after the cable is unplugged.
    ASSERT_TRUE(mouse->SendClick());
    EXPECT_EQ(ReadCode(cable), 0x403);
    ASSERT_TRUE(mouse->SendProfileSwitch(5, 2));
    // The last two hex digits carry the arguments, 2 and then 5; the call with 3 alone gives
    // 0x1003.
    EXPECT_EQ(ReadCode(cable), 0x1125);
    mouse->Unplug(sim::Link::Cable);
    ASSERT_TRUE(mouse->SendProfileSwitch(3));
    EXPECT_EQ(ReadCode(receiver), 0x1003);
    ASSERT_TRUE(mouse->SendSettingsChanged());
    EXPECT_EQ(ReadCode(receiver), 0x401);
    // Only the receiver is left here, so with its radio link down there is no way out and the send
    // reports failure.
    mouse->SetLinkUp(false);
    EXPECT_FALSE(mouse->SendDeviceReset());
}

TEST(MouseModels, CableAndReceiverAreOneMouse) {
    win::FakeClock clock;
    clock.SetAutoAdvance(true);
    win::InstallClock(&clock);
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    sim::RegisterVirtualDevices();
    std::string error;
    ASSERT_TRUE(hid::TheVirtualBus().PlugModels({"mouse", "mouse-receiver"}, &error)) << error;
    {
        // The inner scope closes both channels before the bus is reset and the clock taken out.
        CDeviceChannel cable;
        CDeviceChannel receiver;
        ASSERT_EQ(cable.CableInterface().Open(FindPath(sim::MouseFirmware::kCableProductId, 4).c_str(), TRUE, TRUE,
                                              TRUE, FALSE),
                  1);
        // The interface was opened directly, so the channel's open flag and connection type are
        // set by hand.
        cable.SetOpen(1);
        cable.SetConnectionType(1);
        ASSERT_EQ(receiver.ReceiverInterface().Open(FindPath(sim::MouseFirmware::kReceiverProductId, 4).c_str(), TRUE,
                                                    TRUE, TRUE, FALSE),
                  1);
        receiver.SetOpen(1);
        receiver.SetConnectionType(kConnectionReceiver);
        // The byte goes in over the cable and comes back through the receiver, which works only if
        // both share one memory.
        uint8_t mark = 2;
        ASSERT_EQ(cable.WriteProfileMemory(&mark, 1, 0), kChannelDone);
        uint8_t read = 0;
        ASSERT_EQ(receiver.ReadProfileMemory(&read, 1, 0), kChannelDone);
        EXPECT_EQ(read, 2);
    }
    hid::TheVirtualBus().Reset();
    // The clock is a local object, so it is uninstalled before it goes out of scope.
    win::InstallClock(nullptr);
}

}  // namespace
