// The macro list of the editor: add, rename, delete, import names, and its index file.
#include <filesystem>
#include <fstream>

#include "platform/dui/ResourceManager.h"
#include "profile/FileNames.h"
#include "tests/panels/MacroPanelFixture.h"

namespace {

using macrotest::MacroPanelFixture;
namespace fs = std::filesystem;

using MacroList = MacroPanelFixture;

// The fixture's SetUp has built the panel over a folder without an index, so the add itself has to
// create macro.config. The new row is selected, and its user data equals the Guid in the file,
// which is what ties a row to its entry and its macro file.
TEST_F(MacroList, TheFirstAddWritesTheIndexWithOneEntry) {
    EXPECT_EQ(Names().GetCount(), 0);
    EXPECT_EQ(panel->AddMacro(), L"macro_1");
    const Json::Value config = Config();
    ASSERT_EQ(config["MacroInfo"].size(), 1u);
    EXPECT_EQ(config["MacroInfo"][0]["MacroName"].asString(), "macro_1");
    EXPECT_TRUE(IsTimeStampName(Utf8ToDuiString(config["MacroInfo"][0]["Guid"].asString())));
    EXPECT_EQ(Names().GetCurSel(), 0);
    EXPECT_EQ(Names().GetItemAt(0)->GetUserData().str(), win::Utf8ToWide(config["MacroInfo"][0]["Guid"].asString()));
    // No file until the first save.
    EXPECT_FALSE(fs::exists(Path(config["MacroInfo"][0]["Guid"].asString())));
}

TEST_F(MacroList, AddTakesTheSmallestFreeNumber) {
    struct Case {
        std::vector<std::string> names;
        const wchar_t* added;
    };
    // Names are compared without regard to case, so MACRO_2 blocks macro_2 and the first case
    // gives macro_3. The other two show that gaps are filled: with macro_1 and macro_3 present the
    // result is macro_2, although counting the entries would give macro_3.
    for (const Case& c : {Case{{"macro_1", "MACRO_2"}, L"macro_3"}, Case{{"macro_2"}, L"macro_1"},
                          Case{{"macro_1", "macro_3"}, L"macro_2"}}) {
        // The index must be on disk before Build, because the new panel reads it while loading its
        // list.
        WriteConfig(c.names);
        Build();
        EXPECT_EQ(panel->AddMacro(), c.added);
        EXPECT_EQ(Config()["MacroInfo"].size(), c.names.size() + 1);
    }
}

TEST_F(MacroList, TheFiftyFirstMacroIsRefused) {
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i)
        names.push_back(std::string("m").append(std::to_string(i)));
    WriteConfig(names);
    Build();
    // The raw text of the index is kept so that the refused add can be shown to leave the file as
    // it was, not merely to keep 50 entries.
    const std::string before = CJsonFile::readjsonFile(folder + L"macro.config");
    // A refusal shows as an empty name together with one message box; the list keeps its 50 rows.
    EXPECT_EQ(panel->AddMacro(), L"");
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"message_text_30"});
    EXPECT_EQ(Names().GetCount(), 50);
    EXPECT_EQ(CJsonFile::readjsonFile(folder + L"macro.config"), before);
}

