// The profile commands of the main window on the virtual keyboard and mouse: questions and name
// checks, import and export through the file dialogs, the 400 ms profile switch with what it
// writes to the device, delete followed by a switch, the menu, and the device resets.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/win/Folders.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "tests/platform/win/ScopedVariable.h"
#include "tests/shell/DevicePageFixture.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Serves both as the Guid in macro.config and as the stem of the ".mac" file, so the list entry
// and the macro's own file agree.
constexpr const char* kMacroId = "2026_12_15_17_35_00_000";

// The helpers read the page member when they are called, so their answers follow the device last
// shown. A test that goes from one device to another has to put page back before it asks about the
// earlier one.
class ProfileCommands : public shelltest::DevicePageFixture {
protected:
    // Adds the profile bar to what the base shows. The base call comes first because bar is taken
    // from page, and bar is fetched again for each device shown. An ASSERT in a helper leaves just
    // the helper: the test itself runs on after the failure.
    void Show(const std::vector<CZelvaronUSBDevice*>& list)
    {
        DevicePageFixture::Show(list);
        bar = page->GetProfilePanel();
        ASSERT_NE(bar, nullptr);
    }
    CComboUI* Combo() { return Page<CComboUI>(L"device_profile_combo"); }
    // Reads the saved list, not the combo, so a test that compares names also proves that the edit
    // reached the disk.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        const Json::Value list = CJsonFile::ReadJson(page->GetUserDataDir() + L"ProfileList.ini");
        for (const Json::Value& entry : list["profilelist"])
            names.push_back(entry["profilename"].asString());
        return names;
    }
    // The path is built from the row's UUID, not its name, and the list is read anew each time.
    // After a deletion the same row may therefore mean another file.
    CDuiString FileOfRow(int row)
    {
        const Json::Value list = CJsonFile::ReadJson(page->GetUserDataDir() + L"ProfileList.ini");
        return page->GetUserDataDir() + Utf8ToDuiString(list["profilelist"][row]["profileUUID"].asString()) + L".Json";
    }
    // The user picks a row of the profile combo.
    void PickProfile(int row)
    {
        // The row is set before the notification, which carries nothing but the control: the
        // handler has to find the new row in it. The device switches later, so a caller that needs
        // the new profile running must pump until GetProfilePath() equals FileOfRow(row).
        Combo()->SelectItem1(row, false, false);
        NotifyFrom(L"itemselect", Combo());
    }
    // A second profile added, and the first one picked and running again.
    void AddASecondProfileAndPickTheFirst()
    {
        // The answer is queued before the click because the question comes up while the click is
        // handled. 1 confirms, 0 declines.
        box.QueueAnswer(1);
        Click(L"device_add_btn");
        // Adding leaves the new row selected, hence the pick of row 0. Waiting for its switch to
        // finish keeps it out of the record writes that the tests count afterwards.
        PickProfile(0);
        ASSERT_TRUE(PumpUntil([&] { return page->GetProfilePath() == FileOfRow(0); }));
    }
    // Renames the profile selected in the combo, through the edit and its save button as a user
    // would, so that refusals and their messages are exercised too.
    void Rename(const wchar_t* name)
    {
        bar->SetNameEditText(name);
        Click(L"device_profile_edit_save_btn");
    }
    // WinLock set in the current profile and on the keyboard.
    void LockWinKeyOnTheKeyboard()
    {
        // The file is changed behind the page's back, so the page must reload it; the record is
        // then written separately to bring the keyboard in line. The closing check matters to the
        // callers: finding 0 in byte 21 after a reset proves something only if it was 1 before.
        Json::Value profile = CJsonFile::ReadJson(page->GetProfilePath());
        profile["Device"][0]["SystemStages"]["WinFlag"] = 1;
        CJsonFile::WriteJson(page->GetProfilePath(), profile);
        page->ReloadProfile();
        page->WriteDeviceRecord(0, 0, 1, 0, 0);
        ASSERT_EQ(keyboard->ProfileRecord(0)[21], 1);
    }
    std::string Outside(const char* name) const { return folders.Root() + "/" + name; }
    testsupport::ScriptedMsgBox box;
    testsupport::ScriptedFileDialog dialogs;
    CDeviceProfileUI* bar = nullptr;
};

