/*
 * Finds the display text for a key's assignment code. The function type chooses the route: a row
 * found in a code table is turned into a text id by adding that table's base, a macro number
 * indexes the caller's name list, and a few types have fixed ids. Plain keys go through
 * KeyboardKeyText, which can also join several names. When the result is false, the caller's text
 * has not been touched.
 */
#include "devices/base/KeyAssignmentText.h"

#include "panels/KeyTables.h"

namespace {

constexpr wchar_t kNoFunctionText[] = L"关闭";

bool SameParams(const KeyAssignCode& a, const KeyAssignCode& b) {
    return a.Param1 == b.Param1 && a.Param2 == b.Param2;
}

// Function types 0x00 and 0x20: one key's name, else the names of the keys the code combines.
bool KeyboardKeyText(const KeyAssignCode& code, const KeyTextSources& sources, CDuiString& text) {
    // Only the two parameters are compared here, while the joining loop below also requires the
    // same function type.
    const int row = FindRow(DeviceKeyTable, [&](const KeyAssignCode& key) { return SameParams(key, code); });
    if (row >= 0) {
        text = sources.text(DeviceKeyTextId(row));
        return true;
    }
    if (code.Param1 == 0 && code.Param2 == 0) {
        text = sources.text(L"com_key_nothing");
        return true;
    }
    const bool keyboard = sources.family == KeyTextFamily::Keyboard;
    CDuiString joined;
    for (std::size_t r = 0; r < DeviceKeyTable.size(); ++r) {
        const KeyAssignCode& key = DeviceKeyTable[r];
        if (key.FunctionType != code.FunctionType)
            continue;
        // A row joins in when either parameter matches. For a code of 1 and 4, rows (1, 0) and (0,
        // 4) give both names with a plus between them, in table order. On a keyboard a first
        // parameter of 0x10 is not matched, leaving the second to decide.
        const bool byModifier = (!keyboard || code.Param1 != 0x10) && key.Param1 == code.Param1;
        if (!byModifier && key.Param2 != code.Param2)
            continue;
        if (!joined.IsEmpty())
            joined += L"+";
        joined += sources.text(DeviceKeyTextId(static_cast<int>(r)));
    }
    if (joined.IsEmpty())
        return false;
    // A combination listed for keyboards has its own name, which replaces the joined one; it is
    // looked up only once some row has matched.
    const int combo = keyboard ? FindRow(ComboKeyCodeTable, [&](const KeyAssignCode& key) { return SameParams(key, code); })
                               : -1;
    text = combo >= 0 ? sources.text(KeyTextIdTable[combo]) : joined;
    return true;
}

}  // namespace

// The row is not checked, so callers must pass one that a search or loop over DeviceKeyTable
// produced.
const wchar_t* DeviceKeyTextId(int row) { return KeyTextIdTable[kDeviceKeyTextIdBase + row]; }

bool KeyAssignmentText(const KeyAssignCode& code, const KeyTextSources& sources, CDuiString& text) {
    // Row r of a table owns entry base + r of KeyTextIdTable, so row 2 of DpiKeyCodeTable uses
    // entry 50. Inserting or reordering rows in either table shifts the names unless both change
    // together.
    auto fromTable = [&](const auto& table, int base, auto match) {
        const int row = FindRow(table, match);
        if (row < 0)
            return false;
        text = sources.text(KeyTextIdTable[base + row]);
        return true;
    };
    auto named = [&](const wchar_t* id) {
        text = sources.text(id);
        return true;
    };
    const bool mouse = sources.family == KeyTextFamily::Mouse;
    switch (code.FunctionType) {
    case 0x00:
    case 0x20:
        return KeyboardKeyText(code, sources, text);
    case 0x10:
        return fromTable(MouseKeyCodeTable, 55, [&](const KeyAssignCode& key) { return key.Param1 == code.Param1; });
    case 0x11:
        // Only the top bit of Param2 decides: 0x00 to 0x7F is left, 0x80 to 0xFF is right.
        return named((code.Param2 & 0x80) != 0 ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing");
    case 0x12:
        return named((code.Param2 & 0x80) != 0 ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing");
    case 0x13:
        return fromTable(DpiKeyCodeTable, 48, [&](const KeyAssignCode& key) { return key.Param1 == code.Param1; });
    case 0x14:
        return named(L"mouse_key_fire_key");
    case 0x16:
        return named(L"mouse_key_DPI_shift");
    case 0x22:
        // The range test must stay ahead of the lookup, since Param2 is the index itself; 9 and
        // above give false.
        return code.Param1 == 0 && code.Param2 <= 8 && named(KeyTextIdTable[code.Param2]);
    case 0x23:
        return code.Param1 == 0 && code.Param2 == 0 && named(L"show_window");
    case 0x30:
        return fromTable(MediaKeyCodeTable, 30, [&](const KeyAssignCode& key) { return SameParams(key, code); });
    case 0x40:
        return fromTable(SystemKeyCodeTable, 26, [&](const KeyAssignCode& key) { return SameParams(key, code); });
    case 0x70:
    case 0x71:
        if (code.Param1 >= sources.macroNames.size())
            return false;
        text = sources.macroNames[code.Param1];
        return true;
    case 0x72:
        // A gun number beyond the four guns names no gun.
        if (!mouse)
            break;
        return code.Param1 < GunNameTable.size() && named(GunNameTable[code.Param1]);
    case 0xA0:
    case 0xD0:
        if (code.FunctionType == 0xD0 && mouse)
            break;
        // For 0xA0 the values 2 and 0 are settled by Param1 alone, before the table comparison.
        if (code.FunctionType == 0xA0 && code.Param1 == 2)
            return named(L"mouse_key_smart_key");
        if (code.FunctionType == 0xA0 && code.Param1 == 0)
            return named(L"com_key_nothing");
        return fromTable(DeviceKeyTable, kDeviceKeyTextIdBase,
                         [&](const KeyAssignCode& key) { return KeyAssignCode::IsSameAssignment(key, code); });
    // These types report that they have no text, unlike unlisted ones, which get the fallback text
    // and true.
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0:
        return false;
    default:
        break;
    }
    // Also reached by the breaks above: 0x72 on anything but a mouse, and 0xD0 on a mouse.
    text = kNoFunctionText;
    return true;
}
