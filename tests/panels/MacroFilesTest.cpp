// The macro files: load and save of the selected macro, import and export.
#include <filesystem>
#include <fstream>

#include "tests/panels/MacroPanelFixture.h"

namespace {

using macrotest::Event;
using macrotest::Events;
using macrotest::MacroPanelFixture;
namespace fs = std::filesystem;

using MacroFiles = MacroPanelFixture;

TEST_F(MacroFiles, SavingTakesEachDelayFromItsEditAndRaisesItToTen) {
    MacroWithEvents(Events({Event("down", 4, 10, "20"), Event("up", 4, 10, "20"), Event("down", 1, 1, "20")}));
    // An empty edit and a 5 are both raised to 10, while 300 is kept. The third row has a
    // different Type, and the same rule holds for it.
    const wchar_t* typed[] = {L"", L"5", L"300"};
    for (int row = 0; row < 3; ++row)
        macrorow::DelayEdit(Actions().GetItemAt(row))->SetText(typed[row]);
    panel->OnSaveMacro();
    const Json::Value file = CJsonFile::ReadJson(folder + L"2026_01_02_03_04_05_100.mac");
    EXPECT_EQ(file["Version"], Json::Value(64));
    EXPECT_EQ(file["MacroName"].asString(), "first");
    EXPECT_EQ(file["Guid"].asString(), "2026_01_02_03_04_05_100");
    const char* saved[] = {"10", "10", "300"};
    for (int row = 0; row < 3; ++row) {
        // Comparing Json values also compares their types, so the delay has to be saved as the
        // text "10" and not as the number 10.
        EXPECT_EQ(file["Events"][row]["Delay"], Json::Value(saved[row]));
        // The save also puts the raised value back into the edit and into the event stored on the
        // row, so file, display and row agree afterwards.
        EXPECT_EQ(RowDelay(row), win::Utf8ToWide(saved[row]));
        EXPECT_EQ(RowEvent(row)["Delay"], Json::Value(saved[row]));
    }
}

TEST_F(MacroFiles, LoadedDelaysShowClampedAndSaveAsShown) {
    // Delays may be numbers or text. Below the minimum, 0 and "7" show as 10; 70000 is cut to
    // 65535, and -1 also ends at 65535 and not at 10.
    MacroWithEvents(Events({Event("down", 4, 10, 0), Event("up", 4, 10, "7"), Event("down", 4, 10, 70000),
                            Event("up", 4, 10, -1)}));
    const wchar_t* shown[] = {L"10", L"10", L"65535", L"65535"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(RowDelay(row), shown[row]);
    // Nothing is typed before this save, so the file takes the clamped values and not the ones
    // that were loaded.
    panel->OnSaveMacro();
    const Json::Value events = SavedEvents();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(events[row]["Delay"], Json::Value(win::WideToUtf8(shown[row])));
}

TEST_F(MacroFiles, RowsShowTheirEventsByTheDisplayRule) {
    // The meaning of Button depends on Type: 0x04 with Type 10 is the A key, 0x01 with Type 9 is
    // left Ctrl, and 0x02 with Type 1 is the right mouse button. With Type 4 it is an amount, so
    // 12 appears as a number beside the text for moving left.
    MacroWithEvents(Events({Event("down", 0x04, 10, "20"), Event("up", 0x01, 9, "20"), Event("down", 0x02, 1, "20"),
                            Event("down", 12, 4, "20"), Event("up", 7, 5, "20"), Event("down", 0xF0, 10, "20")}));
    EXPECT_EQ(RowName(0), L"keyboard_key_A");
    EXPECT_EQ(RowName(1), L"keyboard_key_LCtrl");
    EXPECT_EQ(RowName(2), L"mouse_key_right");
    EXPECT_EQ(RowName(3), L"mouse_move_to_left_text");
    EXPECT_EQ(macrorow::ActionLabel(Actions().GetItemAt(3))->GetText(), L"12");
    EXPECT_EQ(RowName(4), L"mouse_move_to_down_text");
    // A key no table row names shows no text, and is kept as it is.
    EXPECT_EQ(RowName(5), L"");
    panel->OnSaveMacro();
    EXPECT_EQ(SavedEvents()[5]["Button"], Json::Value(0xF0));
    EXPECT_EQ(SavedEvents()[5]["Type"], Json::Value(10));
}

TEST_F(MacroFiles, MoreThanTwoHundredFiftyRowsAreCutAtTheSave) {
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < 260; ++i)
        events.append(Event(i % 2 ? "up" : "down", 4, 10, "20"));
    MacroWithEvents(events);
    // Loading keeps all 260 rows; the limit takes effect only at the save.
    ASSERT_EQ(Actions().GetCount(), 260);
    panel->OnSaveMacro();
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"message_text_17"});
    // The surplus rows leave the list as well as the file, so what is shown stays equal to what
    // was stored.
    EXPECT_EQ(Actions().GetCount(), 250);
    EXPECT_EQ(SavedEvents().size(), 250u);
}

