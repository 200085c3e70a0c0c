/*
 * Runs the profile bar against real files: a test writes a list or a profile, lets the bar load or
 * reset, and reads the results back from disk. The list file names each profile by an id, and the
 * selected id in turn names the profile's own file. A reset rewrites that file from the default
 * profile, so most tests load first and then edit the file behind the bar's back.
 */
#include "panels/DeviceProfileUI.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/FileNames.h"
#include "profile/JsonFile.h"
#include "tests/panels/ProfileBarFixture.h"

namespace {

using ProfileBar = paneltest::ProfileBarFixture;

TEST_F(ProfileBar, MissingListMakesOneProfileFromTheTemplate) {
    Load(1);
    const Json::Value list = List();
    // Stops the test here if the list is not exactly one entry long, since the checks below read
    // entry 0.
    ASSERT_EQ(list["profilelist"].size(), 1u);
    EXPECT_EQ(list["profilelist"][0]["profilename"].asString(), "profile1");
    EXPECT_EQ(list["profileselect"].asInt(), 0);
    EXPECT_TRUE(IsTimeStampName(bar->GetSelectedProfileUUID()));
    const Json::Value profile = CJsonFile::ReadJson(SelectedFile());
    EXPECT_EQ(profile["profilename"].asString(), "profile1");
    // The filled key list shows that the new file holds the template's content and not just a
    // name.
    EXPECT_EQ(profile["Device"][0]["KeyList"].size(), 170u);
    EXPECT_EQ(static_cast<CComboUI*>(manager.FindSubControlByName(bar, L"device_profile_combo"))->GetCount(), 1);
    EXPECT_FALSE(manager.FindSubControlByName(bar, L"cursor_Op_tab")->IsVisible());
}

TEST_F(ProfileBar, ResetRestoresTheTemplateKeepingNameAndId) {
    Load(1);
    Json::Value profile = CJsonFile::ReadJson(SelectedFile());
    // Changed directly in the file, without telling the bar, so that the reset has something to
    // undo.
    profile["Device"][0]["LightInfo"]["SelectItem"] = 17;
    CJsonFile::WriteJson(SelectedFile(), profile);
    bar->ResetProfile();
    const Json::Value reset = CJsonFile::ReadJson(SelectedFile());
    // The expected result is the template with just the name and id replaced. Comparing whole
    // trees also catches any other field that the reset leaves behind or drops.
    Json::Value expected = CJsonFile::ReadJson(defaultProfile);
    expected["profilename"] = "profile1";
    expected["profileUUID"] = win::WideToUtf8(bar->GetSelectedProfileUUID().str());
    EXPECT_EQ(reset, expected);
}

TEST_F(ProfileBar, HeadsetResetKeepsTheCustomEqualisers) {
    Load(7);
    Json::Value profile = CJsonFile::ReadJson(SelectedFile());
    // A name and a value are both changed, because the reset must carry over two separate lists.
    profile["Device"][0]["CustomEQNameInfo"][0] = "mine";
    profile["Device"][0]["CustomEQHzValueInfo"][0][0] = 3;
    CJsonFile::WriteJson(SelectedFile(), profile);
    bar->ResetProfile();
    const Json::Value reset = CJsonFile::ReadJson(SelectedFile());
    EXPECT_EQ(reset["Device"][0]["CustomEQNameInfo"][0].asString(), "mine");
    EXPECT_EQ(reset["Device"][0]["CustomEQHzValueInfo"][0][0].asInt(), 3);
    EXPECT_TRUE(manager.FindSubControlByName(bar, L"magic_Op_tab")->IsVisible());
}

// The only entry names no file: the list falls back to one new profile, the old one kept aside.
TEST_F(ProfileBar, AnIdThatIsNoTimeStampNamesNoFile) {
    Json::Value list;
    list["profilelist"][0]["profilename"] = "evil";
    list["profilelist"][0]["profileUUID"] = "../../outside";
    list["profileselect"] = 0;
    CJsonFile::WriteJson(folder + L"ProfileList.ini", list);
    // Read before loading, because loading rewrites the list. The backup is compared as raw text,
    // so it must keep the rejected entry and the formatting too.
    const std::string text = CJsonFile::readjsonFile(folder + L"ProfileList.ini");
    Load(1);
    EXPECT_TRUE(IsTimeStampName(bar->GetSelectedProfileUUID()));
    EXPECT_TRUE(std::filesystem::exists(win::WideToUtf8(SelectedFile().str())));
    EXPECT_EQ(List()["profilelist"].size(), 1u);
    EXPECT_EQ(CJsonFile::readjsonFile(folder + L"ProfileList.ini.bak"), text);
    bar->ResetProfile();
    EXPECT_FALSE(std::filesystem::exists(folders.Root() + "/outside.Json"));
}

// Entries that are no objects, or whose name is no text or whose id is no time-stamp text, are
// left out of the combo and of the list file (kept whole as ".bak"); the selection follows its
// entry, or falls back to the first when its entry is gone. No file but the listed ones is written.
TEST_F(ProfileBar, EntriesThatNameNoProfileAreLeftOut) {
    struct Case {
        Json::Value select;
        int row;
    };
    // Entries 3 and 4 are the ones kept and become rows 0 and 1. So a selection of 4 moves to row
    // 1 and 3 to row 0, while 1 points at a dropped entry and "4" is text, not a number; both of
    // these fall back to row 0.
    for (const Case& c : {Case{4, 1}, Case{3, 0}, Case{1, 0}, Case{"4", 0}}) {
        // Each case starts with an empty folder, so a list, backup or profile from the case before
        // cannot satisfy the checks or upset the file count.
        std::filesystem::remove_all(folders.Root() + "/device");
        std::filesystem::create_directories(folders.Root() + "/device");
        Json::Value list;
        // Each bad entry fails in its own way: the first is plain text, the second has a good id
        // but an object for a name, and the third has a good name but an array for an id.
        list["profilelist"][0] = "not an entry";
        list["profilelist"][1]["profilename"]["nested"] = "name";
        list["profilelist"][1]["profileUUID"] = "2026_01_02_03_04_05_006";
        list["profilelist"][2]["profilename"] = "third";
        list["profilelist"][2]["profileUUID"] = Json::Value(Json::arrayValue);
        list["profilelist"][3]["profilename"] = "kept";
        list["profilelist"][3]["profileUUID"] = "2026_01_02_03_04_05_007";
        list["profilelist"][4]["profilename"] = "also kept";
        list["profilelist"][4]["profileUUID"] = "2026_01_02_03_04_05_008";
        list["profileselect"] = c.select;
        CJsonFile::WriteJson(folder + L"ProfileList.ini", list);
        const std::string text = CJsonFile::readjsonFile(folder + L"ProfileList.ini");
        auto* combo = static_cast<CComboUI*>(manager.FindSubControlByName(bar, L"device_profile_combo"));
        // Emptied first, so that the two rows counted below come from this load alone.
        combo->RemoveAll();
        Load(1);
        ASSERT_EQ(combo->GetCount(), 2);
        EXPECT_EQ(combo->GetItemAt(0)->GetText(), CDuiString(L"kept"));
        EXPECT_EQ(combo->GetItemAt(1)->GetText(), CDuiString(L"also kept"));
        EXPECT_EQ(bar->GetSelectedIndex(), c.row);
        EXPECT_EQ(bar->GetSelectedProfileUUID(), c.row == 0 ? L"2026_01_02_03_04_05_007" : L"2026_01_02_03_04_05_008");
        const Json::Value written = List();
        ASSERT_EQ(written["profilelist"].size(), 2u);
        EXPECT_EQ(written["profileselect"].asInt(), c.row);
        EXPECT_EQ(CJsonFile::readjsonFile(folder + L"ProfileList.ini.bak"), text);
        bar->ResetProfile();
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folders.Root() + "/device"))
            files.insert(entry.path().filename().string());
        // Exactly three files may exist after the reset: the list, its backup and the selected
        // profile. The other kept entry gets no file, nor do the dropped ones.
        EXPECT_EQ(files, (std::set<std::string>{"ProfileList.ini", "ProfileList.ini.bak",
                                                win::WideToUtf8(bar->GetSelectedProfileUUID().str()) + ".Json"}));
    }
}

