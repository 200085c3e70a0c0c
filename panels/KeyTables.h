#pragma once
// The constant key tables: every function a key can be given, in the order the key-assignment
// lists show them, and the language text ids that name them.
#include <array>
#include <cstdint>

#include "platform/dui/DuiString.h"
#include "profile/KeyAssignCode.h"

extern const std::array<KeyAssignCode, 5> MouseKeyCodeTable;
extern const std::array<KeyAssignCode, 3> DpiKeyCodeTable;
extern const std::array<KeyAssignCode, 3> SystemKeyCodeTable;
extern const std::array<KeyAssignCode, 18> MediaKeyCodeTable;
extern const std::array<KeyAssignCode, 11> ComboKeyCodeTable;
extern const std::array<KeyAssignCode, 15> FunctionKeyCodeTable;
// Key id = the key's Windows virtual-key code (0xFF where it has none).
extern const std::array<KeyAssignCode, 142> DeviceKeyTable;

// Entry 60 + r names DeviceKeyTable row r.
inline constexpr int kDeviceKeyTextIdBase = 60;
extern const std::array<const wchar_t*, 203> KeyTextIdTable;

// What the low-level keyboard hook reports for DeviceKeyTable rows 0-112.
struct ScanCodeEntry {
    uint16_t VirtualKey;
    uint8_t ScanCode;
    uint8_t Extended;
};
extern const std::array<ScanCodeEntry, 113> ScanCodeTable;
// The first row with the hooked key's scan code and extended flag, -1 when none has them.
int FindScanCodeRow(unsigned scanCode, bool extended);