TEST_F(ProfileCommands, EachListEditAsksFirstAndDoesNothingWhenDeclined)
{
    Show(window->Keyboards());
    struct Case {
        const wchar_t* button;
        const wchar_t* question;
        std::vector<std::string> confirmed;
    };
    // The cases build on one another. Adding selects profile2, the copy is made from it and leaves
    // it selected, and the deletion then removes profile2, which leaves profile1 and
    // profile2_copy.
    const Case cases[] = {
        {L"device_add_btn", L"message_text_27", {"profile1", "profile2"}},
        {L"device_copy_btn", L"message_text_26", {"profile1", "profile2", "profile2_copy"}},
        {L"device_sub_btn", L"message_text_29", {"profile1", "profile2_copy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.button));
        const std::vector<std::string> before = Names();
        // Declining comes first, while the list is still as the previous case left it. The same
        // click is then confirmed, so the answer is the one thing that differs.
        box.QueueAnswer(0);
        Click(c.button);
        EXPECT_EQ(Names(), before);
        box.QueueAnswer(1);
        Click(c.button);
        EXPECT_EQ(Names(), c.confirmed);
        EXPECT_EQ(box.Texts().back(), c.question);
        EXPECT_EQ(box.Calls().back().buttons, 1);
    }
}

TEST_F(ProfileCommands, RenameTellsWhyANameIsRefusedAndRestoresTheEdit)
{
    Show(window->Keyboards());
    AddASecondProfileAndPickTheFirst();
    struct Case {
        const wchar_t* name;
        const wchar_t* told;   // null: renamed
    };
    // The limit of 16 counts a Chinese character as two: nine of them make 18 and are refused,
    // eight make 16 and pass, though UTF-8 would need 24 bytes. PROFILE2 clashes with profile2
    // because case is ignored in the comparison. Profile1 is free by the time it is tried, since
    // the row was renamed one case earlier.
    const Case cases[] = {
        {L"", L"message_text_5_1"},
        {L"My Profile", L"message_text_34"},
        {L"a#b", L"message_text_34"},
        {L"12345678901234567", L"message_text_32_1"},
        {L"键盘键盘键盘键盘键", L"message_text_32_1"},
        {L"PROFILE2", L"message_text_5"},
        {L"键盘键盘键盘键盘", nullptr},
        {L"Profile1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.name));
        // Read again for each case, because an accepted name becomes the one that a later refusal
        // would have to restore.
        const std::string before = Names()[0];
        const std::size_t told = box.Calls().size();
        Rename(c.name);
        if (c.told == nullptr) {
            EXPECT_EQ(box.Calls().size(), told);
            EXPECT_EQ(Names()[0], win::WideToUtf8(c.name));
        } else {
            ASSERT_EQ(box.Calls().size(), told + 1);
            EXPECT_EQ(box.Texts().back(), c.told);
            // A refusal is a plain notice with button set 0, unlike the questions before list
            // edits, which use 1.
            EXPECT_EQ(box.Calls().back().buttons, 0);
            EXPECT_EQ(Names()[0], before);
            EXPECT_EQ(win::WideToUtf8(bar->GetNameEditText().str()), before) << "the edit shows the name again";
        }
    }
}

TEST_F(ProfileCommands, ImportChecksTheFileAndItsNameBeforeTheBarTakesIt)
{
    Show(window->Keyboards());
    Json::Value profile = CJsonFile::ReadJson(page->GetProfilePath());
    // The same valid JSON is written under each name, so a refusal of one of these files can come
    // only from its file name.
    auto write = [&](const char* name) {
        CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(Outside(name))), profile);
        return std::wstring(win::Utf8ToWide(Outside(name)));
    };
    std::ofstream(Outside("broken.json")) << "{ \"profilename\": ";
    struct Case {
        std::wstring path;
        const wchar_t* told;
    };
    // The name is taken from the file: VeryLongProfileName1 has 20 characters against the limit of
    // 16, and "two words" contains a space. broken.json has an acceptable name, so its refusal is
    // due to the content. The accepted file stands last, which lets the loop expect one profile
    // after each refusal.
    const Case cases[] = {
        {write("VeryLongProfileName1.json"), L"message_text_32_1"},
        {win::Utf8ToWide(Outside("broken.json")), L"message_text_32_2"},
        {write("two words.json"), L"message_text_34"},
        {write("profile2.json"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.path));
        const std::size_t told = box.Calls().size();
        dialogs.QueuePath(c.path);
        Click(L"device_import_btn");
        if (c.told != nullptr) {
            ASSERT_EQ(box.Calls().size(), told + 1);
            EXPECT_EQ(box.Texts().back(), c.told);
            EXPECT_EQ(Names().size(), 1u);
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"profile1", "profile2"}));
    EXPECT_EQ(window->GetDialogFileTitle(), CDuiString(L"profile2"));
    EXPECT_EQ(dialogs.Calls().back().description, L"Profile Files(*.json)");
    EXPECT_EQ(dialogs.Calls().back().patterns, L"*.json;");
    // A cancelled dialog adds nothing to the list.
    dialogs.QueueCancel();
    Click(L"device_import_btn");
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(ProfileCommands, ExportWritesTheSelectedProfileWhereTheUserChose)
{
    Show(window->Mice());
    // Cancelling first shows that the file does not exist before the confirmed export, which
    // therefore must have written it.
    dialogs.QueueCancel();
    Click(L"device_export_btn");
    EXPECT_FALSE(fs::exists(Outside("out.json")));
    dialogs.QueuePath(win::Utf8ToWide(Outside("out.json")));
    Click(L"device_export_btn");
    // Parsed values are compared, so differences in layout or spacing between the two files do not
    // matter.
    EXPECT_EQ(CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(Outside("out.json")))), CJsonFile::ReadJson(page->GetProfilePath()));
    EXPECT_EQ(dialogs.Calls().back().kind, testsupport::ScriptedFileDialog::Kind::Save);
}