TEST_F(MacroList, RenameRefusesWhatTheRulesRefuse) {
    struct Case {
        const wchar_t* name;
        const wchar_t* result;
        int index;
    };
    // A name with a space or a forbidden character gives -2 and message_text_34, while an empty
    // one, or one of a lone tab, gives -2 and IsEmpty. MACRO_1 clashes with macro_1 in row 0
    // despite the case, and the index then reported is 1, the row being renamed, not the row that
    // holds the name.
    const Case cases[] = {
        {L" lead", L"message_text_34", -2}, {L"in side", L"message_text_34", -2}, {L"", L"IsEmpty", -2},
        {L"\t", L"IsEmpty", -2},           {L"a#b", L"message_text_34", -2},    {L"a*b", L"message_text_34", -2},
        {L"MACRO_1", L"message_text_5", 1},
    };
    WriteConfig({"macro_1", "second"});
    Build();
    SelectMacro(1);
    for (const Case& c : cases) {
        Control(L"macro_edit_macroname").SetText(c.name);
        // No case expects 99, so a match proves that RenameMacro has written the index.
        int index = 99;
        EXPECT_EQ(panel->RenameMacro(index), c.result) << win::WideToUtf8(c.name);
        EXPECT_EQ(index, c.index) << win::WideToUtf8(c.name);
        // Both the file and the row must still say "second" after a refusal, which also lets the
        // next case start from the same state.
        EXPECT_EQ(Config()["MacroInfo"][1]["MacroName"].asString(), "second");
        EXPECT_EQ(NameAt(1), L"second");
    }
    // Its own name in other letters is its own.
    Control(L"macro_edit_macroname").SetText(L"SECOND");
    int index = 0;
    EXPECT_EQ(panel->RenameMacro(index), L"SECOND");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Config()["MacroInfo"][1]["MacroName"].asString(), "SECOND");
    EXPECT_EQ(NameAt(1), L"SECOND");
    // No selection: nothing to rename.
    Names().SelectItem(-1, false, false);
    // The index becomes -1 here, which keeps a missing selection apart from the -2 of a refused
    // name.
    EXPECT_EQ(panel->RenameMacro(index), L"");
    EXPECT_EQ(index, -1);
}

TEST_F(MacroList, DeleteMovesTheLaterEntriesUpAndShowsTheFirst) {
    WriteConfig({"a", "b", "c"});
    // WriteConfig gives its first name the Guid ending in 100, so this is the file of "a".
    // Deleting the macro has to remove it along with the index entry.
    std::ofstream(Path("2026_01_02_03_04_05_100")) << "{}";
    Build();
    SelectMacro(0);
    EXPECT_EQ(panel->DeleteMacro(), 0);
    EXPECT_FALSE(fs::exists(Path("2026_01_02_03_04_05_100")));
    const Json::Value config = Config();
    ASSERT_EQ(config["MacroInfo"].size(), 2u);
    EXPECT_EQ(config["MacroInfo"][0]["MacroName"].asString(), "b");
    EXPECT_EQ(config["MacroInfo"][1]["MacroName"].asString(), "c");
    EXPECT_EQ(MacroNames(), (std::vector<std::wstring>{L"b", L"c"}));
    // Row 0 is now "b", and both the selection and the name edit must have followed it.
    EXPECT_EQ(Names().GetCurSel(), 0);
    EXPECT_EQ(Control(L"macro_edit_macroname").GetText(), L"b");
}

TEST_F(MacroList, DeletingTheOnlyMacroLeavesAnEmptyDisabledEditor) {
    WriteConfig({"only"});
    Build();
    SelectMacro(0);
    // Checked before the deletion, so that the disabled state below is known to come from it.
    EXPECT_TRUE(Control(L"macro_btn_name_sub").IsEnabled());
    EXPECT_EQ(panel->DeleteMacro(), 0);
    EXPECT_EQ(Names().GetCount(), 0);
    EXPECT_EQ(Control(L"macro_edit_macroname").GetText(), L"");
    for (const wchar_t* name : {L"macro_action_layout", L"mouse_move_layout", L"macro_btn_export", L"macro_btn_name_sub",
                                L"macro_btn_name_edit"})
        EXPECT_FALSE(Control(name).IsEnabled()) << win::WideToUtf8(name);
    // The key has to stay an empty array; a size of 0 alone would also hold for a null value.
    EXPECT_TRUE(Config()["MacroInfo"].isArray());
    EXPECT_EQ(Config()["MacroInfo"].size(), 0u);
    // With no row left there is no selection, and the result is -1 instead of the 0 of a deletion
    // that worked.
    EXPECT_EQ(panel->DeleteMacro(), -1);
}

