/*
 * Checks how the mouse page turns key assignments into device data and into what the window shows.
 * Assignments go into the page's key list. From there one path numbers the used macros and writes
 * the key table, macro image and shoot image to the virtual mouse; the other builds the tooltips,
 * the key-info rows and the selection marks. Macro, gun and light-name files must be in the user
 * folder before the page loads or sends them, and received packets are cleared where a test counts
 * those of a later step.
 */
#include <cstdio>

#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListUI.h"
#include "platform/win/Utf8.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"

namespace mousetest {
namespace {

KeyAssignCode Code(uint8_t type, uint8_t p1, uint8_t p2) {
    KeyAssignCode code;
    code.FunctionType = type;
    code.Param1 = p1;
    code.Param2 = p2;
    return code;
}

// Cuts out the three bytes of a position; the position must lie inside the table, as nothing
// checks it.
std::vector<uint8_t> Entry(const std::vector<uint8_t>& table, int position) {
    return std::vector<uint8_t>(table.begin() + 3 * position, table.begin() + 3 * position + 3);
}

class MouseKeys : public MousePage {
protected:
    // Writes macro.config and one .mac file per row, tied together by the guid. Macro i holds a
    // single event whose button is 4 + i, so a button found in the device image tells which macro
    // it came from. Tests call this before Connect or LoadNameLists.
    void WriteMacroConfig(int rows) {
        Json::Value config;
        for (int i = 0; i < rows; ++i) {
            const std::string guid = "2026_01_02_03_04_05_" + std::to_string(100 + i);
            config["MacroInfo"][i]["MacroName"] = "macro" + std::to_string(i);
            config["MacroInfo"][i]["Guid"] = guid;
            Json::Value file;
            file["Events"][0]["Action"] = "down";
            file["Events"][0]["Button"] = 4 + i;
            file["Events"][0]["Type"] = 10;
            file["Events"][0]["Delay"] = "20";
            CJsonFile::WriteJson(UserFile(L"") + CDuiString(std::wstring(guid.begin(), guid.end())) + L".mac", file);
        }
        CJsonFile::WriteJson(UserFile(L"macro.config"), config);
    }
    void WriteGunFile(int gun, int events) {
        Json::Value file;
        // Set to an array explicitly, so that zero events would be stored as an empty list and not
        // as null.
        file["Events"] = Json::Value(Json::arrayValue);
        for (int e = 0; e < events; ++e) {
            Json::Value event;
            event["Action"] = e % 2 == 0 ? "down" : "up";
            event["Button"] = 1;
            event["Type"] = 9;
            // The delay equals the event's index, which lets a test recognise a single event in
            // the image.
            event["Delay"] = std::to_string(e);
            file["Events"].append(event);
        }
        CJsonFile::WriteJson(UserFile((L"ShootData_" + std::to_wstring(gun) + L".Shoot").c_str()), file);
    }
    // Works on a copy of the list and hands the whole list back, because the page takes its
    // assignments as a list. The key must be a valid index.
    void Assign(int key, KeyAssignCode code) {
        std::vector<KeyAssignRecord> keys = mouse->GetKeyList();
        keys[static_cast<std::size_t>(key)].Current = code;
        mouse->SetKeyList(keys);
    }
    std::vector<uint8_t> ShootImage(std::size_t length) const { return firmware->ShootImage(length); }
    // Joins two bytes, low byte first, as the images store their sizes and offsets.
    static int Word(const std::vector<uint8_t>& image, int at) { return image[at] | image[at + 1] << 8; }
};

TEST_F(MouseKeys, MacroKeysAreNumberedInKeyOrder) {
    PlugCable();
    WriteMacroConfig(6);
    Connect();
    Assign(1, Code(0x70, 5, 0));
    Assign(4, Code(0x71, 2, 3));
    Assign(6, Code(0x70, 6, 0));  // a macro row macro.config does not have
    // The list follows key order and not row order: key 1 uses row 5, key 4 uses row 2. Row 6 is
    // left out because the config ends at row 5.
    EXPECT_EQ(mouse->CollectUsedMacros(), (std::vector<int>{5, 2}));
    ASSERT_EQ(mouse->WriteCurrentKeyTable(0), 1);
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x03, 0x01, 0x09, 0x02}));
    const std::vector<uint8_t> table = firmware->KeyTable();
    // The device gets the macro's place in the used list in Param1, not its config row: row 5
    // becomes 0 and row 2 becomes 1, while Param2 stays 3. Key 6 is written with 0x13, 2 in place
    // of its missing macro.
    EXPECT_EQ(Entry(table, kKeyPositions[1]), (std::vector<uint8_t>{0x70, 0, 0}));
    EXPECT_EQ(Entry(table, kKeyPositions[4]), (std::vector<uint8_t>{0x71, 1, 3}));
    EXPECT_EQ(Entry(table, kKeyPositions[6]), (std::vector<uint8_t>{0x13, 2, 0}));
    // Unknown positions keep what the device had.
    EXPECT_EQ(Entry(table, 3), (std::vector<uint8_t>{0, 0, 0}));
    // The object's list keeps its rows; the check resets the assignment to a missing macro.
    EXPECT_EQ(mouse->GetKeyList()[1].Current.Param1, 5);
    mouse->ValidateMacroAssignments();
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(mouse->GetKeyList()[6].Current, Code(0x13, 2, 0)));
    EXPECT_EQ(mouse->Profile().GetKeyList()[6].Current.FunctionType, 0x13);
    EXPECT_EQ(mouse->GetKeyList()[1].Current.Param1, 5);
    firmware->ClearReceived();
    EXPECT_EQ(mouse->WriteMacros(mouse->CollectUsedMacros()), 0);
    EXPECT_EQ(Count(Commands(), 0x15), 1);
    const std::vector<uint8_t> image = firmware->MacroImage(36);
    // The length is 36: 16 bytes of header, then for each of the two macros a 2-byte offset, a
    // 4-byte head and one 4-byte event.
    EXPECT_EQ(Word(image, 2), 16 + 2 * 6 + 2 * 4);
    // The word at 16 is the first macro's offset; 4 skips its head and 3 reaches the event's
    // button.
    EXPECT_EQ(image[Word(image, 16) + 4 + 3], 4 + 5);  // macro 5's button first
}