// The dialog suggests the profile's name in the user's home, then in the folder last chosen; a
// name typed without an extension is written with ".json", so that the import's filter shows it.
TEST_F(ProfileCommands, ExportSuggestsTheNameAndAddsTheExtension)
{
    Show(window->Mice());
    // HOME points into the test's folder, so the start path of the first dialog can be foretold.
    const wintest::ScopedVariable home("HOME", Outside("home").c_str());
    fs::create_directories(Outside("home"));
    fs::create_directories(Outside("chosen"));
    bar->RenameProfile(L"Gaming_FPS");
    struct Case {
        std::string typed;
        std::string written;
        std::string start;
    };
    // Order matters: nothing has been chosen before the first case, so it starts in home, while
    // the later two start in the folder the first one used. Only a missing extension is filled in:
    // myprof becomes myprof.json, but two.txt stays as typed.
    const Case cases[] = {
        {Outside("chosen/myprof"), Outside("chosen/myprof.json"), Outside("home/Gaming_FPS")},
        {Outside("chosen/other.json"), Outside("chosen/other.json"), Outside("chosen/Gaming_FPS")},
        {Outside("chosen/two.txt"), Outside("chosen/two.txt"), Outside("chosen/Gaming_FPS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.QueuePath(win::Utf8ToWide(c.typed));
        Click(L"device_export_btn");
        EXPECT_EQ(win::WideToUtf8(dialogs.Calls().back().start), c.start);
        // This has an effect in the first case alone, where the typed and written paths differ.
        EXPECT_FALSE(fs::exists(c.typed) && c.typed != c.written) << "no file without the extension";
        EXPECT_EQ(CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(c.written))), CJsonFile::ReadJson(page->GetProfilePath()));
    }
    // The import opens where the export went.
    dialogs.QueueCancel();
    Click(L"device_import_btn");
    // The import suggests the folder without a file name, hence the closing slash.
    EXPECT_EQ(win::WideToUtf8(dialogs.Calls().back().start), Outside("chosen/"));
}

