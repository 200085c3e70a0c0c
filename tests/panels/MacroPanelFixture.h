/*
 * The helpers here lay files down first and then make a new panel, because the panel reads the
 * index when its list is loaded and a macro's file when that macro is selected. MacroWithEvents
 * runs the whole sequence: index, macro file, Build, SelectMacro. The checks can then compare the
 * list rows, the event kept on each row and the JSON on disk. The helpers share one folder and the
 * latest panel, so a control reference taken before a Build must be fetched again after it.
 */
#pragma once
// The macro editor built from its skin XML over a fresh macro folder, on the fake clock, with a
// scripted message box; and the events a row or a file holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/ScriptedMsgBox.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace macrotest {

// The delay is a Json value, so that a test can pass text, a number or a value of the wrong type.
inline Json::Value Event(const char* action, int button, int type, Json::Value delay) {
    Json::Value event;
    event["Action"] = action;
    event["Button"] = button;
    event["Type"] = type;
    event["Delay"] = std::move(delay);
    return event;
}

inline Json::Value Events(std::initializer_list<Json::Value> events) {
    // Starting as an array makes an empty list come out as [] and not as null.
    Json::Value list(Json::arrayValue);
    for (const Json::Value& event : events)
        list.append(event);
    return list;
}

class MacroPanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        // The slash at the end is needed because file names are appended to the folder without a
        // separator.
        folder = CDuiString(win::Utf8ToWide(folders.Root() + "/"));
        Build();
    }

    // A new panel over the folder, as the page binds it.
    void Build() {
        manager = std::make_unique<CPaintManagerUI>();
        panel = static_cast<CMacroControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/MacroControl.xml", nullptr, nullptr, manager.get(), nullptr));
        ASSERT_NE(panel, nullptr);
        manager->AttachDialog(panel);
        // The folder has to be set before the list is loaded, as a panel without one finds no
        // macros.
        panel->SetMacroFolder(folder);
        panel->LoadMacroList();
    }

    void WriteConfig(const std::vector<std::string>& names) {
        Json::Value config;
        // Set explicitly, so that a call without names still writes an empty array.
        config["MacroInfo"] = Json::Value(Json::arrayValue);
        for (std::size_t i = 0; i < names.size(); ++i) {
            config["MacroInfo"][static_cast<int>(i)]["MacroName"] = names[i];
            // The number makes the Guids distinct while they keep the time-stamp form: the first
            // name gets 100 at the end, the third 102.
            config["MacroInfo"][static_cast<int>(i)]["Guid"] = "2026_01_02_03_04_05_" + std::to_string(100 + i);
        }
        ASSERT_EQ(CJsonFile::WriteJson(folder + L"macro.config", config), 0);
    }
    Json::Value Config() const { return CJsonFile::ReadJson(folder + L"macro.config"); }
    std::string Path(const std::string& guid) const { return win::WideToUtf8((folder + win::Utf8ToWide(guid) + L".mac").str()); }
    // A macro list of the names with one selected macro whose file holds the events.
    void MacroWithEvents(const Json::Value& events, const std::vector<std::string>& names = {"first"}) {
        WriteConfig(names);
        Json::Value file;
        file["Events"] = events;
        ASSERT_EQ(CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(Path("2026_01_02_03_04_05_100"))), file), 0);
        Build();
        SelectMacro(0);
    }
    void SelectMacro(int row) {
        // Changing the row and calling the handler belong together: the handler is what loads the
        // events and fills the editor. A row of -1 clears the choice.
        Names().SelectItem(row, false, false);
        panel->OnMacroSelected();
    }

    CListUI& Names() { return *static_cast<CListUI*>(manager->FindSubControlByName(panel, L"macro_name_list")); }
    CListUI& Actions() { return *static_cast<CListUI*>(manager->FindSubControlByName(panel, L"macro_action_list")); }
    CControlUI& Control(const wchar_t* name) { return *manager->FindSubControlByName(panel, name); }
    std::wstring NameAt(int row) {
        return static_cast<CListTextElementUI*>(Names().GetItemAt(row))->GetText(0).str();
    }
    std::vector<std::wstring> MacroNames() {
        std::vector<std::wstring> names;
        for (int i = 0; i < Names().GetCount(); ++i)
            names.push_back(NameAt(i));
        return names;
    }
    // Each action row keeps its event as text in its user data; this parses it back, independently
    // of what the row's edit and labels show.
    Json::Value RowEvent(int row) { return macrorow::ParseEvent(Actions().GetItemAt(row)->GetUserData()); }
    std::wstring RowDelay(int row) { return macrorow::DelayEdit(Actions().GetItemAt(row))->GetText().str(); }
    std::wstring RowName(int row) { return macrorow::NameLabel(Actions().GetItemAt(row))->GetText().str(); }
    // The events of the selected macro's file.
    Json::Value SavedEvents() {
        // A row has to be selected, since its user data names the file.
        const CDuiString guid = Names().GetItemAt(Names().GetCurSel())->GetUserData();
        const Json::Value file = CJsonFile::ReadJson(folder + guid + L".mac");
        // The document is const, so a missing Events key reads as null and is not added.
        return file["Events"];
    }

    // Members are destroyed in reverse order, so the manager goes before the message box, the
    // folders and the clock that its panel was used with.
    wintest::InstalledFakeClock clocks;
    testsupport::ScopedUserFolders folders;
    testsupport::ScriptedMsgBox boxes;
    CDuiString folder;
    std::unique_ptr<CPaintManagerUI> manager;
    CMacroControlUI* panel = nullptr;
};

}  // namespace macrotest
