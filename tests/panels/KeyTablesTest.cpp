/*
 * Checks the constant key tables the panels rely on, mostly by comparing chosen rows with values
 * written out here. Two helpers turn a device key row into its text id and a key name back into
 * its row, which lets tests refer to keys by name. Other tests compare whole tables: key ids equal
 * to row numbers, media and combination codes that also occur in the device key table, and scan
 * codes aligned with it row by row. A row inserted or moved in one table must therefore be matched
 * in those parallel to it. The last test covers how two key codes are compared.
 */
#include "panels/KeyTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// Plain int fields let the expected rows be written as bare numbers, with key ids above 0xFF such
// as 0x105. There is no extra byte, as ExpectCode requires 0 for it.
struct Code {
    int KeyId, Type, Param1, Param2;
};

void ExpectCode(const KeyAssignCode& actual, Code expected, int row) {
    EXPECT_EQ(actual.KeyId, expected.KeyId) << "row " << row;
    EXPECT_EQ(actual.FunctionType, expected.Type) << "row " << row;
    EXPECT_EQ(actual.Param1, expected.Param1) << "row " << row;
    EXPECT_EQ(actual.Param2, expected.Param2) << "row " << row;
    EXPECT_EQ(actual.Extra, 0) << "row " << row;
}

// Device key names are one stretch of the text id table, in the same order as the device key rows.
// Row 8 holds key id 0x41 and entry 68 names A.
std::wstring DeviceKeyName(int row) { return KeyTextIdTable[kDeviceKeyTextIdBase + row]; }

// Compares the full id, so "A" cannot match a longer name, and returns the first matching row.
// Callers use the result as an index at once, so a name passed here must exist; -1 is no usable
// row.
int DeviceKeyRow(const wchar_t* name) {
    for (int row = 0; row < static_cast<int>(DeviceKeyTable.size()); ++row)
        if (DeviceKeyName(row) == std::wstring(L"keyboard_key_") + name)
            return row;
    return -1;
}

TEST(DeviceKeyTable, SpotRows) {
    // The rows shown fall into stretches. Rows 0, 3 and 7 are modifiers with one bit in Param1.
    // Letters run from row 8 with usage 0x04 to row 33 with 0x1D, so there the usage is the row
    // minus 4. Usage 0x32 is missing between rows 53 and 54 and turns up at row 113. Rows 114 to
    // 131 are media keys.
    const std::pair<int, Code> cases[] = {
        {0, {0xA2, 0x20, 0x01, 0}},     {3, {0x5B, 0x20, 0x08, 0}},     {7, {0x5C, 0x20, 0x80, 0}},
        {8, {0x41, 0x20, 0, 0x04}},     {33, {0x5A, 0x20, 0, 0x1D}},    {43, {0x30, 0x20, 0, 0x27}},
        {53, {0xDC, 0x20, 0, 0x31}},    {54, {0xBA, 0x20, 0, 0x33}},    {72, {0x7B, 0x20, 0, 0x45}},
        {91, {0x101, 0x20, 0, 0x58}},   {101, {0x60, 0x20, 0, 0x62}},   {103, {0x5D, 0x20, 0, 0x65}},
        {104, {0xE2, 0x20, 0, 0x64}},   {106, {0xFF, 0x20, 0, 0x89}},   {113, {0xBF, 0x20, 0, 0x32}},
        {114, {0xB7, 0x30, 0x92, 0x01}}, {130, {0xA9, 0x30, 0x26, 0x02}}, {131, {0xB5, 0x30, 0x83, 0x01}},
        {132, {0x103, 0x40, 1, 0}},     {134, {0x105, 0x40, 4, 0}},     {135, {0xFF, 0xD0, 0xA2, 1}},
        {139, {0xFF, 0xD0, 0xA2, 5}},   {140, {0xFF, 0xA0, 0x01, 0}},   {141, {0xFF, 0xA0, 0x1B, 0}}};
    for (const auto& [row, code] : cases)
        ExpectCode(DeviceKeyTable[row], code, row);
    // Several rows share key id 0xFF, so a search by key id cannot tell them apart; the row or the
    // parameters are needed.
    for (int row : {106, 109, 110, 112})
        EXPECT_EQ(DeviceKeyTable[row].KeyId, 0xFF) << row;
}