TEST_F(MacroList, NoSelectionShowsASpaceAndNoActions) {
    MacroWithEvents(macrotest::Events({macrotest::Event("down", 4, 10, "20")}));
    ASSERT_EQ(Actions().GetCount(), 1);
    Names().SelectItem(-1, false, false);
    // The selection was changed directly on the list, so the test calls the panel's handler
    // itself, as SelectMacro does.
    panel->OnMacroSelected();
    // With nothing selected the edit holds a single space, unlike the empty text left after the
    // only macro is deleted.
    EXPECT_EQ(Control(L"macro_edit_macroname").GetText(), L" ");
    EXPECT_EQ(Actions().GetCount(), 0);
}

// The empty action list names what is missing, step by step as the user gets to the actions.
TEST_F(MacroList, TheEmptyActionListSaysWhetherAMacroOrItsActionsAreMissing) {
    // The expected texts are looked up by their ids, so the test does not depend on their wording.
    const auto shown = [&](const wchar_t* id) { return CResourceManager::GetInstance()->GetText(id); };
    EXPECT_EQ(Actions().GetEmptyText(), shown(L"macro_actions_no_macros_text")) << "no macro yet";
    WriteConfig({"first", "second"});
    Build();
    EXPECT_EQ(Actions().GetEmptyText(), shown(L"macro_actions_none_chosen_text")) << "macros, none chosen";
    SelectMacro(1);
    EXPECT_EQ(Actions().GetEmptyText(), shown(L"macro_actions_empty_text")) << "the chosen macro is empty";
    SelectMacro(-1);
    EXPECT_EQ(Actions().GetEmptyText(), shown(L"macro_actions_none_chosen_text")) << "the choice undone";
    SelectMacro(0);
    // Deleting "first" selects "second", which has no file and so no actions. The text therefore
    // speaks of an empty macro and not of a missing choice.
    EXPECT_EQ(panel->DeleteMacro(), 0);
    EXPECT_EQ(Actions().GetEmptyText(), shown(L"macro_actions_empty_text")) << "the next macro is chosen";
    EXPECT_EQ(panel->DeleteMacro(), 0);
    EXPECT_EQ(Actions().GetEmptyText(), shown(L"macro_actions_no_macros_text")) << "the last macro deleted";
    EXPECT_EQ(panel->AddMacro(), L"macro_1");
    EXPECT_EQ(Actions().GetEmptyText(), shown(L"macro_actions_empty_text")) << "a new macro is chosen, and empty";
}

TEST_F(MacroList, AnImportedNameTakesSuffixesOntoTheNameAsExtended) {
    struct Case {
        std::vector<std::string> names;
        const wchar_t* imported;
    };
    // The document holds no MacroName, so the imported name "abc" can only come from the file
    // name.
    const std::string source = folders.Root() + "/abc.mac";
    std::ofstream(source) << R"({"Events":[]})";
    // Each clash adds the next number to the name as it then stands. With ABC and abc_1 present,
    // abc is taken, abc_1 is taken too, and the following try is abc_1_2, not abc_2.
    for (const Case& c : {Case{{}, L"abc"}, Case{{"abc"}, L"abc_1"}, Case{{"ABC", "abc_1"}, L"abc_1_2"},
                          Case{{"abc", "abc_1", "abc_1_2"}, L"abc_1_2_3"}}) {
        WriteConfig(c.names);
        Build();
        EXPECT_EQ(panel->ImportMacro(CDuiString(win::Utf8ToWide(source))), c.imported);
        // The import is appended, so its entry sits at the index equal to the former number of
        // names.
        EXPECT_EQ(Config()["MacroInfo"][static_cast<int>(c.names.size())]["MacroName"].asString(),
                  win::WideToUtf8(c.imported));
    }
}

