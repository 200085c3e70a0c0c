#pragma once
// Factory code of the key at each of the keyboard's 170 key positions; a key is found on the
// device by looking for this code in the device's key table.
#include <array>
#include <cstdint>

struct KeyFactoryCode {
    uint8_t FunctionType;
    uint8_t Param1;
    uint8_t Param2;
    friend bool operator==(const KeyFactoryCode&, const KeyFactoryCode&) = default;
};

inline constexpr int kKeyboardPositionCount = 170;
extern const std::array<KeyFactoryCode, kKeyboardPositionCount> KeyboardPositionCodeTable;