TEST(KeyTextIdTable, NamesByRange) {
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"custem_open"},      {10, L"custem_magnify"},       {11, L"mouse_key_left"},
        {16, L"mouse_key_fire_key"}, {25, L"show_window"},       {26, L"system_power"},
        {29, L"mouse_key_fire_key"}, {30, L"media_text"},        {47, L"media_mail"},
        {48, L"mouse_key_DPI_add"},  {51, L"mouse_key_up_Swing"}, {54, L"mouse_key_right_Swing"},
        {59, L"mouse_key_back"},  {60, L"keyboard_key_LCtrl"},   {68, L"keyboard_key_A"},
        {109, L"keyboard_key_-"}, {117, L"keyboard_key_<"},      {146, L"keyboard_key_Num Lock"},
        {173, L"keyboard_key_K42"}, {175, L"keyboard_key_Browaer Home"}, {190, L"wed_stop"},
        {194, L"keyboard_key_Wakeup"}, {199, L"keyboard_key_M5"}, {201, L"keyboard_key_GM"},
        {202, L"keyboard_key_COLOR"}};
    // Compared by content and exactly as spelled, because these strings are keys for looking up
    // texts.
    for (const auto& [entry, id] : cases)
        EXPECT_STREQ(KeyTextIdTable[entry], id) << entry;
    // Entries 11 to 15 are repeated at 55 to 59, so a name changed in one place has to be changed
    // in the other.
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(KeyTextIdTable[11 + i], KeyTextIdTable[55 + i]);
}

TEST(KeyTables, KeyIdIsTheRow) {
    // A generic lambda, since the tables may differ in length and so in type.
    auto check = [](const auto& table) {
        for (std::size_t row = 0; row < table.size(); ++row)
            EXPECT_EQ(table[row].KeyId, row);
    };
    check(MouseKeyCodeTable);
    check(DpiKeyCodeTable);
    check(SystemKeyCodeTable);
    check(MediaKeyCodeTable);
    check(ComboKeyCodeTable);
    check(FunctionKeyCodeTable);
}

TEST(KeyTables, SmallTablesSpotRows) {
    ExpectCode(MouseKeyCodeTable[1], {1, 0x10, 0x04, 0}, 1);
    ExpectCode(DpiKeyCodeTable[2], {2, 0x13, 3, 0}, 2);
    ExpectCode(SystemKeyCodeTable[2], {2, 0x40, 4, 0}, 2);
    ExpectCode(MediaKeyCodeTable[0], {0, 0x30, 0x83, 0x01}, 0);
    ExpectCode(MediaKeyCodeTable[17], {17, 0x30, 0x8A, 0x01}, 17);
    // The fire function's starting values are 0x50 and 2, that is an interval of 80 and two shots.
    ExpectCode(FunctionKeyCodeTable[5], {5, 0x14, 0x50, 0x02}, 5);
    ExpectCode(FunctionKeyCodeTable[7], {7, 0x20, 0x80, 0}, 7);
    ExpectCode(FunctionKeyCodeTable[13], {13, 0x16, 0, 0}, 13);
    ExpectCode(FunctionKeyCodeTable[14], {14, 0x23, 0, 0}, 14);
}

