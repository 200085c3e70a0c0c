// The keyboard page's key tooltips: the name of each key and the function it is assigned to.
#include "devices/KeyboardPositionCodeTable.h"
#include "devices/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeyTables.h"

namespace {

// Turns assignment codes into display texts and puts them in the key tooltips. RefreshKeyTooltips
// asks AssignmentText for the text of each current code and passes it to SetKeyTooltip; a false
// result leaves that tooltip as it was. Where a code table is searched, the row found plus a base
// picks the id from KeyTextIdTable, so the rows of both must stay in the same order. Macro names
// come from macroNames_, which must be loaded beforehand.
constexpr wchar_t kNoFunctionText[] = L"关闭";

template <typename Table, typename Match>
int FindRow(const Table& table, Match match) {
    for (std::size_t row = 0; row < table.size(); ++row)
        if (match(table[row]))
            return static_cast<int>(row);
    return -1;
}

bool SameParams(const KeyAssignCode& a, const KeyAssignCode& b) {
    return a.Param1 == b.Param1 && a.Param2 == b.Param2;
}

const wchar_t* DeviceKeyTextId(int row) { return KeyTextIdTable[kDeviceKeyTextIdBase + row]; }

}  // namespace

// Tries a single key first, then the empty code, then a combination. The first search ignores
// FunctionType, so types 0x00 and 0x20 share the same names.
bool CZelvaronKeyboardDevice::KeyboardKeyText(const KeyAssignCode& code, CDuiString& text) {
    const int row = FindRow(DeviceKeyTable, [&](const KeyAssignCode& key) { return SameParams(key, code); });
    if (row >= 0) {
        text = LanguageText(DeviceKeyTextId(row));
        return true;
    }
    if (code.Param1 == 0 && code.Param2 == 0) {
        text = LanguageText(L"com_key_nothing");
        return true;
    }
    CDuiString joined;
    for (std::size_t r = 0; r < DeviceKeyTable.size(); ++r) {
        const KeyAssignCode& key = DeviceKeyTable[r];
        if (key.FunctionType != code.FunctionType)
            continue;
        // A row joins the text if it matches either half of the code. For Param1 2 and Param2 4,
        // rows (2, 0) and (0, 4) of the same type give two names joined by a plus sign, in table
        // order. With Param1 0x10 only Param2 counts.
        const bool byModifier = code.Param1 != 0x10 && key.Param1 == code.Param1;
        if (!byModifier && key.Param2 != code.Param2)
            continue;
        if (!joined.IsEmpty())
            joined += L"+";
        joined += LanguageText(DeviceKeyTextId(static_cast<int>(r)));
    }
    if (joined.IsEmpty())
        return false;
    // A combination listed in ComboKeyCodeTable shows its own name instead of the joined one; its
    // ids start at row 0 of KeyTextIdTable.
    const int combo = FindRow(ComboKeyCodeTable, [&](const KeyAssignCode& key) { return SameParams(key, code); });
    text = combo >= 0 ? LanguageText(KeyTextIdTable[combo]) : joined;
    return true;
}

bool CZelvaronKeyboardDevice::AssignmentText(const KeyAssignCode& code, CDuiString& text) {
    // base is where the table's section starts in KeyTextIdTable: row 2 of the media table, base
    // 30, reads entry 32.
    auto fromTable = [&](const auto& table, int base, auto match) {
        const int row = FindRow(table, match);
        if (row < 0)
            return false;
        text = LanguageText(KeyTextIdTable[base + row]);
        return true;
    };
    switch (code.FunctionType) {
    case 0x00:
    case 0x20:
        return KeyboardKeyText(code, text);
    case 0x10:
        return fromTable(MouseKeyCodeTable, 55, [&](const KeyAssignCode& key) { return key.Param1 == code.Param1; });
    case 0x11:
        // Bit 7 of Param2 picks the direction: 0xFF has it set and reads as right, 0x01 reads as
        // left.
        text = LanguageText((code.Param2 & 0x80) != 0 ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing");
        return true;
    case 0x12:
        text = LanguageText((code.Param2 & 0x80) != 0 ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing");
        return true;
    case 0x13:
        return fromTable(DpiKeyCodeTable, 48, [&](const KeyAssignCode& key) { return key.Param1 == code.Param1; });
    case 0x14:
        text = LanguageText(L"mouse_key_fire_key");
        return true;
    case 0x16:
        text = LanguageText(L"mouse_key_DPI_shift");
        return true;
    case 0x22:
        if (code.Param1 != 0 || code.Param2 > 8)
            return false;
        text = LanguageText(KeyTextIdTable[code.Param2]);
        return true;
    case 0x23:
        if (code.Param1 != 0 || code.Param2 != 0)
            return false;
        text = LanguageText(L"show_window");
        return true;
    case 0x30:
        return fromTable(MediaKeyCodeTable, 30, [&](const KeyAssignCode& key) { return SameParams(key, code); });
    case 0x40:
        return fromTable(SystemKeyCodeTable, 26, [&](const KeyAssignCode& key) { return SameParams(key, code); });
    case 0x70:
    case 0x71:
        // Param1 may point past the loaded names, for instance after macros were deleted, so it is
        // checked before the lookup.
        if (code.Param1 >= macroNames_.size())
            return false;
        text = macroNames_[code.Param1];
        return true;
    case 0xA0:
    case 0xD0:
        // Param1 values 2 and 0 of type 0xA0 are settled before the table search; type 0xD0 goes
        // straight to it.
        if (code.FunctionType == 0xA0 && code.Param1 == 2) {
            text = LanguageText(L"mouse_key_smart_key");
            return true;
        }
        if (code.FunctionType == 0xA0 && code.Param1 == 0) {
            text = LanguageText(L"com_key_nothing");
            return true;
        }
        return fromTable(DeviceKeyTable, kDeviceKeyTextIdBase,
                         [&](const KeyAssignCode& key) { return KeyAssignCode::IsSameAssignment(key, code); });
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0:
        return false;
    default:
        // Types not listed above still return true, so they replace the old tooltip, unlike the
        // group before.
        text = kNoFunctionText;
        return true;
    }
}

void CZelvaronKeyboardDevice::SetKeyTooltip(int index, CDuiString text) {
    CDeviceKeyButtonUI* button = GetKeyButton(index);
    if (button == nullptr)
        return;
    CDuiString name;
    if (index < kKeyboardPositionCount) {
        const KeyFactoryCode& factory = KeyboardPositionCodeTable[index];
        const int row = FindRow(DeviceKeyTable, [&](const KeyAssignCode& key) {
            return key.FunctionType == factory.FunctionType && key.Param1 == factory.Param1 &&
                   key.Param2 == factory.Param2;
        });
        if (row >= 0)
            name = LanguageText(DeviceKeyTextId(row));
    }
    button->SetUserToolTitle(name);
    // The mark is hidden when the assigned text equals the factory name, ignoring case. The
    // comparison is on displayed texts, not codes, so both must come from the same language.
    button->SetHideKeySetImage(name.CompareNoCase(text) == 0);
    button->SetUserToolText(name + LanguageText(L"Key_Set") + text);
}

void CZelvaronKeyboardDevice::RefreshKeyTooltips() {
    // The loop walks a copy, so a call that changes keyList_ cannot upset it.
    const std::vector<KeyAssignRecord> keys = keyList_;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        CDuiString text;
        if (AssignmentText(keys[k].Current, text))
            SetKeyTooltip(static_cast<int>(k), text);
    }
    SetRepeatDelayLabel(systemStages_.RepeatDelay);
    SetRepeatInputTip();
}