// A copy's name is one a rename takes: no space, within the 16 bytes.
TEST_F(ProfileCommands, CopiesAreNamedAsARenameAllows)
{
    Show(window->Keyboards());
    bar->RenameProfile(L"Gaming_FPS_Long");
    // Gaming_FPS_Long has 15 characters, so the stem is cut to make room for the suffix: 11
    // characters plus "_copy" give 16, with the doubled underscore. "_copy2" is one longer, so 10
    // characters remain and the total is 16 again.
    for (const char* expected : {"Gaming_FPS__copy", "Gaming_FPS_copy2", "Gaming_FPS_copy3"}) {
        box.QueueAnswer(1);
        Click(L"device_copy_btn");
        EXPECT_EQ(Names().back(), expected);
        // Null means that the name is accepted.
        EXPECT_EQ(CDeviceProfileUI::RefusedName(Utf8ToDuiString(Names().back())), nullptr);
    }
    // The rename follows the pick without waiting for the switch, and has to land on the row
    // selected in the combo.
    PickProfile(1);
    Rename(L"Gaming_FPS_copy9");
    EXPECT_EQ(Names()[1], "Gaming_FPS_copy9") << "the rename takes the copy's form";
}

// The list names an added profile as selected: the combo shows it at once and the device runs it.
TEST_F(ProfileCommands, AnAddedProfileIsShownSelectedAndSentToTheDevice)
{
    for (const bool mouseFirst : {false, true}) {
        SCOPED_TRACE(mouseFirst ? "mouse" : "keyboard");
        Show(mouseFirst ? window->Mice() : window->Keyboards());
        // The cast gives both branches a common type, as the two firmware classes are different.
        // The result is a reference to the simulated device itself, so later counts see its new
        // writes.
        const sim::DeviceFirmware& firmware = mouseFirst ? static_cast<const sim::DeviceFirmware&>(*mouse) : *keyboard;
        const CDuiString first = page->GetProfilePath();
        const int writes = RecordWrites(firmware);
        box.QueueAnswer(1);
        Click(L"device_add_btn");
        // There is no pumping after the click: unlike a pick in the combo, an addition has
        // switched the page by the time the click returns.
        EXPECT_EQ(Combo()->GetCurSel(), 1);
        EXPECT_EQ(page->GetProfilePath(), FileOfRow(1));
        EXPECT_NE(page->GetProfilePath(), first);
        EXPECT_EQ(RecordWrites(firmware) - writes, 1) << "the new profile's record reaches the device";
        EXPECT_EQ(CJsonFile::ReadJson(page->GetUserDataDir() + L"ProfileList.ini")["profileselect"].asInt(), 1);
        EXPECT_EQ(win::WideToUtf8(bar->GetNameEditText().str()), "profile2");
    }
}

TEST_F(ProfileCommands, SelectionsCloseTogetherSwitchOnce400msAfterTheLast)
{
    Show(window->Keyboards());
    AddASecondProfileAndPickTheFirst();
    const CDuiString first = page->GetProfileFileName();
    const int writes = RecordWrites(*keyboard);
    // The picks fall at about 0, 100 and 200 ms. If a later pick did not restart the wait, the
    // first one would switch at 400 ms, and the check at about 500 ms would catch it. The switch
    // is due at about 600 ms.
    PickProfile(1);
    PumpFor(100ms);
    PickProfile(0);
    PumpFor(100ms);
    PickProfile(1);
    const auto last = win::Now();
    PumpFor(300ms);
    EXPECT_EQ(page->GetProfileFileName(), first) << "no switch before 400 ms have passed";
    ASSERT_TRUE(PumpUntil([&] { return page->GetProfileFileName() != first; }));
    EXPECT_GE(win::Now() - last, 400ms);
    EXPECT_LT(win::Now() - last, 450ms);
    EXPECT_EQ(page->GetProfilePath(), FileOfRow(1));
    // Gives a timer left over from the earlier picks time to fire, so that a single record write
    // proves they were dropped.
    PumpFor(1000ms);
    EXPECT_EQ(RecordWrites(*keyboard) - writes, 1) << "one switch";
    EXPECT_EQ(CJsonFile::ReadJson(page->GetUserDataDir() + L"ProfileList.ini")["profileselect"].asInt(), 1);
}

