/*
 * Tests the keyboard model itself through the device channel, without a page, so that page tests
 * can rely on it. Opening a link comes first; the tests then read the factory contents, write
 * memory and look at the model, or send key events and read them as input reports. The last test
 * plugs in cable and receiver together and shows that both reach the same memory.
 */
#include "sim/KeyboardFirmware.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devicelink/DeviceChannel.h"
#include "sim/VirtualDevices.h"
#include "tests/devices/FirmwareChannelTest.h"

namespace {

// The collection picks one interface of the product: in these tests 3 delivers consumer codes and
// 4 takes commands.
std::wstring FindPath(uint16_t productId, uint16_t collection) {
    return FindVirtualPath(sim::KeyboardFirmware::kVendorId, productId, collection);
}

class KeyboardModel : public FirmwareChannelTest<sim::KeyboardFirmware> {
protected:
    // Another name for the base's pointer, which still owns the model jointly.
    std::shared_ptr<sim::KeyboardFirmware>& keyboard = firmware;
};

TEST_F(KeyboardModel, InfoBlockNamesItsPositionsAndMacroMemory) {
    Open(sim::Link::Cable);
    uint8_t info[34] = {};
    ASSERT_EQ(channel->ReadInfoBlock(info), kChannelDone);
    EXPECT_EQ(info[5], sim::KeyboardFirmware::kPositions);
    EXPECT_EQ(info[6], sim::KeyboardFirmware::kMacroPages);
    // Not linked yet; the page sets this byte on a connection.
    EXPECT_EQ(info[7], 0);
}

TEST_F(KeyboardModel, KeyTableHoldsTheFactoryCodesInterleaved) {
    Open(sim::Link::Receiver);
    // The channel has to know the table's size before it reads: 3 * 126 = 378 bytes.
    ASSERT_TRUE(channel->SetBlockSize(3 * sim::KeyboardFirmware::kPositions));
    uint8_t table[512] = {};
    ASSERT_EQ(channel->ReadKeyTable(table), kChannelDone);
    // Position 0: the first key (Esc), position 1: key 63 (Caps Lock), position 2: key 1 (F1).
    EXPECT_EQ(table[2], 0x29);
    EXPECT_EQ(table[5], 0x39);
    EXPECT_EQ(table[8], 0x3A);
    uint8_t positions[512] = {};
    ASSERT_EQ(channel->ReadKeyPositions(positions), kChannelDone);
    // The frame places run backwards: 125 for position 0, down to 0 for position 125.
    EXPECT_EQ(positions[0], sim::KeyboardFirmware::kPositions - 1);
    EXPECT_EQ(positions[125], 0);
}

TEST_F(KeyboardModel, KeepsRecordsFramesAndHostLighting) {
    Open(sim::Link::Cable);
    uint8_t record[34];
    for (int i = 0; i < 34; ++i)
        record[i] = static_cast<uint8_t>(i + 1);
    // Offset 66 is the start of record 2, since records begin every 33 bytes.
    ASSERT_EQ(channel->WriteProfileMemory(record, 34, 66), kChannelDone);
    EXPECT_EQ(keyboard->ProfileRecord(2), std::vector<uint8_t>(record, record + 34));
    uint8_t frame[378] = {};
    frame[30] = 254;
    ASSERT_EQ(channel->WriteLightFrame(frame, 378), kChannelDone);
    // The same frame again: the count must rise with each frame received, even if no light
    // changes.
    ASSERT_EQ(channel->WriteLightFrame(frame, 378), kChannelDone);
    EXPECT_EQ(keyboard->LightFrameCount(), 2);
    EXPECT_EQ(keyboard->LightFrame()[30], 254);
    ASSERT_EQ(channel->CmdHostLighting(), kChannelDone);
    EXPECT_TRUE(keyboard->HostLighting());
}

TEST_F(KeyboardModel, ReportsConsumerCodes) {
    ASSERT_TRUE(keyboard->Plug(sim::Link::Cable));
    CHidDevice consumer;
    ASSERT_EQ(consumer.Open(FindPath(sim::KeyboardFirmware::kCableProductId, 3).c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    // Gives the first usage of the next report, 0 for a report without one, and -1 when no report
    // arrives within the time limit. These values keep a missing report apart from an empty one.
    auto readCode = [&]() -> int {
        std::vector<BYTE> report(consumer.GetInputReportLength());
        DWORD bytes = 0;
        if (!consumer.Read(report.data(), static_cast<DWORD>(report.size()), &bytes, 1000))
            return -1;
        CHidDevice::UnpackReport(report.data(), static_cast<USHORT>(bytes), HidP_Input, consumer.GetInputData(),
                                 consumer.GetInputDataCount(), consumer.GetPreparsedData());
        const auto& usages = consumer.GetInputData()[0].ButtonData.Usages;
        return usages.empty() ? 0 : usages[0];
    };
    ASSERT_TRUE(keyboard->SendKeyEvent(0x25, true));
    // A pressed key is reported as 0x500 plus its matrix position.
    EXPECT_EQ(readCode(), 0x525);
    ASSERT_TRUE(keyboard->SendProfileSwitch(3, 5));
    // The arguments share the low byte: 5 in the upper digit, 3 in the lower.
    EXPECT_EQ(readCode(), 0x1153);
    ASSERT_TRUE(keyboard->SendDeviceReset());
    EXPECT_EQ(readCode(), 0x402);
}

// Sets up clock and bus by hand, because the fixture above opens one link and this test needs two
// at once.
TEST(KeyboardModels, CableAndReceiverAreOneKeyboard) {
    win::FakeClock clock;
    clock.SetAutoAdvance(true);
    win::InstallClock(&clock);
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    // Models can be plugged in by name only after they are registered.
    sim::RegisterVirtualDevices();
    std::string error;
    ASSERT_TRUE(hid::TheVirtualBus().PlugModels({"keyboard", "keyboard-receiver"}, &error)) << error;
    EXPECT_FALSE(FindPath(sim::KeyboardFirmware::kCableProductId, 4).empty());
    EXPECT_FALSE(FindPath(sim::KeyboardFirmware::kReceiverProductId, 4).empty());
    {
        // The channels live in a scope of their own, so they are closed before the bus is reset
        // and the clock removed.
        CDeviceChannel cable;
        CDeviceChannel receiver;
        ASSERT_EQ(cable.CableInterface().Open(FindPath(sim::KeyboardFirmware::kCableProductId, 4).c_str(), TRUE,
                                              TRUE, TRUE, FALSE),
                  1);
        cable.SetOpen(1);
        cable.SetConnectionType(1);
        ASSERT_EQ(receiver.ReceiverInterface().Open(FindPath(sim::KeyboardFirmware::kReceiverProductId, 4).c_str(),
                                                    TRUE, TRUE, TRUE, FALSE),
                  1);
        receiver.SetOpen(1);
        receiver.SetConnectionType(kConnectionReceiver);
        uint8_t mark = 0x5A;
        // Written through one channel and read through the other, the byte shows that both models
        // share one memory.
        ASSERT_EQ(cable.WriteProfileMemory(&mark, 1, 0), kChannelDone);
        uint8_t read = 0;
        ASSERT_EQ(receiver.ReadProfileMemory(&read, 1, 0), kChannelDone);
        EXPECT_EQ(read, 0x5A);
    }
    hid::TheVirtualBus().Reset();
    // The installed clock is a local object and must be taken out before it goes out of scope.
    win::InstallClock(nullptr);
}

}  // namespace
