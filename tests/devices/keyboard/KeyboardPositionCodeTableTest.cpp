/*
 * Checks the table of key codes by position against the key names the panels show. NameAt turns a
 * position into a name by finding its code in DeviceKeyTable, and the tests compare names with a
 * list, then make sure that the gaps stay nameless and that no two keys share a name.
 */
#include "devices/keyboard/KeyboardPositionCodeTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "panels/KeyTables.h"

namespace {

// The name of the DeviceKeyTable row holding the code of a position; empty when none does.
std::wstring NameAt(int position) {
    const KeyFactoryCode& code = KeyboardPositionCodeTable[position];
    for (std::size_t row = 0; row < DeviceKeyTable.size(); ++row) {
        const KeyAssignCode& key = DeviceKeyTable[row];
        // All three fields must agree, and the first matching row wins. The row number is also the
        // offset into the text ids, so both tables must keep the same order. The first 13
        // characters of the id are cut off; substr throws if an id is shorter than that.
        if (key.FunctionType == code.FunctionType && key.Param1 == code.Param1 && key.Param2 == code.Param2)
            return std::wstring(KeyTextIdTable[kDeviceKeyTextIdBase + row]).substr(13);
    }
    return {};
}

TEST(KeyboardPositionCodeTable, PositionsNameTheirKeys) {
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"Esc"}, {1, L"F1"}, {12, L"F12"}, {13, L"Print Scr"}, {16, L"GM"}, {21, L"`"},
        {22, L"1"}, {31, L"0"}, {34, L"BackSpace"}, {41, L"Num -"}, {42, L"Tab"}, {43, L"Q"},
        {52, L"P"}, {55, L"xiegang"}, {59, L"Num 7"}, {62, L"K42"}, {63, L"Caplk"}, {64, L"A"},
        {72, L"L"}, {75, L"Enter"}, {79, L"K132"}, {83, L"K133"}, {84, L"LShift"}, {85, L"Z"},
        {91, L"M"}, {92, L"<"}, {95, L"RShift"}, {96, L"Up"}, {99, L"Num 3"}, {102, L"K45"},
        {103, L"K107"}, {105, L"LCtrl"}, {106, L"LWin"}, {107, L"LAlt"}, {108, L"Space"},
        {109, L"RAlt"}, {110, L"FN"}, {111, L"App"}, {112, L"RCtrl"}, {113, L"Left"},
        {115, L"Right"}, {118, L"Num Enter"}, {119, L"Num +"}, {120, L"M1"}, {124, L"M5"}, {125, L"RWin"}};
    for (const auto& [position, name] : cases)
        EXPECT_EQ(NameAt(position), name) << position;
}

TEST(KeyboardPositionCodeTable, EmptyPositionsMatchNoKey) {
    EXPECT_EQ(KeyboardPositionCodeTable[17], (KeyFactoryCode{0xA0, 36, 0}));
    for (int position : {17, 18, 19, 20, 104, 126, 150, 169})
        EXPECT_EQ(NameAt(position), L"") << position;
    std::set<std::wstring> named;
    for (int position = 0; position < 126; ++position) {
        // Within 0 to 125 the positions 17 to 20 and 104 have no key. Each other position must
        // have a name, and insert reports false when an earlier position already took it.
        const bool keyless = position >= 17 && position <= 20;
        if (!keyless && position != 104) {
            EXPECT_NE(NameAt(position), L"") << position;
            EXPECT_TRUE(named.insert(NameAt(position)).second) << "named twice: " << position;
        }
    }
}

}  // namespace
