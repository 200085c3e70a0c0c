// Building a key assignment from the key-assignment panel's controls.
#include "panels/KeySetControlUI.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

#include "panels/KeyTables.h"

namespace {

// Ranges of the numbers the code keeps in its bytes.
constexpr int kMinFireInterval = 10;
constexpr int kMaxByte = 255;
constexpr int kMinCount = 1;
// Swing and wheel counts leave the top bit of Param2 to mark row 1 of their choice, so they stop
// at 127.
constexpr int kMaxSevenBitCount = 127;
// Delay and speed share Param1 with four bits each.
constexpr int kMaxNibble = 15;

// The modifier bit of each modifier option: none, Ctrl, Shift, Alt, Win.
constexpr uint8_t kModifierBits[] = {0x00, 0x01, 0x02, 0x04, 0x08};

// Copies the three code bytes of a table row. A row outside the table, a negative one included,
// returns false and leaves the code untouched.
template <typename Table>
bool TakeRow(const Table& table, int row, KeyAssignCode& code) {
    if (row < 0 || row >= static_cast<int>(table.size()))
        return false;
    code.FunctionType = table[static_cast<std::size_t>(row)].FunctionType;
    code.Param1 = table[static_cast<std::size_t>(row)].Param1;
    code.Param2 = table[static_cast<std::size_t>(row)].Param2;
    return true;
}

// A decimal integer at the start of the text; text that is not a number reads as 0.
long ReadNumber(const CDuiString& text) {
    // wcstol sets errno on overflow but does not reset it otherwise, so an old ERANGE would be
    // taken for this call's. A number too long for a long ends at the limit of its sign, which the
    // caller's clamp brings to the nearer end of the range.
    errno = 0;
    const long value = std::wcstol(text.GetData(), nullptr, 10);
    return errno == ERANGE ? (value < 0 ? LONG_MIN : LONG_MAX) : value;
}

}  // namespace

// Forces the edit's number into the range and writes it back when the text differs, so that the
// panel shows the number the code gets. In the range 10 to 255, "7" becomes 10, "300" becomes 255,
// and "abc", read as 0, becomes 10.
int CKeySetControlUI::ReadClamped(const wchar_t* edit, int low, int high) {
    const CDuiString text = Text(edit);
    const int value = static_cast<int>(std::clamp<long>(ReadNumber(text), low, high));
    const CDuiString shown(std::to_wstring(value));
    if (Control(edit) != nullptr && text != shown)
        SetText(edit, shown);
    return value;
}

KeyAssignRecord CKeySetControlUI::GetKeyCodeFromPanel() {
    const int function = GetFunctionType(GetFunctionRow());
    // BuildFunction works on a copy, which replaces the current code only on success. The copy
    // starts from the current code because BuildKeyboardKey reads the old type and usage from it.
    KeyAssignCode code = m_record.Current;
    if (BuildFunction(function < 0 ? kFunctionDefault : function, code))
        m_record.Current = code;
    return m_record;
}