TEST_F(MacroList, OnlyTimeStampGuidsNameFiles) {
    // An entry whose Guid points elsewhere is left out of the list: nothing reads, writes or
    // deletes the file it names.
    Json::Value config;
    config["MacroInfo"][0]["MacroName"] = "outside";
    config["MacroInfo"][0]["Guid"] = "../victim";
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"macro.config", config), 0);
    // This is where the Guid "../victim" would lead if it were joined to the folder and ".mac"
    // like any other Guid. The file holds a valid macro, so its content would be no reason to
    // leave it alone.
    const std::string victim = folders.Root() + "/../victim.mac";
    std::ofstream(victim) << R"({"Events":[{"Action":"down","Button":4,"Type":10,"Delay":"20"}]})";
    const std::string before = CJsonFile::readjsonFile(CDuiString(win::Utf8ToWide(victim)));
    Build();
    EXPECT_EQ(Names().GetCount(), 0);
    // The add, save and delete below are the steps that write or remove files by Guid. The text
    // compared afterwards shows that none of them reached the outside file.
    ASSERT_EQ(panel->AddMacro(), L"macro_1");
    SelectMacro(0);
    panel->InsertLeftDown();
    panel->OnSaveMacro();
    EXPECT_EQ(panel->DeleteMacro(), 0);
    EXPECT_EQ(CJsonFile::readjsonFile(CDuiString(win::Utf8ToWide(victim))), before);
    // The file lies outside the folder root, so the test removes it itself.
    fs::remove(victim);
}

// Entries that name no usable macro (no object, a name or Guid that is no text, a Guid not of the
// time-stamp form) are left out of the list and of the index, which is kept whole as ".bak";
// row i stays entry i.
TEST_F(MacroList, EntriesThatNameNoMacroAreLeftOutOfTheListAndTheIndex) {
    // Of the nine entries only those at 2 and 8 have a text name and a time-stamp Guid. They
    // become entries 0 and 1, in their old order.
    const std::string text = R"({"MacroInfo": [7, {"MacroName": {"nested": "name"}, "Guid": "2026_01_02_03_04_05_006"},
        {"MacroName": "kept", "Guid": "2026_01_02_03_04_05_007"}, {"MacroName": "third", "Guid": {}},
        {"MacroName": "fourth", "Guid": 2026}, {"MacroName": "fifth", "Guid": "fifth"}, null, "x",
        {"MacroName": "last", "Guid": "2026_01_02_03_04_05_008"}], "Other": 1})";
    // The text is written as it stands, not through WriteJson, so that the .bak file can be
    // compared with it character by character.
    std::ofstream(win::WideToUtf8((folder + L"macro.config").str())) << text;
    Build();
    EXPECT_EQ(MacroNames(), (std::vector<std::wstring>{L"kept", L"last"}));
    EXPECT_EQ(panel->GetMacroNames(), (std::vector<CDuiString>{L"kept", L"last"}));
    EXPECT_EQ(Names().GetItemAt(1)->GetUserData(), L"2026_01_02_03_04_05_008");
    const Json::Value config = Config();
    ASSERT_EQ(config["MacroInfo"].size(), 2u);
    EXPECT_EQ(config["MacroInfo"][1]["Guid"].asString(), "2026_01_02_03_04_05_008");
    EXPECT_EQ(config["Other"], Json::Value(1)) << "other keys survive";
    EXPECT_EQ(CJsonFile::readjsonFile(folder + L"macro.config.bak"), text);
    // Row 1 must lead to "last". If the dropped entries stayed in the index while the list skipped
    // them, row and entry numbers would drift apart.
    SelectMacro(1);
    EXPECT_EQ(Control(L"macro_edit_macroname").GetText(), L"last");

    // A clean index is left as it was.
    const std::string clean = CJsonFile::readjsonFile(folder + L"macro.config");
    // The earlier backup is removed first, so that its absence after the next Build shows that no
    // new one was made.
    fs::remove(win::WideToUtf8((folder + L"macro.config.bak").str()));
    Build();
    EXPECT_EQ(CJsonFile::readjsonFile(folder + L"macro.config"), clean);
    EXPECT_FALSE(fs::exists(win::WideToUtf8((folder + L"macro.config.bak").str())));
}

