/*
 * Checks how key assignments and macros get from the page's key list to the device, and how the
 * page shows them. The tests change a copy of the key list, hand it back with SetKeyList and then
 * write the key table or refresh the buttons. Macro files must exist before the assignments that
 * refer to them are used. Device memory, button marks, tooltips and return values are then
 * compared, also for missing, oversized and damaged macros.
 */
#include <fstream>

#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/MacroControlUI.h"
#include "platform/win/Utf8.h"
#include "tests/devices/keyboard/KeyboardDeviceFixture.h"

namespace keyboardtest {
namespace {

// Assigns the macro in the given row of macro.config to a key. It starts from a copy of the key's
// record, so the default assignment survives and can be fallen back to.
KeyAssignRecord Macro(int key, uint8_t row, const KeyAssignRecord& base) {
    KeyAssignRecord entry = base;
    entry.Current.KeyId = static_cast<uint16_t>(key);
    entry.Current.FunctionType = 0x70;
    entry.Current.Param1 = row;
    entry.Current.Param2 = 1;
    return entry;
}

class KeyboardKeys : public KeyboardPage {
protected:
    // Connects before each test, because the key list and the position map are filled from the
    // device's tables.
    void SetUp() override {
        KeyboardPage::SetUp();
        PlugCable();
        Connect();
    }
    // The three bytes the device holds for a key: function type, then the two parameters.
    std::vector<uint8_t> TableEntry(int key) const {
        const std::vector<uint8_t> table = firmware->KeyTable();
        const int p = PositionOfKey(key);
        return {table[3 * p], table[3 * p + 1], table[3 * p + 2]};
    }
};

TEST_F(KeyboardKeys, MacroKeysAreNumberedInKeyOrder) {
    WriteMacros({1, 1, 1, 1, 1, 1});
    std::vector<KeyAssignRecord> keys = keyboard->GetKeyList();
    // Key 10 is assigned before key 4 to show that the order of assignment does not count.
    keys[10] = Macro(10, 5, keys[10]);
    keys[4] = Macro(4, 2, keys[4]);
    keyboard->SetKeyList(keys);
    EXPECT_EQ(keyboard->CollectUsedMacros(), (std::vector<int>{2, 5}));
    ASSERT_EQ(keyboard->WriteCurrentKeyTable(0), 1);
    // The device numbers the macros in use from 0, so row 2 becomes 0 and row 5 becomes 1.
    EXPECT_EQ(TableEntry(4), (std::vector<uint8_t>{0x70, 0, 1}));
    EXPECT_EQ(TableEntry(10), (std::vector<uint8_t>{0x70, 1, 1}));
    // Unassigned keys keep the code the device reported.
    EXPECT_EQ(TableEntry(0), (std::vector<uint8_t>{0x20, 0, 0x29}));
    // The object's list is not renumbered.
    EXPECT_EQ(keyboard->GetKeyList()[10].Current.Param1, 5);
}

TEST_F(KeyboardKeys, MissingMacroFallsBackToTheDefault) {
    WriteMacros({1, 1, 1, 1, 1, 1});
    std::vector<KeyAssignRecord> keys = keyboard->GetKeyList();
    // Six macros have rows 0 to 5, so row 6 is the first that does not exist.
    keys[3] = Macro(3, 6, keys[3]);
    keyboard->SetKeyList(keys);
    keyboard->WriteCurrentKeyTable(0);
    EXPECT_EQ(TableEntry(3), (std::vector<uint8_t>{0x20, 0, 0x3C}));
    // Writing the table substitutes the default on the way out; this call repairs the page's own
    // list.
    keyboard->ValidateMacroAssignments();
    EXPECT_EQ(keyboard->GetKeyList()[3].Current.FunctionType, 0x20);
}

TEST_F(KeyboardKeys, MacroImageHoldsEachMacroOnce) {
    WriteMacros({3, 5});
    // Drops the packets of the connection, so that Commands() shows just the macro write.
    firmware->ClearReceived();
    // Here 0 means success and 2 an image that does not fit, unlike the record and key table
    // writes, which return 1 on success.
    ASSERT_EQ(keyboard->WriteMacros({0, 1}), 0);
    const std::vector<uint8_t> image = firmware->Memory(sim::Region::MacroImage, 0, 60);
    EXPECT_EQ(image[0], 0xAA);
    EXPECT_EQ(image[1], 0x55);
    // The total length. Each macro takes 4 bytes and 4 more per event: 20 + 4 + 3 * 4 = 36, and 36
    // + 4 + 5 * 4 = 60.
    EXPECT_EQ(image[2], 60);
    EXPECT_EQ(image[4], 2);
    // Offsets of the two macros, each pointing at the macro's event count.
    EXPECT_EQ(image[16], 20);
    EXPECT_EQ(image[18], 36);
    EXPECT_EQ(image[20], 3);
    // First event: delay 1000, "down" type 10, button 4.
    EXPECT_EQ((std::vector<uint8_t>(image.begin() + 24, image.begin() + 28)), (std::vector<uint8_t>{0xE8, 0x03, 0x8A, 4}));
    EXPECT_EQ(image[36], 5);
    // The info block is read first, since it tells how much macro memory there is. The 60 bytes
    // then go out in two 0x15 packets.
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x03, 0x01, 0x15, 0x15, 0x02}));
}

