#pragma once
// The 64-byte request and reply of the device command protocol (report id 4).
//   0 report id | 1-2 check sum of bytes 3-63, low byte first | 3 command | 4 data length
//   5-6 offset, low byte first | 7 status (0 in a request) | 8-63 data
#include <array>
#include <cstddef>
#include <cstdint>

struct ChannelPacket {
    static constexpr std::size_t kSize = 64;
    static constexpr std::size_t kDataOffset = 8;
    static constexpr std::size_t kDataSize = kSize - kDataOffset;
    static constexpr std::uint8_t kReportId = 4;
    static constexpr std::uint8_t kStatusError = 0xFF;
    static constexpr std::uint8_t kStatusRejected = 0xFE;

    std::array<std::uint8_t, kSize> bytes{};

    // A request with the check sum in place; data (which may be null) fills the data area up to
    // length bytes, at most kDataSize, the rest stays 0.
    static ChannelPacket Request(std::uint8_t command, std::size_t length, std::uint16_t offset,
                                 const std::uint8_t* data);

    std::uint8_t Command() const { return bytes[3]; }
    std::uint8_t DataLength() const { return bytes[4]; }
    std::uint16_t Offset() const { return static_cast<std::uint16_t>(bytes[5] | (bytes[6] << 8)); }
    std::uint8_t Status() const { return bytes[7]; }
    std::uint16_t StoredChecksum() const { return static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)); }
    const std::uint8_t* Data() const { return bytes.data() + kDataOffset; }
    std::uint8_t* Data() { return bytes.data() + kDataOffset; }

    // The sum of bytes 3 to 63 as unsigned bytes, kept to 16 bits.
    std::uint16_t ComputeChecksum() const;
    void StoreChecksum();
};
