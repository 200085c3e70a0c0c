#pragma once
// The text a key's assignment is shown with on the keyboard and mouse pages. The two families
// differ only in a few function types: the keyboard names 0xD0 keys and combination names, the
// mouse names gun keys.
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/dui/DuiString.h"
#include "profile/KeyAssignCode.h"

// Text id of each mouse key's name, by key index.
inline constexpr std::array<const wchar_t*, 11> MouseKeyNameTable = {
    L"mouse_key_left",    L"mouse_key_right",   L"mouse_key_middle",  L"mouse_key_forward",
    L"mouse_key_back",    L"mouse_key_DPI_add", L"mouse_key_DPI_sub", L"mouse_key_DPI_loop",
    L"keyboard_key_GM",   L"mouse_key_M8_key",  L"mouse_key_fire_key"};
// Text id of each gun of the recoil editor.
inline constexpr std::array<const wchar_t*, 4> GunNameTable = {L"gun_1_txt", L"gun_2_txt", L"gun_3_txt",
                                                               L"gun_4_txt"};

enum class KeyTextFamily { Keyboard, Mouse };

struct KeyTextSources {
    KeyTextFamily family;
    // The display text of a language text id.
    std::function<CDuiString(const wchar_t* id)> text;
    const std::vector<CDuiString>& macroNames;
};

// The assignment text of a code; false when the code has none, so that the key's tooltip stays
// as it was.
bool KeyAssignmentText(const KeyAssignCode& code, const KeyTextSources& sources, CDuiString& text);

// Text id of the name of a row of the device key table.
const wchar_t* DeviceKeyTextId(int row);

// The first row of a key table that match accepts; -1 when none does.
template <typename Table, typename Match>
int FindRow(const Table& table, Match match) {
    for (std::size_t row = 0; row < table.size(); ++row)
        if (match(table[row]))
            return static_cast<int>(row);
    return -1;
}
