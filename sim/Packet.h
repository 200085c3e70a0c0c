#pragma once
// The 64-byte packet of the command protocol, request and reply alike: report id 4, a 16-bit
// byte sum of bytes 3-63 (low byte first) in bytes 1-2, the command in byte 3, the data length
// in byte 4, the memory offset in bytes 5-6 (low byte first), the status in byte 7, data from 8.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

constexpr size_t kPacketSize = 64;
constexpr size_t kPacketData = 56;
constexpr uint8_t kCommandReportId = 4;
constexpr uint8_t kStatusOk = 0x01;
constexpr uint8_t kStatusError = 0xFF;
constexpr uint8_t kStatusRefused = 0xFE;
constexpr uint8_t kLinkAnswer = 0xAA;   // the receiver's command byte when the device behind it did not answer

struct Packet {
    std::array<uint8_t, kPacketSize> bytes{};

    uint8_t Command() const { return bytes[3]; }
    uint8_t Length() const { return bytes[4]; }
    uint16_t Offset() const { return static_cast<uint16_t>(bytes[5] | bytes[6] << 8); }
    uint8_t Status() const { return bytes[7]; }
    const uint8_t* Data() const { return bytes.data() + 8; }
    uint8_t* Data() { return bytes.data() + 8; }

    uint16_t Checksum() const;   // as carried in bytes 1-2
    uint16_t ComputeChecksum() const;
    bool ChecksumValid() const { return Checksum() == ComputeChecksum(); }
    void Seal();   // computes and stores the checksum

    static Packet Request(uint8_t command, uint8_t length = 0, uint16_t offset = 0, const uint8_t* data = nullptr);
};

}  // namespace sim