TEST_F(MouseKeys, KeysWithoutAPositionAreNeitherWrittenNorCounted) {
    // The left button's code at positions 3 and 7 and none at 1; no forward button at all.
    firmware->SetMemory(sim::Region::KeyTable, 3 * 3, {0x10, 0x01, 0});
    // The table is edited before the mouse is plugged in, because the page looks up the positions
    // when it connects.
    firmware->SetMemory(sim::Region::KeyTable, 3 * 7, {0x10, 0x01, 0});
    firmware->SetMemory(sim::Region::KeyTable, 3 * 1, {0, 0, 0});
    firmware->SetMemory(sim::Region::KeyTable, 3 * 5, {0, 0, 0});
    PlugCable();
    WriteMacroConfig(2);
    Connect();
    EXPECT_EQ(mouse->GetKeyPositionMap().at(0), 3);
    EXPECT_EQ(mouse->GetKeyPositionMap().at(3), kNoKeyPosition);
    Assign(3, Code(0x70, 1, 0));
    Assign(0, Code(0x10, 0x02, 0));
    // Key 3 carries a macro but has no position, so that macro would never be played and takes no
    // number.
    EXPECT_TRUE(mouse->CollectUsedMacros().empty());
    mouse->WriteCurrentKeyTable(0);
    const std::vector<uint8_t> table = firmware->KeyTable();
    EXPECT_EQ(Entry(table, 3), (std::vector<uint8_t>{0x10, 0x02, 0}));
    // Only the first match belongs to the key, so the second copy at position 7 keeps its old
    // code.
    EXPECT_EQ(Entry(table, 7), (std::vector<uint8_t>{0x10, 0x01, 0}));
    EXPECT_EQ(Entry(table, 5), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(MouseKeys, AClosedLinkWritesNothing) {
    PlugReceiver();
    Connect();
    firmware->SetLinkUp(false);
    EXPECT_EQ(mouse->WriteCurrentKeyTable(0), 0);
    // A gun file exists, so the missing 0x17 packets come from the closed link and not from a lack
    // of data.
    WriteGunFile(0, 2);
    mouse->WriteShootData();
    EXPECT_EQ(Count(Commands(), 0x09), 0);
    EXPECT_EQ(Count(Commands(), 0x17), 0);
    page->DetachCommand();
    EXPECT_EQ(mouse->WriteCurrentKeyTable(0), 0);
}

TEST_F(MouseKeys, ShootImageCarriesEachGunAtItsOffset) {
    PlugCable();
    Connect();
    // The page's shoot editor made factory copies: without them there are no gun files.
    for (int g = 0; g < 4; ++g)
        std::remove(win::WideToUtf8(UserFile((L"ShootData_" + std::to_wstring(g) + L".Shoot").c_str()).str()).c_str());
    // Without files an image still goes out: 16 bytes of header, four 2-byte offsets and four
    // empty 4-byte heads make 40, and the offsets 24, 28, 32 and 36 point at the heads.
    mouse->WriteShootData();
    std::vector<uint8_t> image = ShootImage(40);
    EXPECT_EQ(image, (std::vector<uint8_t>{0xAA, 0x55, 40, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           24, 0,    28, 0, 32, 0, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0,    0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Count(Commands(), 0x17), 1);
    // A gun with 180 events takes 4 + 180 * 4 = 724 bytes, so the offsets run 24, 748, 1472, 2196
    // and the image ends at 2920.
    for (int g = 0; g < 4; ++g)
        WriteGunFile(g, 180);
    firmware->ClearReceived();
    mouse->WriteShootData();
    image = ShootImage(2920);
    EXPECT_EQ(Word(image, 2), 2920);
    EXPECT_EQ((std::vector<int>{Word(image, 16), Word(image, 18), Word(image, 20), Word(image, 22)}),
              (std::vector<int>{24, 748, 1472, 2196}));
    EXPECT_EQ(Word(image, 748), 180);
    // Gun 1's event 5: delay 5, then type and button.
    EXPECT_EQ((std::vector<uint8_t>(image.begin() + 748 + 4 + 20, image.begin() + 748 + 4 + 24)),
              (std::vector<uint8_t>{5, 0, 9, 1}));
    // Rounds up: 52 packets of 56 bytes carry 2912, and the last 8 bytes need a 53rd.
    EXPECT_EQ(Count(Commands(), 0x17), (2920 + 55) / 56);
    // An image beyond 16-bit sizes is refused whole.
    WriteGunFile(3, 17000);
    firmware->ClearReceived();
    mouse->WriteShootData();
    EXPECT_EQ(Count(Commands(), 0x17), 0);
}

TEST_F(MouseKeys, AssignmentTextsNameTheMouseFunctions) {
    WriteMacroConfig(2);
    // The macro names come from macro.config, so the file is written first and loaded here before
    // a tooltip asks for a name.
    mouse->LoadNameLists();
    mouse->ReloadProfile();
    // For type 0x20, Param1 holds modifier bits and Param2 a HID key usage: 0x01 with 0x06 reads
    // Left Ctrl+C. Macro row 2 and gun index 4 lie one past the end and give no text; gun texts
    // count from one, so index 2 reads Gun 3.
    const struct {
        KeyAssignCode code;
        const wchar_t* text;  // nullptr: the tooltip stays as it was
    } cases[] = {
        {Code(0x10, 0x01, 0), L"Left button"},
        {Code(0x10, 0x10, 0), L"Forward button"},
        {Code(0x11, 0, 0x80), L"Swing right"},
        {Code(0x12, 0, 0x01), L"Wheel up"},
        {Code(0x13, 0x03, 0), L"DPI cycle"},
        {Code(0x14, 0x78, 2), L"Rapid fire"},
        {Code(0x16, 0x90, 1), L"DPI shift"},
        {Code(0x20, 0, 0), L"Disabled"},
        {Code(0x00, 0, 0), L"Disabled"},
        {Code(0xA0, 0, 0), L"Disabled"},
        {Code(0xA0, 2, 0), L"Smart key"},
        {Code(0xA0, 27, 0), L"GM"},
        {Code(0x20, 0x01, 0x06), L"Left Ctrl+C"},
        {Code(0x20, 0x10, 0x12), L"Right Ctrl+O"},
        {Code(0x22, 0, 3), L"Save"},
        {Code(0x22, 0, 9), nullptr},
        {Code(0x23, 0, 0), L"Show window"},
        {Code(0x30, 0xCD, 0), L"Play/Pause"},
        {Code(0x40, 0x02, 0), L"Sleep"},
        {Code(0x70, 1, 0), L"macro1"},
        {Code(0x71, 2, 0), nullptr},
        {Code(0x72, 2, 0), L"Gun 3"},
        {Code(0x72, 4, 0), nullptr},
        {Code(0xD0, 0xA2, 1), L"关闭"},
        {Code(0x50, 0, 0), nullptr},
        {Code(0x99, 0, 0), L"关闭"},
    };
    for (const auto& c : cases) {
        // The marker text shows whether the refresh wrote anything: it must survive for codes
        // without a text. The title is set in both cases.
        mouse->GetKeyButton(9)->SetUserToolText(L"before");
        Assign(9, c.code);
        mouse->RefreshKeyTooltips();
        EXPECT_EQ(mouse->GetKeyButton(9)->GetUserToolText(), CDuiString(c.text != nullptr ? c.text : L"before"))
            << std::hex << int(c.code.FunctionType) << " " << int(c.code.Param1);
        EXPECT_EQ(mouse->GetKeyButton(9)->GetUserToolTitle(), CDuiString(L"M8 key"));
    }
}

TEST_F(MouseKeys, TheKeyInfoListHasARowPerKeyUpToTheLastText) {
    mouse->ReloadProfile();
    // Key 10 is the last key, so its missing text shortens the list to ten rows; row numbers still
    // match key numbers.
    Assign(10, Code(0x70, 0, 0));  // no macros: no text
    mouse->RefreshKeyTooltips();
    auto* list = static_cast<CListUI*>(Find(L"device_setkeyinfo_list"));
    ASSERT_EQ(list->GetCount(), 10);
    auto label = [&](int row, int index) {
        // A row is a container: item 0 is the key's name and item 1 the text of its assignment.
        auto* items = static_cast<IContainerUI*>(list->GetItemAt(row)->GetInterface(L"IContainer"));
        return static_cast<CLabelUI*>(items->GetItemAt(index));
    };
    EXPECT_EQ(label(0, 0)->GetText(), CDuiString(L"Left button"));
    EXPECT_EQ(label(4, 1)->GetText(), CDuiString(L"Back button"));
    EXPECT_EQ(label(0, 1)->GetFixedWidth(), 180);
    EXPECT_NE(label(0, 1)->GetTextStyle() & 0x8000, 0u);
    EXPECT_EQ(list->GetItemAt(0)->GetFixedHeight(), 25);
    for (int row = 0; row < list->GetCount(); ++row)  // the number of the button's callout
        EXPECT_EQ(list->GetItemAt(row)->GetText(), Find((L"mouse_key_number_" + std::to_wstring(row)).c_str())->GetText())
            << row;
    EXPECT_TRUE(list->GetItemAt(0)->IsVisible());
    EXPECT_FALSE(list->GetItemAt(0)->IsEnabled());
    // Hiding a button hides its row but does not remove it, so the rows after it keep their key
    // numbers.
    mouse->GetKeyButton(2)->SetVisible(false);
    mouse->RefreshKeyTooltips();
    EXPECT_FALSE(list->GetItemAt(2)->IsVisible());
    EXPECT_EQ(list->GetCount(), 10);
}

TEST_F(MouseKeys, TheLogoNamesTheLightMode) {
    Json::Value config;
    // This name shows for mode 12. Mode 13 has no entry, so its text ends after the prefix.
    config["LightInfo"][1][0]["LightName"] = "My effect";
    CJsonFile::WriteJson(UserFile(L"tavix_light.config"), config);
    mouse->LoadNameLists();
    mouse->ReloadProfile();
    mouse->SetLightInfo(12, 0, 0, 0);
    mouse->ApplyProfileLight();
    mouse->RefreshKeyTooltips();
    CDeviceKeyButtonUI* logo = mouse->GetLogoButton();
    EXPECT_EQ(logo->GetUserToolTitle(), CDuiString(L"Logo"));
    EXPECT_EQ(logo->GetUserToolText(), CDuiString(L"Lighting\nWhole mouse: My effect"));
    mouse->SetLightInfo(13, 0, 0, 0);
    mouse->ApplyProfileLight();
    mouse->RefreshKeyTooltips();
    EXPECT_EQ(logo->GetUserToolText(), CDuiString(L"Lighting\nWhole mouse: "));
}

TEST_F(MouseKeys, SelectionMarksWithTheKeySetOverlay) {
    mouse->ReloadProfile();
    mouse->SelectKey(3);
    // Just the selected key shows the set overlay; the unset overlay stays hidden on all keys.
    for (int k = 0; k < kMouseKeyCount; ++k) {
        EXPECT_EQ(mouse->GetKeyButton(k)->IsKeySetImageHidden(), k != 3) << k;
        EXPECT_TRUE(mouse->GetKeyButton(k)->IsKeyUnsetImageHidden()) << k;
    }
    // Key 5 now differs from its default, which is what lets its mark outlive the move to key 7.
    Assign(5, Code(0x10, 0x01, 0));
    mouse->SelectKey(5);
    mouse->SelectKey(7);
    EXPECT_TRUE(mouse->GetKeyButton(3)->IsKeySetImageHidden());   // at its default: mark goes
    EXPECT_FALSE(mouse->GetKeyButton(5)->IsKeySetImageHidden());  // changed: mark stays
    mouse->SelectKey(7);
    EXPECT_TRUE(mouse->GetKeyButton(7)->IsKeySetImageHidden());   // a second click at default
    // Index 11 is one past the last key; it is accepted as the selection and leaves the mark of
    // the changed key alone.
    mouse->SelectKey(11);
    EXPECT_EQ(mouse->GetSelectedKey(), 11);
    EXPECT_FALSE(mouse->GetKeyButton(5)->IsKeySetImageHidden());
    mouse->ResetKeyHighlights();
    EXPECT_TRUE(mouse->GetKeyButton(5)->IsKeySetImageHidden());
    // The flag runs opposite to the overlay here: 1 after the reset hid it, 0 once the highlight
    // shows it again.
    EXPECT_EQ(mouse->GetKeyButton(5)->GetKeyAssignedFlag(), 1);
    mouse->HighlightChangedKeys();
    EXPECT_FALSE(mouse->GetKeyButton(5)->IsKeySetImageHidden());
    EXPECT_TRUE(mouse->GetKeyButton(7)->IsKeySetImageHidden());
    EXPECT_EQ(mouse->GetKeyButton(5)->GetKeyAssignedFlag(), 0);
}

// The key-info row of the selected key is marked exactly while the picture marks its button.
TEST_F(MouseKeys, TheSelectedKeysRowIsMarkedWhileItsButtonIs) {
    // Without this style a marked row would have no background image to tell it by; it is added
    // before the first selection.
    page->Manager().AddStyle(L"key_info_row_marked", L"bkimage=\"file='marked.svg'\"");
    mouse->ReloadProfile();
    Assign(5, Code(0x10, 0x01, 0));
    mouse->RefreshKeyTooltips();
    auto* list = static_cast<CListUI*>(Find(L"device_setkeyinfo_list"));
    // Collects the marked rows and also checks that the others have no image at all, so a leftover
    // of another kind fails too.
    auto marked = [&] {
        std::vector<int> rows;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemAt(i)->GetBkImage() == CDuiString(L"file='marked.svg'"))
                rows.push_back(i);
            else
                EXPECT_TRUE(list->GetItemAt(i)->GetBkImage().IsEmpty()) << i;
        return rows;
    };
    EXPECT_EQ(marked(), std::vector<int>{});
    mouse->SelectKey(3);
    EXPECT_EQ(marked(), std::vector<int>{3});
    mouse->SelectKey(5);
    EXPECT_EQ(marked(), std::vector<int>{5});  // key 5 is changed, key 3 no longer selected
    mouse->RefreshKeyTooltips();               // a saved assignment rebuilds the rows
    EXPECT_EQ(marked(), std::vector<int>{5});
    mouse->SelectKey(7);
    mouse->SelectKey(7);  // a second click at its default takes the button's mark away
    EXPECT_EQ(marked(), std::vector<int>{});
    mouse->SelectKey(2);
    mouse->ResetKeyHighlights();
    EXPECT_EQ(marked(), std::vector<int>{});
    mouse->SelectKey(4);
    // Key 4 is at its default, so its button loses the mark and its row follows. Key 5 is marked
    // on the picture as changed, but it is not selected, so its row stays plain.
    mouse->HighlightChangedKeys();
    EXPECT_EQ(marked(), std::vector<int>{});
}

TEST_F(MouseKeys, TheSelectedKeyTakesTheAssignment) {
    mouse->ReloadProfile();
    const std::vector<KeyAssignRecord> before = mouse->GetKeyList();
    KeyAssignRecord record;
    record.Current = Code(0x14, 0x10, 3);
    record.Default = before[2].Default;
    uint32_t words[3] = {};
    // The setter takes the record as three raw 32-bit words, so the record must fit in 12 bytes
    // and be plain data.
    std::memcpy(words, &record, sizeof(record));
    // No key is selected yet, so this call must leave key 2 as it was.
    mouse->SetSelectedKeyAssignment(words[0], words[1], words[2]);
    EXPECT_EQ(mouse->GetKeyList()[2].Current.FunctionType, before[2].Current.FunctionType);
    mouse->SelectKey(2);
    mouse->SetSelectedKeyAssignment(words[0], words[1], words[2]);
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(mouse->GetKeyList()[2].Current, record.Current));
    // The assignment has to reach the profile as well as the page's own list.
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(mouse->Profile().GetKeyList()[2].Current, record.Current));
    std::vector<KeyAssignRecord> other = before;
    other[0].Current = Code(0x70, 0, 0);
    // The other key list is handed straight to the profile and needs no selected key.
    mouse->SetOtherKeyList(other);
    EXPECT_EQ(mouse->Profile().GetOtherKeyList()[0].Current.FunctionType, 0x70);
}

}  // namespace
}  // namespace mousetest