TEST_F(KeyboardKeys, MacroImageThatDoesNotFitIsNotSent) {
    // Reduces the macro memory to one page. This happens after the connection, and the write
    // notices because it reads the block again.
    firmware->SetMemory(sim::Region::InfoBlock, 6, {1});
    WriteMacros({28});
    firmware->ClearReceived();
    EXPECT_EQ(keyboard->WriteMacros({0}), 2);
    const std::vector<uint8_t> sent = Commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x15), 0);
    // At four bytes each, 28 events need 112 bytes and 26 need 104, before the header. Just the
    // smaller image fits into one page.
    WriteMacros({26});
    EXPECT_EQ(keyboard->WriteMacros({0}), 0);
    // An empty list is not an error.
    EXPECT_EQ(keyboard->WriteMacros({}), 0);
}

TEST_F(KeyboardKeys, SelectingAKeyHandsItsCodesToThePagesKeySetPanel) {
    CKeySetControlUI* panel = keyboard->GetKeySetPanel();
    ASSERT_NE(panel, nullptr);
    CPaintManagerUI& manager = page->Manager();
    // The getter must return the control inside this page, found here by name, and not one
    // elsewhere.
    EXPECT_EQ(panel, manager.FindSubControlByName(keyboard, L"KeySetControlItem"));
    EXPECT_EQ(keyboard->GetMacroPanel(), manager.FindSubControlByName(keyboard, L"MacroControlItem"));
    EXPECT_EQ(panel->GetKeySetMode(), kKindKeyboard);
    // Both the current and the default assignment must reach the panel, so that it can offer the
    // way back.
    keyboard->SelectKey(5);
    const KeyAssignRecord key = keyboard->GetKeyList()[5];
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(panel->GetKeyCodes().Current, key.Current));
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(panel->GetKeyCodes().Default, key.Default));
}

TEST_F(KeyboardKeys, SelectionMarksTheSelectedAndChangedKeys) {
    CDeviceKeyButtonUI* three = keyboard->GetKeyButton(3);
    CDeviceKeyButtonUI* five = keyboard->GetKeyButton(5);
    keyboard->SelectKey(3);
    EXPECT_FALSE(three->IsKeyUnsetImageHidden());
    keyboard->SelectKey(5);
    EXPECT_TRUE(three->IsKeyUnsetImageHidden());  // at its default: the mark goes
    EXPECT_FALSE(five->IsKeyUnsetImageHidden());
    // Selecting the selected key again takes the selection away.
    keyboard->SelectKey(5);
    EXPECT_TRUE(five->IsKeyUnsetImageHidden());   // selected again at its default
    std::vector<KeyAssignRecord> keys = keyboard->GetKeyList();
    // Any value other than the default will do; the key then counts as changed.
    keys[5].Current.Param2 = 0x04;
    keyboard->SetKeyList(keys);
    // The "set" image marks changed keys and is separate from the "unset" image that follows the
    // selection.
    keyboard->HighlightChangedKeys();
    EXPECT_FALSE(five->IsKeySetImageHidden());
    EXPECT_TRUE(three->IsKeySetImageHidden());
    keyboard->ResetKeyHighlights();
    EXPECT_TRUE(five->IsKeySetImageHidden());
}