// The media and combination tables name the same keys the device key table does.
TEST(KeyTables, AgreeWithDeviceKeyTable) {
    for (std::size_t row = 0; row < MediaKeyCodeTable.size(); ++row) {
        const KeyAssignCode& media = MediaKeyCodeTable[row];
        int match = -1;
        // Searches just the media rows, 114 to 131, and needs both parameters to match, since
        // either one alone could belong to a different key.
        for (int key = 114; key < 132; ++key)
            if (DeviceKeyTable[key].Param1 == media.Param1 && DeviceKeyTable[key].Param2 == media.Param2)
                match = key;
        EXPECT_NE(match, -1) << row;
    }
    // Ties the two name ranges together: device key row 130 and the eleventh media name, entry 40,
    // must be the same text id.
    EXPECT_EQ(DeviceKeyName(130), std::wstring(KeyTextIdTable[30 + 10]));
    const std::pair<int, const wchar_t*> combos[] = {{0, L"O"}, {1, L"N"}, {2, L"Z"}, {3, L"S"},  {4, L"C"}, {5, L"X"},
                                                     {6, L"V"}, {7, L"F"}, {8, L"A"}, {9, L"-"}, {10, L"="}};
    for (const auto& [row, key] : combos) {
        EXPECT_EQ(ComboKeyCodeTable[row].Param1, 0x10);
        // The usage must be the one the plain key has. For row 4, C, both tables give 0x06; the
        // combination adds modifier 0x10.
        EXPECT_EQ(ComboKeyCodeTable[row].Param2, DeviceKeyTable[DeviceKeyRow(key)].Param2) << row;
    }
}

TEST(ScanCodeTable, AlignedWithDeviceKeyTableAndUnique) {
    std::set<std::pair<int, int>> seen;
    for (std::size_t row = 0; row < ScanCodeTable.size(); ++row) {
        EXPECT_EQ(ScanCodeTable[row].VirtualKey, DeviceKeyTable[row].KeyId) << row;
        EXPECT_LE(ScanCodeTable[row].Extended, 1);
        // A set's insert reports false for a pair already present, so this fails on a repeat. The
        // scan code alone would not do: 0x45 is Pause without the extended flag and Num Lock with
        // it.
        EXPECT_TRUE(seen.insert({ScanCodeTable[row].ScanCode, ScanCodeTable[row].Extended}).second) << row;
    }
    const std::pair<const wchar_t*, std::pair<int, int>> telling[] = {
        {L"RShift", {0x36, 1}}, {L"Pause", {0x45, 0}},    {L"Num Lock", {0x45, 1}}, {L"Print Scr", {0x37, 1}},
        {L"Num *", {0x37, 0}},  {L"Enter", {0x1C, 0}},    {L"Num Enter", {0x1C, 1}}, {L"K45", {0x56, 0}},
        {L"K56", {0x73, 0}},    {L"K14", {0x7D, 0}},      {L"K107", {0x7E, 0}},     {L"K131", {0x7B, 0}},
        {L"K132", {0x79, 0}},   {L"K133", {0x70, 0}},     {L"K150", {0x71, 0}},     {L"K151", {0x72, 0}},
        {L"A", {0x1E, 0}},      {L"Insert", {0x52, 1}},   {L"Num 0", {0x52, 0}},    {L"F12", {0x58, 0}}};
    for (const auto& [name, expected] : telling) {
        // Works because both tables have the same row order: the name gives the device key row,
        // and that row is read from the scan code table.
        const ScanCodeEntry& entry = ScanCodeTable[DeviceKeyRow(name)];
        EXPECT_EQ(entry.ScanCode, expected.first) << name;
        EXPECT_EQ(entry.Extended, expected.second) << name;
    }
}

}  // namespace

namespace {

// Each negative case changes one field of the base, so a comparison that skipped type, Param1 or
// Param2 would be caught.
TEST(KeyAssignCode, SameAssignmentIgnoresKeyIdAndExtra) {
    const KeyAssignCode base{7, 0x20, 0x01, 0x06, 0};
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(base, KeyAssignCode{99, 0x20, 0x01, 0x06, 5}));
    EXPECT_FALSE(KeyAssignCode::IsSameAssignment(base, KeyAssignCode{7, 0x30, 0x01, 0x06, 0}));
    EXPECT_FALSE(KeyAssignCode::IsSameAssignment(base, KeyAssignCode{7, 0x20, 0x02, 0x06, 0}));
    EXPECT_FALSE(KeyAssignCode::IsSameAssignment(base, KeyAssignCode{7, 0x20, 0x01, 0x07, 0}));
}

}  // namespace