TEST_F(ProfileBar, SelectionOfAnyOtherTypeFallsBackToTheFirstProfile) {
    const Json::Value selections[] = {Json::Value(Json::objectValue), Json::Value(Json::arrayValue), "2", 2.0, true};
    // An object, an array and the text "2" give row 0. The number 2.0 converts to row 2 and true
    // to row 1, so these two count as usable selections.
    const int expected[] = {0, 0, 0, 2, 1};
    for (int i = 0; i < 5; ++i) {
        Json::Value list;
        // Three valid entries, so that rows 1 and 2 exist and can be told apart from the fallback
        // to row 0.
        for (int row = 0; row < 3; ++row) {
            list["profilelist"][row]["profilename"] = std::string("p").append(std::to_string(row));
            list["profilelist"][row]["profileUUID"] = "2026_01_02_03_04_05_00" + std::to_string(row);
        }
        list["profileselect"] = selections[i];
        CJsonFile::WriteJson(folder + L"ProfileList.ini", list);
        static_cast<CComboUI*>(manager.FindSubControlByName(bar, L"device_profile_combo"))->RemoveAll();
        Load(1);
        EXPECT_EQ(bar->GetSelectedIndex(), expected[i]) << i;
    }
}

TEST_F(ProfileBar, HeadsetResetOverADefaultWhoseDeviceIsNoList) {
    Load(7);
    Json::Value profile = CJsonFile::ReadJson(SelectedFile());
    profile["Device"][0]["CustomEQNameInfo"][0] = "mine";
    CJsonFile::WriteJson(SelectedFile(), profile);
    Json::Value damaged;
    // Device becomes an object where a list is expected, so the reset cannot simply index entry 0
    // of the default to put the equalisers back.
    damaged["Device"]["not"] = "a list";
    defaultProfile = CDuiString(win::Utf8ToWide(folders.Root() + "/damaged.Json"));
    CJsonFile::WriteJson(defaultProfile, damaged);
    // Done after loading, so the profile itself was made from the intact default and only the
    // reset meets the damaged one.
    bar->SetPaths(folder, defaultProfile);
    bar->ResetProfile();
    const Json::Value reset = CJsonFile::ReadJson(SelectedFile());
    EXPECT_EQ(reset["Device"][0]["CustomEQNameInfo"][0].asString(), "mine");
}

TEST_F(ProfileBar, SelectFunctionTabSelectsOneAndClearsTheOthers) {
    Load(1);
    bar->SelectFunctionTab(3);
    EXPECT_TRUE(static_cast<COptionUI*>(manager.FindSubControlByName(bar, L"macro_Op_tab"))->IsSelected());
    // The second call must both select its own tab and clear the one selected by the first;
    // checking only the new tab would miss two selected at once.
    bar->SelectFunctionTab(1);
    EXPECT_FALSE(static_cast<COptionUI*>(manager.FindSubControlByName(bar, L"macro_Op_tab"))->IsSelected());
    EXPECT_TRUE(static_cast<COptionUI*>(manager.FindSubControlByName(bar, L"deng_Op_tab"))->IsSelected());
}

}  // namespace