TEST_F(MacroFiles, AMacroWithoutActionsIsSavedWithoutEvents) {
    MacroWithEvents(Events({Event("down", 4, 10, "20")}));
    panel->DeleteAllActions();
    panel->OnSaveMacro();
    const Json::Value file = CJsonFile::ReadJson(folder + L"2026_01_02_03_04_05_100.mac");
    // The key is left out altogether, not written as an empty array.
    EXPECT_FALSE(file.isMember("Events"));
    EXPECT_EQ(file["Version"], Json::Value(64));
    // Reading the file back shows that a missing Events key loads as a macro without actions.
    panel->ReloadSelectedMacro();
    EXPECT_EQ(Actions().GetCount(), 0);
}

class MacroImport : public MacroPanelFixture {
protected:
    // Writes the text into the folder root, replacing a file of the same name, and returns its
    // path. An import takes its name from the file name, so the default gives a macro called
    // "imported".
    CDuiString Source(const std::string& text, const std::string& name = "imported.mac") {
        const std::string path = folders.Root() + "/" + name;
        std::ofstream(path) << text;
        return CDuiString(win::Utf8ToWide(path));
    }
    // Counts the macro files in the folder besides the default source file, which lies in the same
    // folder. A count of 0 shows that a refused import has stored no copy.
    int MacFiles() {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folders.Root()))
            count += entry.path().extension() == ".mac" && entry.path().filename() != "imported.mac";
        return count;
    }
};

TEST_F(MacroImport, AFileOfMoreThanTwoHundredFiftyEventsIsCappedAndShown) {
    Json::Value source;
    source["MacroName"] = "other";
    // This Guid and the name "other" differ from what the index will hold, so the checks below can
    // tell the source's values from the new ones.
    source["Guid"] = "1999_01_01_00_00_00_000";
    for (int i = 0; i < 300; ++i)
        source["Events"].append(Event(i % 2 ? "up" : "down", 4, 10, "20"));
    WriteConfig({"first"});
    Build();
    EXPECT_EQ(panel->ImportMacro(Source(CJsonFile::StyledText(source))), L"imported");
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"message_text_33"});
    // The new entry is appended after "first" and becomes the selected one, so the action list
    // already shows its events.
    EXPECT_EQ(Names().GetCurSel(), 1);
    EXPECT_EQ(Actions().GetCount(), 250);
    const CDuiString guid = Names().GetItemAt(1)->GetUserData();
    const Json::Value stored = CJsonFile::ReadJson(folder + guid + L".mac");
    EXPECT_EQ(stored["Events"].size(), 250u);
    // Until its first save the copy keeps the source's own name and Guid.
    EXPECT_EQ(stored["MacroName"].asString(), "other");
    EXPECT_EQ(stored["Guid"].asString(), "1999_01_01_00_00_00_000");
    EXPECT_EQ(Config()["MacroInfo"][1]["Guid"].asString(), win::WideToUtf8(guid.str()));
}

TEST_F(MacroImport, AFileThatIsNoMacroChangesNothingAndIsTold) {
    // The texts fail in different ways: no JSON, a root that is no object, Events that is no
    // array, a missing Delay, an unknown Action, a Button of 300, a Button given as text, a Delay
    // that is an array, and an empty file.
    const char* broken[] = {
        "not json at all",
        "[1, 2]",
        R"({"Events": {"Action": "down"}})",
        R"({"Events": [{"Action": "down", "Button": 4, "Type": 10}]})",
        R"({"Events": [{"Action": "press", "Button": 4, "Type": 10, "Delay": "20"}]})",
        R"({"Events": [{"Action": "down", "Button": 300, "Type": 10, "Delay": "20"}]})",
        R"({"Events": [{"Action": "down", "Button": "4", "Type": 10, "Delay": "20"}]})",
        R"({"Events": [{"Action": "down", "Button": 4, "Type": 10, "Delay": [1]}]})",
        "",
    };
    WriteConfig({"first"});
    Build();
    const std::string before = CJsonFile::readjsonFile(folder + L"macro.config");
    for (const char* text : broken) {
        boxes.QueueAnswer(1);
        EXPECT_EQ(panel->ImportMacro(Source(text)), L"") << text;
        // Only the latest text is compared, because the loop raises one box after another.
        EXPECT_EQ(boxes.Texts().back(), L"message_text_32") << text;
        EXPECT_EQ(Names().GetCount(), 1) << text;
        // The index must keep its exact text, so a refused import may not even rewrite it with
        // equal content.
        EXPECT_EQ(CJsonFile::readjsonFile(folder + L"macro.config"), before) << text;
        EXPECT_EQ(MacFiles(), 0) << text;
    }
    // A missing file is no macro either.
    EXPECT_EQ(panel->ImportMacro(CDuiString(win::Utf8ToWide(folders.Root() + "/missing.mac"))), L"");
    EXPECT_EQ(Names().GetCount(), 1);
}

