/*
 * Checks how a command is laid out in a fixed-size packet and how its checksum is formed. Request
 * fills in the fields and the data and stores the sum, which the tests compare with hand-worked
 * values and with a fresh computation. A packet changed by hand needs StoreChecksum afterwards for
 * the two to agree again.
 */
#include "devicelink/ChannelPacket.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(ChannelPacket, BareCommandSumsToItsCode)
{
    const ChannelPacket packet = ChannelPacket::Request(0x01, 0, 0, nullptr);
    EXPECT_EQ(packet.bytes[0], 4);
    EXPECT_EQ(packet.bytes[1], 0x01);
    EXPECT_EQ(packet.bytes[2], 0x00);
    EXPECT_EQ(packet.Command(), 0x01);
    // Byte 3 holds the command, and the only other non-zero bytes are the report id and the low
    // byte of the sum.
    for (std::size_t i = 4; i < ChannelPacket::kSize; ++i)
        EXPECT_EQ(packet.bytes[i], 0) << "byte " << i;
}

TEST(ChannelPacket, LayoutAndSixteenBitSum)
{
    std::uint8_t data[ChannelPacket::kDataSize];
    std::fill(std::begin(data), std::end(data), 0xFF);
    const ChannelPacket packet = ChannelPacket::Request(0x09, 56, 0x1234, data);
    EXPECT_EQ(packet.DataLength(), 56);
    EXPECT_EQ(packet.bytes[5], 0x34);
    EXPECT_EQ(packet.bytes[6], 0x12);
    EXPECT_EQ(packet.Status(), 0);
    // 9 + 56 + 52 + 18 + 14280 = 14415, or 0x384F, far more than one byte can hold. The offset is
    // added as two separate bytes, not as one number.
    const unsigned expected = 0x09 + 56 + 0x34 + 0x12 + 56 * 0xFF;
    EXPECT_EQ(packet.StoredChecksum(), static_cast<std::uint16_t>(expected));
    EXPECT_EQ(packet.ComputeChecksum(), packet.StoredChecksum());
}

TEST(ChannelPacket, DataBeyondTheLengthStaysZeroAndLengthIsCapped)
{
    std::uint8_t data[100];
    // Each value is its position plus one, so a byte in the packet tells which source byte it came
    // from.
    std::iota(std::begin(data), std::end(data), 1);
    const ChannelPacket shortPacket = ChannelPacket::Request(0x15, 10, 0, data);
    EXPECT_EQ(shortPacket.Data()[9], 10);
    // The source holds 11 here, so a zero shows that copying ended at the given length.
    EXPECT_EQ(shortPacket.Data()[10], 0);

    const ChannelPacket capped = ChannelPacket::Request(0x15, 100, 0, data);
    EXPECT_EQ(capped.DataLength(), ChannelPacket::kDataSize);
    EXPECT_EQ(capped.bytes[ChannelPacket::kSize - 1], ChannelPacket::kDataSize);
}

TEST(ChannelPacket, SumLeavesOutReportIdAndItself)
{
    ChannelPacket packet;
    packet.bytes.fill(0xFF);
    // Of the 64 bytes, the report id and the two bytes of the sum are left out, giving 61 * 255 =
    // 15555, or 0x3CC3, stored low byte first.
    EXPECT_EQ(packet.ComputeChecksum(), 61 * 0xFF);
    packet.StoreChecksum();
    EXPECT_EQ(packet.bytes[1], 0xC3);
    EXPECT_EQ(packet.bytes[2], 0x3C);
    EXPECT_EQ(packet.ComputeChecksum(), 61 * 0xFF);
}

}  // namespace