// Fills the three code bytes from the controls of one function. False means that its list has no
// usable choice, and the code is then unchanged.
bool CKeySetControlUI::BuildFunction(int function, KeyAssignCode& code) {
    switch (function) {
    case kFunctionMouse:
        return TakeRow(MouseKeyCodeTable, GetMouseKeyRow(), code);
    case kFunctionSwing: {
        const int delay = ReadClamped(L"keyset_mouseswing_delay_edit", 0, kMaxNibble);
        const int speed = ReadClamped(L"keyset_mouseswing_speed_edit", 0, kMaxNibble);
        const int count = ReadClamped(L"keyset_mouseswing_num_edit", kMinCount, kMaxSevenBitCount);
        code.FunctionType = 0x11;
        // Delay 3 and speed 5 give 0x35; the clamp to 15 keeps each within its four bits.
        code.Param1 = static_cast<uint8_t>(delay << 4 | speed);
        // Row 1 sets the top bit above the plain count: 5 gives 0x85.
        code.Param2 = static_cast<uint8_t>(GetSwingRow() == 1 ? count | 0x80 : count);
        return true;
    }
    case kFunctionWheel: {
        const int delay = ReadClamped(L"keyset_mousewheel_delay_edit", 0, kMaxNibble);
        const int speed = ReadClamped(L"keyset_mousewheel_speed_edit", 0, kMaxNibble);
        const int count = ReadClamped(L"keyset_mousewheel_num_edit", kMinCount, kMaxSevenBitCount);
        code.FunctionType = 0x12;
        code.Param1 = static_cast<uint8_t>(delay << 4 | speed);
        // Row 1 stores 128 less the count under the top bit, which makes the byte the count's
        // negative in two's complement: 3 gives 125 | 0x80, or 0xFD. This differs from the swing
        // count, so the two cannot share their decoding.
        code.Param2 = static_cast<uint8_t>(GetWheelRow() == 1 ? (128 - count) | 0x80 : count);
        return true;
    }
    case kFunctionDpi:
        return TakeRow(DpiKeyCodeTable, GetDpiRow(), code);
    case kFunctionFire:
        code.FunctionType = 0x14;
        code.Param1 = static_cast<uint8_t>(ReadClamped(L"keyset_mousefire_interval_edit", kMinFireInterval, kMaxByte));
        code.Param2 = static_cast<uint8_t>(ReadClamped(L"keyset_mousefire_num_edit", kMinCount, kMaxByte));
        return true;
    case kFunctionKeyboard:
        return BuildKeyboardKey(code);
    case kFunctionMedia:
        return TakeRow(MediaKeyCodeTable, GetMediaRow(), code);
    case kFunctionSystem:
        return TakeRow(SystemKeyCodeTable, GetSystemRow(), code);
    case kFunctionMacro:
        return BuildMacro(code);
    case kFunctionGunKey:
        if (GetGunKeyRow() < 0)
            return false;
        code.FunctionType = 0x72;
        // No table stands behind this list: the row itself is the parameter, and
        // ShowFunctionControls selects the row by it.
        code.Param1 = static_cast<uint8_t>(GetGunKeyRow());
        code.Param2 = 0;
        return true;
    case kFunctionCombination:
        return TakeRow(ComboKeyCodeTable, GetComboKeyRow(), code);
    // kFunctionDefault has no case of its own and lands here, which puts the record's default
    // assignment back.
    default:
        code.FunctionType = m_record.Default.FunctionType;
        code.Param1 = m_record.Default.Param1;
        code.Param2 = m_record.Default.Param2;
        return true;
    }
}

// Builds a key with an optional modifier. The usage is not read from a control but carried over
// from the code passed in.
bool CKeySetControlUI::BuildKeyboardKey(KeyAssignCode& code) {
    ShowVirtualKeyboard(true);
    const int modifier = GetComboKeyCheck();
    // Only a keyboard code (a captured key is one) carries a usage; any other code's second
    // parameter is no key, and the edit must not go on naming one.
    const bool hasKey = code.FunctionType == 0x20 && !GetKeyboardKeyText().IsEmpty();
    if (code.FunctionType != 0x20)
        SetKeyboardKeyText(L"");
    code.FunctionType = 0x20;
    // The option indexes the five entries of kModifierBits and so must stay below 5; option 3
    // gives 0x04, and a negative one gives no modifier.
    code.Param1 = modifier >= 0 ? kModifierBits[modifier] : 0;
    // hasKey was settled before the type became 0x20 above; tested only here, the type would pass
    // for any code. A media code 0x30 thus ends as 0x20 with no usage, not with its old Param2
    // taken for a key.
    code.Param2 = hasKey ? code.Param2 : 0;
    return true;
}

// The macro's row becomes Param1. The repeat row gives type 0x71 with the cycle count in Param2,
// another mode gives type 0x70 with the mode's row there. Without a chosen macro, or with no
// macros at all, the code stays as it was.
bool CKeySetControlUI::BuildMacro(KeyAssignCode& code) {
    const int macro = GetMacroRow();
    if (macro < 0 || GetMacroCount() == 0)
        return false;
    code.Param1 = static_cast<uint8_t>(macro);
    int mode = GetMacroModeRow();
    if (mode == kMacroRepeatRow) {
        code.FunctionType = 0x71;
        code.Param2 = static_cast<uint8_t>(ReadClamped(L"keyset_macro_cycle_edit", kMinCount, kMaxByte));
        return true;
    }
    // A macro chosen before any play mode plays in the first mode, not in mode 0xFF.
    if (mode < 0) {
        mode = 0;
        SelectMacroModeRow(mode);
    }
    code.FunctionType = 0x70;
    code.Param2 = static_cast<uint8_t>(mode);
    return true;
}
