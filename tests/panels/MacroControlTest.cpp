/*
 * Two tests drive a macro panel and read back the names and list rows it takes from macro.config.
 * Each writes the index into a scoped user folder, builds the panel from its skin XML, gives it
 * the folder and then calls LoadMacroList, which finds nothing until the folder is set. Names come
 * back through GetMacroNames, while the rows of the list control carry the entries' Guids as user
 * data.
 */
#include "panels/MacroControlUI.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/support/SourceSkin.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(MacroPanel, LoadsNamesAndRowsFromTheMacroIndex) {
    testsupport::UseSourceSkin();
    testsupport::ScopedUserFolders folders;
    const CDuiString folder(win::Utf8ToWide(folders.Root() + "/"));
    Json::Value config;
    config["MacroInfo"][0]["MacroName"] = "Grüße";
    config["MacroInfo"][0]["Guid"] = "2026_01_02_03_04_05_006";
    config["MacroInfo"][1]["MacroName"] = "second";
    config["MacroInfo"][1]["Guid"] = "2026_01_02_03_04_05_007";
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"macro.config", config), 0);

    CPaintManagerUI manager;
    auto* panel = static_cast<CMacroControlUI*>(
        CDialogBuilder().Create(L"XML/CustomControlXML/MacroControl.xml", nullptr, nullptr, &manager, nullptr));
    ASSERT_NE(panel, nullptr);
    manager.AttachDialog(panel);
    panel->LoadMacroList();
    EXPECT_TRUE(panel->GetMacroNames().empty());  // no folder yet
    panel->SetMacroFolder(folder);
    panel->LoadMacroList();
    EXPECT_EQ(panel->GetMacroNames(), (std::vector<CDuiString>{L"Grüße", L"second"}));
    auto* list = static_cast<CListUI*>(manager.FindSubControlByName(panel, L"macro_name_list"));
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItemAt(1)->GetUserData(), L"2026_01_02_03_04_05_007");
    // Loading fills the rows but selects none of them, so -1 is expected although two macros
    // exist.
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST(MacroPanel, EntriesOfTheWrongTypeAreLeftOut) {
    testsupport::UseSourceSkin();
    testsupport::ScopedUserFolders folders;
    const CDuiString folder(win::Utf8ToWide(folders.Root() + "/"));
    Json::Value config;
    // Entry 0 is no object, entry 1 has an object as its name and a number as its Guid, and entry
    // 2 has a good name but an object as its Guid. Only entry 3 has text in both, so it becomes
    // row 0, not row 3.
    config["MacroInfo"][0] = 7;
    config["MacroInfo"][1]["MacroName"]["nested"] = "name";
    config["MacroInfo"][1]["Guid"] = 2026;
    config["MacroInfo"][2]["MacroName"] = "third";
    config["MacroInfo"][2]["Guid"] = Json::Value(Json::objectValue);
    config["MacroInfo"][3]["MacroName"] = "fourth";
    config["MacroInfo"][3]["Guid"] = "2026_01_02_03_04_05_006";
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"macro.config", config), 0);

    CPaintManagerUI manager;
    auto* panel = static_cast<CMacroControlUI*>(
        CDialogBuilder().Create(L"XML/CustomControlXML/MacroControl.xml", nullptr, nullptr, &manager, nullptr));
    ASSERT_NE(panel, nullptr);
    manager.AttachDialog(panel);
    panel->SetMacroFolder(folder);
    panel->LoadMacroList();
    EXPECT_EQ(panel->GetMacroNames(), (std::vector<CDuiString>{L"fourth"}));
    auto* list = static_cast<CListUI*>(manager.FindSubControlByName(panel, L"macro_name_list"));
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItemAt(0)->GetUserData(), L"2026_01_02_03_04_05_006");

    // A list that is no list gives no macros.
    config["MacroInfo"] = Json::Value(Json::objectValue);
    config["MacroInfo"]["MacroName"] = "x";
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"macro.config", config), 0);
    // This panel is constructed directly and not from the XML, so only the names are checked. The
    // object under MacroInfo has a MacroName of its own, which must not be taken for an entry.
    CMacroControlUI bare;
    bare.SetMacroFolder(folder);
    bare.LoadMacroList();
    EXPECT_TRUE(bare.GetMacroNames().empty());
}

}  // namespace