TEST_F(ProfileCommands, TheSwitchActsOnTheDeviceWhoseComboWasUsedWhenAnotherIsCurrentBy400ms)
{
    Show(window->Keyboards());
    AddASecondProfileAndPickTheFirst();
    CZelvaronUSBDevice* keyboardPage = page;
    const CDuiString first = keyboardPage->GetProfileFileName();
    const int writes = RecordWrites(*keyboard);
    PickProfile(1);
    PumpFor(100ms);
    Show(window->Mice());
    CZelvaronUSBDevice* mousePage = page;
    const CDuiString mouseProfile = mousePage->GetProfileFileName();
    // Counted after the mouse page is shown, so writes caused by showing it are not blamed on the
    // switch. The 500 ms that follow take the clock past the keyboard's deadline.
    const int mouseWrites = RecordWrites(*mouse);
    PumpFor(500ms);
    // FileOfRow reads the list of page, so the keyboard has to be page again before its row 1 is
    // looked up.
    page = keyboardPage;
    EXPECT_NE(keyboardPage->GetProfileFileName(), first) << "the keyboard still runs its first profile";
    EXPECT_EQ(keyboardPage->GetProfilePath(), FileOfRow(1));
    EXPECT_EQ(RecordWrites(*keyboard) - writes, 1) << "the keyboard was sent its new profile";
    EXPECT_EQ(mousePage->GetProfileFileName(), mouseProfile);
    EXPECT_EQ(RecordWrites(*mouse), mouseWrites) << "the mouse was switched in its place";
}

TEST_F(ProfileCommands, AKeyboardSwitchWritesTheProfilesRecordKeyTableAndMacros)
{
    Show(window->Keyboards());
    // A macro of the user's list, assigned to key 10 in the second profile only.
    Json::Value config;
    config["MacroInfo"][0]["Guid"] = kMacroId;
    config["MacroInfo"][0]["Name"] = "hello";
    CJsonFile::WriteJson(page->GetUserDataDir() + L"macro.config", config);
    Json::Value macro;
    macro["Events"][0]["Action"] = "down";
    macro["Events"][0]["Button"] = 0x41;
    macro["Events"][0]["Type"] = 1;
    macro["Events"][0]["Delay"] = "23";
    CJsonFile::WriteJson(page->GetUserDataDir() + Utf8ToDuiString(kMacroId) + L".mac", macro);
    AddASecondProfileAndPickTheFirst();
    Json::Value second = CJsonFile::ReadJson(FileOfRow(1));
    // The key table holds three bytes per key, the highest first: 0x700001 begins with 0x70, which
    // is the byte looked for below.
    second["Device"][0]["KeyList"][10]["Assignment"] = 0x700001;
    // Values an edited file may hold: a flag of 5 and a polling rate past the four options.
    second["Device"][0]["SystemStages"]["WinFlag"] = 5;
    second["Device"][0]["SystemStages"]["Key6Flag"] = 1;
    second["Device"][0]["SystemStages"]["PollingRate"] = 9;
    // Edited while the first profile runs, so it is the switch that loads these values.
    CJsonFile::WriteJson(FileOfRow(1), second);
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(page);
    ASSERT_NE(device, nullptr);
    const std::vector<uint8_t> tableBefore = keyboard->KeyTable();

    PickProfile(1);
    ASSERT_TRUE(PumpUntil([&] { return page->GetProfilePath() == FileOfRow(1); }));
    // The new path shows that the page has changed profile; the extra time lets the writes to the
    // keyboard finish before its memory is read.
    PumpFor(100ms);
    const std::vector<uint8_t> record = keyboard->ProfileRecord(0);
    EXPECT_EQ(record[19], 0) << "WFlag";
    EXPECT_EQ(record[20], 1) << "Key6Flag";
    // Out-of-range values are bounded in two ways: the flag of 5 becomes 1, while the polling rate
    // of 9 falls back to option 0, not to the last one.
    EXPECT_EQ(record[21], 1) << "WinFlag, bounded";
    EXPECT_EQ(record[22], 0) << "PollingRate, bounded";
    // The table is ordered by position, not by key index, so key 10 must be mapped first; its
    // entry starts at three times that position.
    const int position = device->GetKeyPositionMap().at(10);
    const std::vector<uint8_t> table = keyboard->KeyTable();
    EXPECT_EQ(table.at(3 * position), 0x70);
    EXPECT_NE(table, tableBefore);
    const std::vector<uint8_t> image = keyboard->Memory(sim::Region::MacroImage, 0, 512);
    // The delay of 23 takes two bytes, low byte first, and the event ends with the button 0x41.
    // The image is searched for these bytes, so the test does not depend on where the macro is
    // placed.
    const std::vector<uint8_t> event = {23, 0, 0x81, 0x41};
    EXPECT_NE(std::search(image.begin(), image.end(), event.begin(), event.end()), image.end())
        << "the macro's event is in the device's macro image";
}

