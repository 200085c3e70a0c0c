// Showing a key assignment as the key-assignment panel's function choice and controls.
#include "panels/KeySetControlUI.h"

#include <string>

#include "panels/KeyTables.h"

namespace {

// Finds the first row with both parameters, or -1. The function type is not compared, so the
// caller must pick the table that belongs to the code's type.
template <typename Table>
int RowWithParams(const Table& table, const KeyAssignCode& code) {
    for (std::size_t row = 0; row < table.size(); ++row)
        if (table[row].Param1 == code.Param1 && table[row].Param2 == code.Param2)
            return static_cast<int>(row);
    return -1;
}

// The first DeviceKeyTable row from `first` on that is a plain key with this usage.
int KeyRowOfUsage(uint8_t usage, std::size_t first) {
    for (std::size_t row = first; row < DeviceKeyTable.size(); ++row)
        if (DeviceKeyTable[row].FunctionType == 0x20 && DeviceKeyTable[row].Param1 == 0 &&
            DeviceKeyTable[row].Param2 == usage)
            return static_cast<int>(row);
    return -1;
}

// Param2 of a 0x70 code selects a mode row only below this number; a 0x71 code takes
// kMacroRepeatRow instead.
constexpr int kPlayModes = 4;

}  // namespace

// The controls are filled first, because that step also decides which function the code belongs
// to. A type without a case there, or a function without a row in the function list, hides the
// panel.
void CKeySetControlUI::ShowKeyCode(const KeyAssignCode& code) {
    const int function = ShowFunctionControls(code);
    const int row = function >= 0 ? FindFunctionRow(function) : -1;
    if (row < 0) {
        ShowPanel(false);
        return;
    }
    ShowPanel(true);
    SelectFunctionRow(row);
    ShowVirtualKeyboard(function == kFunctionKeyboard);
    SelectFunctionPage(function);
}

int CKeySetControlUI::ShowFunctionControls(const KeyAssignCode& code) {
    // Tested before the type, so a code equal to the default shows as the default function
    // whatever its type, and the controls of the other functions are left alone.
    if (KeyAssignCode::IsSameAssignment(code, m_record.Default))
        return kFunctionDefault;
    switch (code.FunctionType) {
    case 0x10:
        SelectMouseKeyRow(RowWithParams(MouseKeyCodeTable, code));
        return kFunctionMouse;
    case 0x11:
        // Undoes the packing of BuildFunction: Param1 0x35 shows delay 3 and speed 5, and Param2
        // 0x85 shows row 1 and count 5.
        SetSwingDelayText(std::to_wstring(code.Param1 >> 4));
        SetSwingSpeedText(std::to_wstring(code.Param1 & 0x0F));
        SelectSwingRow((code.Param2 & 0x80) != 0 ? 1 : 0);
        SetSwingCountText(std::to_wstring((code.Param2 & 0x80) != 0 ? code.Param2 & 0x7F : code.Param2));
        return kFunctionSwing;
    case 0x12:
        SetWheelDelayText(std::to_wstring(code.Param1 >> 4));
        SetWheelSpeedText(std::to_wstring(code.Param1 & 0x0F));
        SelectWheelRow((code.Param2 & 0x80) != 0 ? 1 : 0);
        // Row 1 holds 128 less the count in its low seven bits: 0xFD has 125 there and shows 3.
        SetWheelCountText(std::to_wstring((code.Param2 & 0x80) != 0 ? 128 - (code.Param2 & 0x7F) : code.Param2));
        return kFunctionWheel;
    case 0x13:
        SelectDpiRow(RowWithParams(DpiKeyCodeTable, code));
        return kFunctionDpi;
    case 0x14:
        SetFireIntervalText(std::to_wstring(code.Param1));
        SetFireCountText(std::to_wstring(code.Param2));
        return kFunctionFire;
    case 0x20:
        // The answer may be the combination function, as some 0x20 codes belong to that list.
        return ShowKeyboardKey(code);
    case 0x30:
        SelectMediaRow(RowWithParams(MediaKeyCodeTable, code));
        return kFunctionMedia;
    case 0x40:
        SelectSystemRow(RowWithParams(SystemKeyCodeTable, code));
        return kFunctionSystem;
    case 0x70:
    case 0x71:
        return ShowMacro(code);
    case 0x72:
        SelectGunKeyRow(code.Param1);
        return kFunctionGunKey;
    case 0xB0:
        SelectComboKeyRow(-1);
        return kFunctionCombination;
    default:
        return -1;
    }
}

// Param1 decides how a 0x20 code is shown: 0 is a plain key, 0x10 a row of the combination list,
// and another value up to 128 a modifier with a key.
int CKeySetControlUI::ShowKeyboardKey(const KeyAssignCode& code) {
    if (code.Param1 == 0) {
        const int row = KeyRowOfUsage(code.Param2, 0);
        if (row >= 0) {
            SelectComboKeyCheck(0);
            // The key texts run parallel to DeviceKeyTable from kDeviceKeyTextIdBase on, so one
            // row number serves both tables.
            SetKeyboardKeyText(KeyTextIdTable[kDeviceKeyTextIdBase + row]);
        } else {
            SelectComboKeyCheck(-1);
            SetKeyboardKeyText(L"");
            // A usage with no row in DeviceKeyTable is dropped from the current assignment as well
            // as from the edit. The type stays 0x20 with both parameters 0, so a later build does
            // not carry on a key the panel cannot name.
            m_record.Current = code;
            m_record.Current.Param1 = 0;
            m_record.Current.Param2 = 0;
        }
        return kFunctionKeyboard;
    }
    if (code.Param1 == 0x10) {
        SelectComboKeyRow(RowWithParams(ComboKeyCodeTable, code));
        return kFunctionCombination;
    }
    if (code.Param1 > 128)
        return kFunctionKeyboard;
    // Stays 0, the option without a modifier, when none of the first eight rows matches.
    int option = 0;
    for (int r = 0; r < 8; ++r)
        if (DeviceKeyTable[r].FunctionType == 0x20 && DeviceKeyTable[r].Param1 == code.Param1 &&
            DeviceKeyTable[r].Param2 == 0) {
            // Folds eight rows onto options 1 to 4, so that rows r and r + 4 give the same one: r
            // = 0 gives 1 + 0, r = 3 gives 4 + 0, r = 4 gives 0 + 1 and r = 7 gives 3 + 1.
            option = (r + 1) % 5 + (r + 1) / 5;
            break;
        }
    SelectComboKeyCheck(option);
    // The search for the key begins after the eight rows tried for the modifier.
    const int row = KeyRowOfUsage(code.Param2, 8);
    if (row >= 0)
        SetKeyboardKeyText(KeyTextIdTable[kDeviceKeyTextIdBase + row]);
    return kFunctionKeyboard;
}

int CKeySetControlUI::ShowMacro(const KeyAssignCode& code) {
    // Param1 counts from 0, so with three macros 2 is the last one known. An index past the end
    // selects no macro and no play mode; a repeat code still shows its count and the repeat row,
    // but not the cycle layout.
    const bool known = code.Param1 < GetMacroCount();
    const bool repeat = code.FunctionType == 0x71;
    SelectMacroRow(known ? code.Param1 : -1);
    if (repeat) {
        SetMacroCycleText(std::to_wstring(code.Param2));
        SelectMacroModeRow(kMacroRepeatRow);
    } else {
        SelectMacroModeRow(known && code.Param2 < kPlayModes ? code.Param2 : -1);
    }
    ShowMacroCycleLayout(repeat && known);
    return kFunctionMacro;
}