TEST_F(KeyboardKeys, TooltipsNameTheKeyAndItsFunction) {
    std::vector<KeyAssignRecord> keys = keyboard->GetKeyList();
    keys[1].Current = KeyAssignCode{1, 0x20, 0x01, 0x06, 0};  // LCtrl + C
    // As HID codes these are right Ctrl and O. The tooltip names what the shortcut does, while
    // left Ctrl+C above is spelled out key by key.
    keys[2].Current = KeyAssignCode{2, 0x20, 0x10, 0x12, 0};  // combination: open
    keys[3].Current = KeyAssignCode{3, 0x72, 0, 0, 0};
    keyboard->SetKeyList(keys);
    keyboard->RefreshKeyTooltips();
    EXPECT_EQ(keyboard->GetKeyButton(0)->GetUserToolTitle().str(), L"Esc");
    EXPECT_EQ(keyboard->GetKeyButton(0)->GetUserToolText().str(), L"Esc: Esc");
    // A key at its default gets a tooltip but no mark, so refreshing also updates the marks of
    // changed keys.
    EXPECT_TRUE(keyboard->GetKeyButton(0)->IsKeySetImageHidden());
    EXPECT_EQ(keyboard->GetKeyButton(1)->GetUserToolText().str(), L"F1: Left Ctrl+C");
    EXPECT_FALSE(keyboard->GetKeyButton(1)->IsKeySetImageHidden());
    EXPECT_EQ(keyboard->GetKeyButton(2)->GetUserToolText().str(), L"F2: Open");
    EXPECT_EQ(keyboard->GetKeyButton(3)->GetUserToolText().str(), L"F3: 关闭");
}

// Hand-edited or damaged macro files: every reader of them counts no macros and nothing throws.
TEST_F(KeyboardKeys, MacroFilesOfTheWrongTypeCountAsNoMacros) {
    const std::string guid = "2026_01_02_03_04_05_100";
    const std::vector<std::string> configs = {
        "[1, 2]", "\"MacroInfo\"", "5", R"({"MacroInfo": 5})", R"({"MacroInfo": {"Guid": "x"}})",
        R"({"MacroInfo": [5, [1], null, {"Guid": 7, "MacroName": [1]}]})",
    };
    std::vector<KeyAssignRecord> keys = keyboard->GetKeyList();
    keys[4] = Macro(4, 0, keys[4]);
    for (const std::string& text : configs) {
        SCOPED_TRACE(text);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the page reads it.
        std::ofstream(win::WideToUtf8(UserFile(L"macro.config").str()), std::ios::trunc) << text;
        // Set again in each round, because validating may have replaced the macro assignment in
        // the round before.
        keyboard->SetKeyList(keys);
        // Just the last text holds an array. Its row 0 exists, although it is the number 5, so the
        // macro on key 4 counts as used; the others have no rows.
        EXPECT_EQ(keyboard->CollectUsedMacros().size(), text.find("MacroInfo\": [") != std::string::npos ? 1u : 0u);
        EXPECT_EQ(keyboard->WriteMacros({0}), 0);
        EXPECT_EQ(keyboard->WriteCurrentKeyTable(0), 1);
        keyboard->ValidateMacroAssignments();
    }
    // A macro row whose file holds events of every wrong type still builds an image.
    std::ofstream(win::WideToUtf8(UserFile(L"macro.config").str()), std::ios::trunc)
        << R"({"MacroInfo": [{"Guid": ")" << guid << R"(", "MacroName": "m"}]})";
    // Events that are no array, a file that is no object, and an array whose entries have wrong
    // types throughout.
    for (const std::string events : {R"({"Events": 5})", "[1]", R"({"Events": [1, "x", null, [2], {"Action": 5, "Delay": [1], "Button": "y"}]})"}) {
        std::ofstream(win::WideToUtf8(UserFile(L"").str()) + guid + ".mac", std::ios::trunc) << events;
        EXPECT_EQ(keyboard->WriteMacros({0}), 0) << events;
    }
}

}  // namespace
}  // namespace keyboardtest