TEST_F(ProfileCommands, AMouseSwitchBoundsTheStagesOfAnEditedFile)
{
    Show(window->Mice());
    AddASecondProfileAndPickTheFirst();
    Json::Value second = CJsonFile::ReadJson(FileOfRow(1));
    Json::Value& stages = second["Device"][0]["DPIStages"];
    stages["StageActive"] = 9;
    stages["StageDPIs"][1]["StageDPIX"] = 9999;
    stages["StageDPIs"][1]["StageActive"] = 7;
    stages["StageDPIs"][2]["StageDPIX"] = 20;
    second["Device"][0]["ReportStages"]["StageActive"] = 2;
    CJsonFile::WriteJson(FileOfRow(1), second);

    PickProfile(1);
    ASSERT_TRUE(PumpUntil([&] { return page->GetProfilePath() == FileOfRow(1); }));
    PumpFor(100ms);
    const std::vector<uint8_t> info = mouse->InfoBlock();
    // The limit comes from the device's own info block, low byte first. It must lie between 20 and
    // 9999, or the two edited values would not show one being bounded and the other kept.
    const int highest = info[12] | info[13] << 8;
    ASSERT_GT(highest, 20);
    ASSERT_LT(highest, 9999);
    const std::vector<uint8_t> record = mouse->ProfileRecord(0);
    // Stages take nine bytes each from byte 14, so stage 1 starts at 23 and stage 2 at 32, with
    // the code two bytes in, low byte first. An active stage of 9 falls back to 0, and an enable
    // value of 7 becomes 1.
    EXPECT_EQ(record[12], 0) << "the active stage, bounded";
    EXPECT_EQ(record[11], 2) << "the report rate";
    EXPECT_EQ(record[14 + 9], 1) << "stage 1 enabled, bounded";
    EXPECT_EQ(record[14 + 9 + 2] | record[14 + 9 + 3] << 8, highest) << "stage 1's code, bounded";
    EXPECT_EQ(record[14 + 18 + 2] | record[14 + 18 + 3] << 8, 20);
}

TEST_F(ProfileCommands, DeletingTheSelectedProfileSwitchesToTheOneBefore)
{
    Show(window->Mice());
    AddASecondProfileAndPickTheFirst();
    PickProfile(1);
    ASSERT_TRUE(PumpUntil([&] { return page->GetProfilePath() == FileOfRow(1); }));
    // Kept now, because the list no longer holds this row's UUID after the deletion.
    const CDuiString deleted = page->GetProfilePath();
    box.QueueAnswer(1);
    Click(L"device_sub_btn");
    EXPECT_EQ(Names(), std::vector<std::string>{"profile1"});
    EXPECT_EQ(page->GetProfilePath(), FileOfRow(0)) << "the device works on the profile now selected";
    // Saving writes to the page's current profile, so a page still tied to the deleted one would
    // bring its file back.
    page->SaveProfile();
    EXPECT_FALSE(fs::exists(win::WideToUtf8(deleted.str()))) << "the deleted profile is not saved again";
}

