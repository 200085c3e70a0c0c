/*
 * Builds command packets and computes the byte sum that protects them.
 */
#include "sim/Packet.h"

#include <algorithm>

namespace sim {

uint16_t Packet::Checksum() const { return static_cast<uint16_t>(bytes[1] | bytes[2] << 8); }

uint16_t Packet::ComputeChecksum() const {
    uint16_t sum = 0;
    // Starts after the report id and the sum itself. The 61 bytes add up to at most 15555, so 16
    // bits never overflow.
    for (size_t i = 3; i < kPacketSize; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
    return sum;
}

void Packet::Seal() {
    const uint16_t sum = ComputeChecksum();
    bytes[1] = static_cast<uint8_t>(sum & 0xFF);
    bytes[2] = static_cast<uint8_t>(sum >> 8);
}

Packet Packet::Request(uint8_t command, uint8_t length, uint16_t offset, const uint8_t* data) {
    Packet packet;
    packet.bytes[0] = kCommandReportId;
    packet.bytes[3] = command;
    packet.bytes[4] = length;
    packet.bytes[5] = static_cast<uint8_t>(offset & 0xFF);
    packet.bytes[6] = static_cast<uint8_t>(offset >> 8);
    // At most 56 bytes are copied, though byte 4 keeps the length as given. Sealing must follow
    // every write from byte 3 on.
    if (data) std::copy(data, data + std::min<size_t>(length, kPacketData), packet.Data());
    packet.Seal();
    return packet;
}

}  // namespace sim