TEST_F(MacroImport, TheFiftyFirstMacroIsNotImported) {
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i)
        names.push_back(std::string("m").append(std::to_string(i)));
    WriteConfig(names);
    Build();
    // The source would import without trouble if there were room, so the refusal comes from the
    // limit alone.
    EXPECT_EQ(panel->ImportMacro(Source(R"({"Events":[]})")), L"");
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"message_text_30"});
    EXPECT_EQ(Names().GetCount(), 50);
    EXPECT_EQ(MacFiles(), 0);
}

TEST_F(MacroImport, ExportWritesAMacroDocumentAlsoForAMacroNeverSaved) {
    // The add writes only the index entry, so there is no macro file that the export could copy.
    panel->AddMacro();
    const std::string target = folders.Root() + "/out.mac";
    panel->ExportMacro(CDuiString(win::Utf8ToWide(target)));
    const Json::Value exported = CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(target)));
    ASSERT_TRUE(exported.isObject());
    EXPECT_EQ(exported["MacroName"].asString(), "macro_1");
    EXPECT_EQ(exported["Version"], Json::Value(64));
    // The document has the same form as a saved macro without actions: a name and a Version, but
    // no Events.
    EXPECT_FALSE(exported.isMember("Events"));
    // ... and one that imports again.
    EXPECT_EQ(panel->ImportMacro(CDuiString(win::Utf8ToWide(target))), L"out");

    // A saved macro goes out as its file is.
    SelectMacro(0);
    // The import above has selected its own macro, so row 0 was chosen again for the edit and the
    // save to reach macro_1.
    panel->InsertLeftDown();
    panel->OnSaveMacro();
    panel->ExportMacro(CDuiString(win::Utf8ToWide(target)));
    // The raw texts are compared, so the export has to hand on the file unchanged and not merely
    // write an equal document.
    EXPECT_EQ(CJsonFile::readjsonFile(CDuiString(win::Utf8ToWide(target))),
              CJsonFile::readjsonFile(folder + Names().GetItemAt(0)->GetUserData() + L".mac"));
}

}  // namespace

// What an import stores is a file the import takes: the export hands it on as it is.
TEST_F(MacroImport, AnImportedMacroIsStoredAsAFileTheImportTakes) {
    Json::Value many;
    for (int i = 0; i < 260; ++i)
        many["Events"].append(Event("down", 4, 10, "20"));
    // The sources cover a missing Events key, an empty array, an empty object and a list above the
    // limit of 250.
    const std::string sources[] = {R"({"MacroName": "bare"})", R"({"Events": []})", "{}", CJsonFile::StyledText(many)};
    const std::string target = folders.Root() + "/out.mac";
    for (const std::string& text : sources) {
        // Only the first 40 characters go into the trace, as the last source holds 260 events.
        SCOPED_TRACE(text.substr(0, 40));
        WriteConfig({"first"});
        Build();
        ASSERT_FALSE(panel->ImportMacro(Source(text)).IsEmpty());
        // An import selects the macro it adds, so the current row gives the Guid under which the
        // copy was stored.
        const CDuiString stored = folder + Names().GetItemAt(Names().GetCurSel())->GetUserData() + L".mac";
        const Json::Value file = CJsonFile::ReadJson(stored);
        // Events may be absent, but a null or any other value that is no array would be refused by
        // a later import.
        EXPECT_TRUE(!file.isMember("Events") || file["Events"].isArray());
        panel->ExportMacro(CDuiString(win::Utf8ToWide(target)));
        EXPECT_EQ(CJsonFile::readjsonFile(CDuiString(win::Utf8ToWide(target))), CJsonFile::readjsonFile(stored));
    }
}