// An index or a macro file damaged while the program runs (values of other types where objects
// belong) never ends the program: adding, importing and showing go on.
TEST_F(MacroList, DamagedIndexesAndMacroFilesNeverThrow) {
    const std::string valid = R"({"MacroName": "first", "Guid": "2026_01_02_03_04_05_100"})";
    const std::string source = folders.Root() + "/imported.mac";
    std::ofstream(source) << R"({"Events": [{"Action": "down", "Button": 4, "Type": 10, "Delay": "20"}]})";
    for (const std::string& index : {"{\"MacroInfo\": [" + valid + ", 5]}", std::string(R"({"MacroInfo": ["x"]})"),
                                     "{\"MacroInfo\": [" + valid + ", [1], null, true, 2.5]}"}) {
        // The panel is built over a good index and the file is damaged only afterwards, so the add
        // and the import meet values that the loading has not filtered.
        WriteConfig({"first"});
        Build();
        std::ofstream(win::WideToUtf8((folder + L"macro.config").str()), std::ios::trunc) << index;
        EXPECT_NO_THROW(EXPECT_FALSE(panel->AddMacro().IsEmpty())) << index;
        // The add has written the index, so the damage is put back before the import is tried.
        std::ofstream(win::WideToUtf8((folder + L"macro.config").str()), std::ios::trunc) << index;
        EXPECT_NO_THROW(EXPECT_FALSE(panel->ImportMacro(CDuiString(win::Utf8ToWide(source))).IsEmpty())) << index;
    }
    for (const char* events : {"[5]", "[\"x\", [1], null, true]", "[{\"Action\": 5, \"Delay\": {}}]"}) {
        WriteConfig({"first"});
        // The file must be in place before SelectMacro, which is when the events are read. The
        // cases run from events that are no objects to an object whose Action and Delay have the
        // wrong types.
        std::ofstream(Path("2026_01_02_03_04_05_100"), std::ios::trunc) << "{\"Events\": " << events << "}";
        Build();
        EXPECT_NO_THROW(SelectMacro(0)) << events;
        // Damaged events still give rows; the list does not come out empty.
        EXPECT_GT(Actions().GetCount(), 0) << events;
        EXPECT_NO_THROW(panel->OnSaveMacro()) << events;
        // Selecting again reads back what the save made of the damaged rows, so the saved form has
        // to load as well.
        EXPECT_NO_THROW(SelectMacro(0)) << events;
    }
}

TEST_F(MacroList, AnUnreadableIndexIsKeptAsBakBeforeItIsReplaced) {
    std::ofstream(win::WideToUtf8((folder + L"macro.config").str())) << "{ not json";
    Build();
    // Nothing could be read from the old index, so numbering starts at macro_1 and the new file
    // holds this entry alone.
    EXPECT_EQ(panel->AddMacro(), L"macro_1");
    std::ifstream kept(win::WideToUtf8((folder + L"macro.config.bak").str()));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "{ not json");
    EXPECT_EQ(Config()["MacroInfo"].size(), 1u);
}

TEST_F(MacroList, ANewGuidPassesOverTheGuidsTheIndexHolds) {
    // The clock stands still: the time-stamp now is the one an entry already has, without a file.
    const std::string now = CJsonFile::MakeTimeStampName();
    Json::Value config;
    config["MacroInfo"][0]["MacroName"] = "held";
    config["MacroInfo"][0]["Guid"] = now;
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"macro.config", config), 0);
    Build();
    ASSERT_EQ(panel->AddMacro(), L"macro_1");
    const std::string added = Config()["MacroInfo"][1]["Guid"].asString();
    EXPECT_NE(added, now);
    // The replacement must still have the time-stamp form, since entries with other Guids are
    // dropped when the index is loaded.
    EXPECT_TRUE(IsTimeStampName(Utf8ToDuiString(added)));
}

}  // namespace
