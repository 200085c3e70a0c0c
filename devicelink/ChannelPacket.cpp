/*
 * Builds request packets and computes their check sum; Request fills in every other field first,
 * because the sum covers bytes 3 to 63 and a later change would make it stale.
 */
#include "devicelink/ChannelPacket.h"

#include <algorithm>
#include <cstring>

ChannelPacket ChannelPacket::Request(std::uint8_t command, std::size_t length, std::uint16_t offset,
                                     const std::uint8_t* data)
{
    ChannelPacket packet;
    const std::size_t carried = std::min(length, kDataSize);
    packet.bytes[0] = kReportId;
    packet.bytes[3] = command;
    packet.bytes[4] = static_cast<std::uint8_t>(carried);
    packet.bytes[5] = static_cast<std::uint8_t>(offset & 0xFF);
    packet.bytes[6] = static_cast<std::uint8_t>(offset >> 8);
    if (data != nullptr && carried > 0)
        std::memcpy(packet.Data(), data, carried);
    packet.StoreChecksum();
    return packet;
}

std::uint16_t ChannelPacket::ComputeChecksum() const
{
    unsigned sum = 0;
    for (std::size_t i = 3; i < kSize; ++i)
        sum += bytes[i];
    // Nothing is lost here: 61 bytes of 255 add up to 15555. Command 0x10 with length 2, offset 0
    // and data 1, 2 gives 0x15.
    return static_cast<std::uint16_t>(sum);
}

void ChannelPacket::StoreChecksum()
{
    const std::uint16_t sum = ComputeChecksum();
    bytes[1] = static_cast<std::uint8_t>(sum & 0xFF);
    bytes[2] = static_cast<std::uint8_t>(sum >> 8);
}