// The menu button looks pressed in, framed in the accent, while the menu shows.
TEST_F(ProfileCommands, TheMenuButtonShowsAndHidesTheProfileMenu)
{
    constexpr DWORD kPressed = 0xFF1B1D22, kAccent = 0xFFFF7A2E;
    Show(window->Keyboards());
    CControlUI* opener = window->GetPaintManager()->FindSubControlByName(bar, L"profile_fun_spread_btn");
    ASSERT_NE(opener, nullptr);
    // The colours of the closed state are remembered rather than written out, so the test holds
    // for whatever the skin uses. They must differ from the pressed ones, or the later comparisons
    // would prove nothing.
    const DWORD shutFill = opener->GetBkColor();
    const DWORD shutFrame = opener->GetBorderColor();
    EXPECT_FALSE(bar->IsProfileMenuVisible());
    EXPECT_NE(shutFill, kPressed);
    EXPECT_NE(shutFrame, kAccent);
    Click(L"profile_fun_spread_btn");
    EXPECT_TRUE(bar->IsProfileMenuVisible());
    EXPECT_EQ(opener->GetBkColor(), kPressed);
    EXPECT_EQ(opener->GetBorderColor(), kAccent);
    // The same letters in another case, sent while the menu is open: a match that ignored case
    // would close it.
    ClickNamed(L"Profile_Fun_Spread_Btn");
    EXPECT_TRUE(bar->IsProfileMenuVisible()) << "the menu button's name is compared exactly";
    Click(L"profile_fun_spread_btn");
    EXPECT_FALSE(bar->IsProfileMenuVisible());
    EXPECT_EQ(opener->GetBkColor(), shutFill);
    EXPECT_EQ(opener->GetBorderColor(), shutFrame);
}

TEST_F(ProfileCommands, DeviceResetPutsTheProfileBackAndDropsTheSavedColoursOnlyWhenConfirmed)
{
    Show(window->Keyboards());
    const std::string colours = win::LocalAppDataFolder() + "/" + win::kProductName + "/color_option_info.config";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // reset looks for it.
    std::ofstream(colours) << "{}";
    LockWinKeyOnTheKeyboard();
    // Three things are now away from their defaults: the colours file, WinFlag and a style name.
    // Declining must leave them all alone, and confirming must undo them all.
    AudioLightInfo styles;
    styles.names[1] = L"Pop";
    window->SaveAudioLightInfo(styles);
    window->SaveAudioFile();

    box.QueueAnswer(0);
    Click(L"device_reset_btn");
    EXPECT_TRUE(fs::exists(colours));
    EXPECT_EQ(CJsonFile::ReadJson(page->GetProfilePath())["Device"][0]["SystemStages"]["WinFlag"].asInt(), 1);
    EXPECT_EQ(window->LoadAudioLightInfo().names[1], CDuiString(L"Pop"));

    box.QueueAnswer(1);
    Click(L"device_reset_btn");
    EXPECT_EQ(box.Texts().back(), L"message_text_22");
    EXPECT_EQ(box.Calls().back().title, L"message_title_reset") << "the question says it resets the profile";
    EXPECT_FALSE(fs::exists(colours));
    Json::Value expected = CJsonFile::ReadJson(page->GetDefaultProfilePath());
    const Json::Value reset = CJsonFile::ReadJson(page->GetProfilePath());
    // Only the Device section is compared, so the test makes no demand on the rest of the profile,
    // such as its name.
    EXPECT_EQ(reset["Device"], expected["Device"]);
    EXPECT_EQ(keyboard->ProfileRecord(0)[21], 0) << "the record follows the reset profile";
    EXPECT_EQ(window->LoadAudioLightInfo().names[1], CDuiString(L"第二组")) << "the music styles are the default's again";
    EXPECT_TRUE(window->IsDeviceSelectionEnabled());
}

TEST_F(ProfileCommands, RestoringTheDefaultsLoadsTheFactoryProfileIntoTheDevice)
{
    Show(window->Keyboards());
    LockWinKeyOnTheKeyboard();
    box.QueueAnswer(1);
    Click(L"default_btn");
    EXPECT_EQ(box.Texts().back(), L"message_text_22");
    // The question's text is the same as for the device reset, so the title is what tells the two
    // commands apart.
    EXPECT_EQ(box.Calls().back().title, L"message_title_defaults") << "the question says it loads the defaults";
    EXPECT_EQ(CJsonFile::ReadJson(page->GetProfilePath())["Device"][0]["SystemStages"]["WinFlag"].asInt(), 0);
    EXPECT_EQ(keyboard->ProfileRecord(0)[21], 0);
}

}  // namespace
