#pragma once
// The 34-byte block of command 0x03 that describes a device's capacities (written back with 0x04).
// Bytes not named here are kept as read.
#include <array>
#include <cstddef>
#include <cstdint>

struct DeviceInfoBlock {
    static constexpr std::size_t kSize = 34;
    std::array<std::uint8_t, kSize> bytes{};

    // Key/LED positions N: a key table, a cable light frame and a key-colour bank are 3N bytes.
    std::uint8_t PositionCount() const { return bytes[5]; }
    // Macro memory in 128-byte pages.
    std::uint8_t MacroPages() const { return bytes[6]; }
    // Keyboard link state: 0 and 1 mean linked.
    std::uint8_t LinkState() const { return bytes[7]; }
    void SetLinkState(std::uint8_t state) { bytes[7] = state; }
    std::uint16_t ModelId() const { return Word(9); }
    std::uint8_t DpiStep() const { return bytes[11]; }
    std::uint16_t HighestDpiCode() const { return Word(12); }
    std::uint16_t LowestDpi() const { return Word(14); }

private:
    std::uint16_t Word(std::size_t at) const { return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
};
