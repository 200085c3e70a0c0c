// The profile bar's list edits on a data folder per case: add, copy, import, export, delete and
// rename, the 50-profile limit, fresh identifiers, and an unreadable list kept aside.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "profile/FileNames.h"
#include "profile/TextHelpers.h"
#include "tests/panels/ProfileBarFixture.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that line ends are compared as they are. A missing file gives an empty
// string, the same as an empty file.
std::string Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, so the file is written and closed before
// the next statement reads it.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs each edit on real files and compares the places a profile lives in: the list file, the
// combo rows and the profile's own document. LoadNamed writes a known starting state and loads it,
// the test calls one edit, and the helpers read the result back by row.
class ProfileBarEdits : public paneltest::ProfileBarFixture {
protected:
    // A list of these names, ids 2026_01_02_03_04_05_000 on, each with its file from the template
    // (a "Mark" member telling the files apart).
    void LoadNamed(const std::vector<std::string>& names, int selected = 0)
    {
        Json::Value list;
        const Json::Value profile = CJsonFile::ReadJson(defaultProfile);
        for (std::size_t row = 0; row < names.size(); ++row) {
            char id[48];
            // The id has the form of a time stamp, which the list demands of its entries. The row
            // number fills the last three digits, so row 2 ends in _002 and the ids differ.
            std::snprintf(id, sizeof id, "2026_01_02_03_04_05_%03d", static_cast<int>(row));
            list["profilelist"][static_cast<int>(row)]["profilename"] = names[row];
            list["profilelist"][static_cast<int>(row)]["profileUUID"] = id;
            Json::Value document = profile;
            document["profilename"] = names[row];
            document["profileUUID"] = id;
            document["Mark"] = static_cast<int>(row);
            // The file is named after the id, which is how the bar finds the document of a list
            // entry.
            CJsonFile::WriteJson(folder + Utf8ToDuiString(id) + L".Json", document);
        }
        list["profileselect"] = selected;
        // The list and the documents must be on disk before Load, which reads them into the bar.
        CJsonFile::WriteJson(folder + L"ProfileList.ini", list);
        Load(1);
    }
    CComboUI* Combo() { return static_cast<CComboUI*>(manager.FindSubControlByName(bar, L"device_profile_combo")); }
    std::vector<std::string> ListNames()
    {
        std::vector<std::string> names;
        // Held in a local for the length of the loop. A loop straight over a member of a temporary
        // would leave its entries dangling.
        const Json::Value list = List();
        for (const Json::Value& entry : list["profilelist"])
            names.push_back(entry["profilename"].asString());
        return names;
    }
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Combo()->GetCount(); ++i)
            names.push_back(win::WideToUtf8(Combo()->GetItemAt(i)->GetText().str()));
        return names;
    }
    // Looks the id up in the list as it is now. After a delete the same row means another profile,
    // so a test that needs the old path has to take it beforehand.
    std::string Id(int row) { return List()["profilelist"][row]["profileUUID"].asString(); }
    CDuiString FileOf(int row) { return folder + Utf8ToDuiString(Id(row)) + L".Json"; }
    Json::Value Document(int row) { return CJsonFile::ReadJson(FileOf(row)); }
    // A path beside the device folder, so files put there do not show up in Folder.
    std::string Outside(const char* name) { return folders.Root() + "/" + name; }
    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> Folder()
    {
        // Comparing two of these maps shows a file added, removed or altered, which is how the
        // tests prove that a refused edit changed nothing.
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folders.Root() + "/device"))
            files[entry.path().filename().string()] = Bytes(entry.path().string());
        return files;
    }

    // Time stands still unless a test moves it, so ids taken from the time would collide if
    // nothing kept them apart.
    wintest::InstalledFakeClock clocks;
    testsupport::ScriptedMsgBox box;
};

// Numbers count as taken without regard to case: PROFILE2 occupies 2, so the first free number is
// 3 even though profile4 exists. The new profile still goes to the end of the list.
TEST_F(ProfileBarEdits, AddTakesTheSmallestFreeNumberAndIsChosenAtTheNextStart)
{
    LoadNamed({"profile1", "PROFILE2", "profile4"});
    bar->AddProfile();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"profile1", "PROFILE2", "profile4", "profile3"}));
    EXPECT_EQ(ListNames(), RowNames());
    // The list names the new row 3 for the next start, while the combo stays on row 0. The two
    // selections may differ until then.
    EXPECT_EQ(List()["profileselect"].asInt(), 3);
    EXPECT_EQ(bar->GetSelectedIndex(), 0) << "the combo keeps its row";
    // A new profile is the template with just the name and the id changed.
    Json::Value expected = CJsonFile::ReadJson(defaultProfile);
    expected["profilename"] = "profile3";
    expected["profileUUID"] = Id(3);
    EXPECT_EQ(Document(3), expected);
    EXPECT_TRUE(box.Calls().empty());
}

// The first choice, A_copy, is taken by a_COPY because case is ignored, so the copy becomes
// A_copy2. The second finds that taken as well and becomes A_copy3.
TEST_F(ProfileBarEdits, CopyAppendsCopyUntilTheNameIsFree)
{
    LoadNamed({"A", "a_COPY", "my profile"}, 0);
    bar->CopyProfile();
    bar->CopyProfile();
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"A", "a_COPY", "my profile", "A_copy2", "A_copy3"}));
    EXPECT_EQ(List()["profileselect"].asInt(), 0);
    // Built from the selected profile's file, whose Mark the template lacks, so a copy made from
    // the template would not match.
    Json::Value expected = Document(0);
    expected["profilename"] = "A_copy2";
    expected["profileUUID"] = Id(3);
    EXPECT_EQ(Document(3), expected) << "the selected profile's own settings are copied";
    EXPECT_NE(Id(3), Id(4));
    // A name the rule refuses (one from before it) is copied under one it takes.
    bar->SelectProfile(2, false);
    bar->CopyProfile();
    // The space is what the name rule refuses. It becomes an underscore before the suffix is
    // added.
    EXPECT_EQ(ListNames().back(), "my_profile_copy");
}

// The name comes from the file, not from the document. x is taken, then x(1) is taken by X(1), and
// the next suffix is added to that name, which gives x(1)(2).
TEST_F(ProfileBarEdits, ImportIsNamedAfterItsFileWithNumberedSuffixes)
{
    LoadNamed({"x", "X(1)"});
    Json::Value outside = CJsonFile::ReadJson(defaultProfile);
    outside["profilename"] = "someone else's";
    // An id that would lead out of the data folder if it were used as a file name. The import must
    // give the profile a fresh id instead.
    outside["profileUUID"] = "../../escape";
    outside["Mark"] = 99;
    CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(Outside("x.json"))), outside);
    const std::string before = Bytes(Outside("x.json"));
    bar->ImportProfile(CDuiString(win::Utf8ToWide(Outside("x.json"))));
    ASSERT_EQ(ListNames(), (std::vector<std::string>{"x", "X(1)", "x(1)(2)"}));
    EXPECT_EQ(List()["profileselect"].asInt(), 0);
    // Everything but the name and the id is taken over as it was, including the Mark of 99.
    Json::Value expected = outside;
    expected["profilename"] = "x(1)(2)";
    expected["profileUUID"] = Id(2);
    EXPECT_EQ(Document(2), expected);
    EXPECT_TRUE(IsTimeStampName(Utf8ToDuiString(Id(2))));
    EXPECT_EQ(Bytes(Outside("x.json")), before) << "the chosen file is left as it was";
}

TEST_F(ProfileBarEdits, FiftyProfilesAreTheLimitOfAddCopyAndImport)
{
    Json::Value outside = CJsonFile::ReadJson(defaultProfile);
    outside["profilename"] = "in";
    outside["profileUUID"] = "2020_01_01_01_01_01_001";
    CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(Outside("in.json"))), outside);
    // The three ways to gain a profile, each tried at 49 profiles, where it must work, and at 50,
    // where it must be refused.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"add", [&] { bar->AddProfile(); }},
        {"copy", [&] { bar->CopyProfile(); }},
        {"import", [&] { bar->ImportProfile(CDuiString(win::Utf8ToWide(Outside("in.json")))); }},
    };
    for (const auto& [what, edit] : edits) {
        for (int count : {49, 50}) {
            SCOPED_TRACE(std::string(what) + " at " + std::to_string(count));
            // The six cases share one bar and one folder, so files and combo rows are cleared
            // before each.
            fs::remove_all(folders.Root() + "/device");
            fs::create_directories(folders.Root() + "/device");
            Combo()->RemoveAll();
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i)
                names.push_back(std::string("p").append(std::to_string(i)));
            LoadNamed(names);
            const auto before = Folder();
            // The box keeps its calls over all cases, so only the growth during this edit counts.
            const std::size_t told = box.Calls().size();
            edit();
            if (count == 49) {
                EXPECT_EQ(Combo()->GetCount(), 50);
                EXPECT_EQ(box.Calls().size(), told);
            } else {
                EXPECT_EQ(Combo()->GetCount(), 50);
                // A refusal must come before anything is written: the folder is the same byte for
                // byte and the user gets one message.
                EXPECT_EQ(Folder(), before);
                ASSERT_EQ(box.Calls().size(), told + 1);
                EXPECT_EQ(box.Calls().back().text, L"message_text_30");
                EXPECT_EQ(box.Calls().back().textIsId, 1);
                EXPECT_EQ(box.Calls().back().buttons, 0);
                EXPECT_FALSE(box.Calls().back().hasTitle);
            }
        }
    }
}

TEST_F(ProfileBarEdits, ADocumentThatIsNoProfileIsRefusedAndChangesNothing)
{
    LoadNamed({"one"});
    // A complete profile. Wrapped in an array it must be refused and on its own it must be
    // accepted, so the wrapping alone makes the difference.
    const std::string profile = R"({"profilename":"n","profileUUID":"2026_01_01_01_01_01_001","Device":[{}]})";
    // Each text breaks one demand: valid JSON, an object at the top, a name, an id, a Device that
    // is an array, and the size limit. The padding alone is kMaxImportBytes long, so that document
    // is over the limit although its JSON is valid.
    const std::pair<const char*, std::string> refused[] = {
        {"not JSON", "{ \"profilename\": "},
        {"an array", "[" + profile + "]"},
        {"no name", R"({"profileUUID":"u","Device":[]})"},
        {"no id", R"({"profilename":"n","Device":[]})"},
        {"no device list", R"({"profilename":"n","profileUUID":"u","Device":{"0":{}}})"},
        {"too big", R"({"profilename":"n","profileUUID":"u","Device":[],"pad":")" +
                        std::string(CDeviceProfileUI::kMaxImportBytes, 'x') + "\"}"},
    };
    const auto before = Folder();
    for (const auto& [what, text] : refused) {
        SCOPED_TRACE(what);
        WriteBytes(Outside("doc.json"), text);
        const CDuiString path(win::Utf8ToWide(Outside("doc.json")));
        // A null value is how the reader reports a refusal. The import is then tried as well, to
        // show that it heeds this.
        EXPECT_TRUE(CDeviceProfileUI::ReadImportDocument(path).isNull());
        bar->ImportProfile(path);
        EXPECT_EQ(Folder(), before);
        EXPECT_EQ(Combo()->GetCount(), 1);
    }
    WriteBytes(Outside("doc.json"), profile);
    EXPECT_FALSE(CDeviceProfileUI::ReadImportDocument(CDuiString(win::Utf8ToWide(Outside("doc.json")))).isNull());
}

// A profile of another device kind would bring modes and settings this device lacks: it is not
// imported; one of this kind is.
TEST_F(ProfileBarEdits, AProfileOfAnotherDeviceKindIsNotImported)
{
    LoadNamed({"one"});
    const auto before = Folder();
    for (const char* other : {"mouse.Json", "MousePad.Json", "HD.Json"}) {
        Json::Value document = CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/") + other)));
        // With a name and an id the document passes the reader, so the device kind is the only
        // reason left to refuse it.
        document["profilename"] = "other";
        document["profileUUID"] = "2026_01_01_01_01_01_001";
        CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(Outside("other.json"))), document);
        const CDuiString path(win::Utf8ToWide(Outside("other.json")));
        EXPECT_FALSE(bar->IsProfileOfThisKind(CDeviceProfileUI::ReadImportDocument(path))) << other;
        bar->ImportProfile(path);
        EXPECT_EQ(Folder(), before) << other;
        EXPECT_EQ(Combo()->GetCount(), 1) << other;
    }
    // The counterpart: the template of this device kind, prepared in the same way, is imported.
    Json::Value own = CJsonFile::ReadJson(defaultProfile);
    own["profilename"] = "own";
    own["profileUUID"] = "2026_01_01_01_01_01_002";
    CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(Outside("own.json"))), own);
    bar->ImportProfile(CDuiString(win::Utf8ToWide(Outside("own.json"))));
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"one", "own"}));
}

TEST_F(ProfileBarEdits, ExportWritesTheSelectedProfileAndNeverAnUnreadableOne)
{
    LoadNamed({"one", "two"}, 1);
    const CDuiString destination(win::Utf8ToWide(Outside("out.json")));
    bar->ExportProfile(destination);
    EXPECT_EQ(CJsonFile::ReadJson(destination), Document(1));
    // The selected profile is made unreadable after a good export. The second export must leave
    // the destination untouched, not replace it with nothing.
    WriteBytes(win::WideToUtf8(FileOf(1).str()), "{ broken");
    bar->ExportProfile(destination);
    EXPECT_EQ(CJsonFile::ReadJson(destination)["profilename"].asString(), "two") << "the earlier export is kept";
}

TEST_F(ProfileBarEdits, DeleteRemovesTheSelectedProfileAndKeepsARowSelected)
{
    struct Case {
        int selected;
        std::vector<std::string> left;
        int next;
    };
    // After a delete the row above is selected, or row 0 if the first was deleted: 0 gives 0, 1
    // gives 0 and 2 gives 1.
    for (const Case& c : {Case{0, {"b", "c"}, 0}, Case{1, {"a", "c"}, 0}, Case{2, {"a", "b"}, 1}}) {
        SCOPED_TRACE(c.selected);
        fs::remove_all(folders.Root() + "/device");
        fs::create_directories(folders.Root() + "/device");
        Combo()->RemoveAll();
        LoadNamed({"a", "b", "c"}, c.selected);
        // Taken before the delete, because afterwards the row belongs to the next profile or to
        // none.
        const CDuiString gone = FileOf(c.selected);
        EXPECT_TRUE(bar->DeleteProfile());
        EXPECT_EQ(ListNames(), c.left);
        EXPECT_EQ(RowNames(), c.left);
        EXPECT_EQ(List()["profileselect"].asInt(), c.next);
        EXPECT_EQ(bar->GetSelectedIndex(), c.next);
        // The bar's own selection must have moved as well, or later edits would work on the id of
        // the deleted profile.
        EXPECT_EQ(win::WideToUtf8(bar->GetSelectedProfileUUID().str()), Id(c.next));
        EXPECT_FALSE(fs::exists(win::WideToUtf8(gone.str())));
        EXPECT_TRUE(fs::exists(win::WideToUtf8(FileOf(0).str())));
        EXPECT_TRUE(fs::exists(win::WideToUtf8(FileOf(1).str())));
    }
    // The last profile stays.
    EXPECT_TRUE(bar->DeleteProfile());
    // The last case left two profiles. The delete above removes one of them, and this one is
    // refused because a single profile remains.
    EXPECT_FALSE(bar->DeleteProfile());
    EXPECT_EQ(Combo()->GetCount(), 1);
    EXPECT_TRUE(fs::exists(win::WideToUtf8(FileOf(0).str())));
}

// Adding makes the list name row 2 for the next start while the combo stays on row 1. The delete
// must remove b, which the user sees selected, and not the profile just added.
TEST_F(ProfileBarEdits, DeleteTakesTheComboRowNotTheOneTheListNamesForTheNextStart)
{
    LoadNamed({"a", "b"}, 1);
    bar->AddProfile();
    ASSERT_EQ(List()["profileselect"].asInt(), 2);
    const CDuiString added = FileOf(2);
    EXPECT_TRUE(bar->DeleteProfile());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"a", "profile1"}));
    EXPECT_EQ(bar->GetSelectedIndex(), 0);
    EXPECT_TRUE(fs::exists(win::WideToUtf8(added.str())));
}

// The entry is left out when the list is read, so nothing can delete the file it points at.
TEST_F(ProfileBarEdits, DeletingAnEntryWithoutATimeStampIdRemovesNoFile)
{
    Json::Value list;
    list["profilelist"][0]["profilename"] = "good";
    list["profilelist"][0]["profileUUID"] = "2026_01_02_03_04_05_000";
    list["profilelist"][1]["profilename"] = "evil";
    // From the device folder this id leads to victim.Json one level up, the file written below.
    list["profilelist"][1]["profileUUID"] = "../victim";
    // The list even names this entry as the selected one, so a delete that trusted the list would
    // aim at it.
    list["profileselect"] = 1;
    CJsonFile::WriteJson(folder + L"ProfileList.ini", list);
    WriteBytes(folders.Root() + "/victim.Json", "keep");
    Load(1);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"good"}));
    // Only the good entry was loaded, so the delete meets the rule about the last profile and is
    // refused.
    EXPECT_FALSE(bar->DeleteProfile()) << "the last profile stays";
    EXPECT_EQ(Bytes(folders.Root() + "/victim.Json"), "keep");
}

TEST_F(ProfileBarEdits, RenameStoresANameNoOtherProfileHas)
{
    // The result is 2 for a blank name, 0 for a name another profile has and 1 for a stored one;
    // with 0 and 2 the old name stays.
    struct Case {
        const wchar_t* name;
        int result;
        const char* stored;
    };
    // Names are compared without regard to case, so OTHER is taken. A trailing space makes a
    // different name, so "other " is stored as typed. A profile does not stand in its own way, so
    // mine may become MINE.
    const Case cases[] = {
        {L" \t ", 2, "mine"},     {L"OTHER", 0, "mine"}, {L"other ", 1, "other "},
        {L"MINE", 1, "MINE"},     {L"neu", 1, "neu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.name));
        fs::remove_all(folders.Root() + "/device");
        fs::create_directories(folders.Root() + "/device");
        Combo()->RemoveAll();
        LoadNamed({"other", "mine"}, 1);
        EXPECT_EQ(bar->RenameProfile(c.name), c.result);
        EXPECT_EQ(ListNames()[1], c.stored);
        EXPECT_EQ(RowNames()[1], c.stored);
        // The name lives in the list, in the combo row and in the document, and the three must
        // agree whether or not the rename went through.
        EXPECT_EQ(Document(1)["profilename"].asString(), c.stored);
        EXPECT_EQ(Document(1)["Mark"].asInt(), 1) << "the rest of the profile is kept";
        if (c.result == 1) {
            EXPECT_EQ(win::WideToUtf8(bar->GetNameEditText().str()), c.stored);
        }
    }
}

TEST_F(ProfileBarEdits, ProfilesMadeInOneMillisecondGetIdsOfTheirOwn)
{
    // The clock does not move: every id would be the same time stamp.
    LoadNamed({"a"});
    const std::string now = CJsonFile::MakeTimeStampName();
    // An entry holds the current stamp, though its file is gone.
    Json::Value list = List();
    // The id is in use by the list alone, with no file behind it. A check for an existing file
    // would miss it, so the list has to be searched too.
    list["profilelist"][1]["profilename"] = "b";
    list["profilelist"][1]["profileUUID"] = now;
    CJsonFile::WriteJson(folder + L"ProfileList.ini", list);
    Combo()->RemoveAll();
    Load(1);
    bar->AddProfile();
    bar->CopyProfile();
    bar->AddProfile();
    std::set<std::string> ids;
    // The five rows are a, b and the three made below the same stamp. A set drops duplicates, so
    // five distinct ids give a size of 5.
    for (int row = 0; row < 5; ++row)
        ids.insert(Id(row));
    EXPECT_EQ(ids.size(), 5u);
    // Had two profiles shared an id, the later would have overwritten the earlier one's file, and
    // a document would carry the wrong name.
    for (int row = 2; row < 5; ++row)
        EXPECT_EQ(Document(row)["profilename"].asString(), ListNames()[row]) << "no profile file is written over";
}

// A list that cannot be parsed is replaced by a fresh one with a single profile. Its bytes are
// kept unchanged under .bak, so the user's entries are not lost.
TEST_F(ProfileBarEdits, AnUnreadableListIsKeptBesideTheNewOne)
{
    WriteBytes(folders.Root() + "/device/ProfileList.ini", "{ \"profilelist\": [ broken");
    Load(1);
    EXPECT_EQ(Bytes(folders.Root() + "/device/ProfileList.ini.bak"), "{ \"profilelist\": [ broken");
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"profile1"}));
}

TEST_F(ProfileBarEdits, NameEditMenuAndFilePaths)
{
    LoadNamed({"a", "b"}, 1);
    bar->SetNameEditText(L"typed");
    EXPECT_EQ(bar->GetNameEditText(), CDuiString(L"typed"));
    // Puts the name of the selected profile back into the edit and discards what was typed.
    bar->SyncNameEdit();
    EXPECT_EQ(bar->GetNameEditText(), CDuiString(L"b"));
    EXPECT_FALSE(bar->IsProfileMenuVisible());
    bar->ShowProfileMenu(true);
    EXPECT_TRUE(bar->IsProfileMenuVisible());
    ASSERT_EQ(bar->GetProfileCount(), 2);
    EXPECT_EQ(bar->GetProfileFilePath(1), FileOf(1));
    // An index one past the last row gives an empty path, so callers have to check for that before
    // using it.
    EXPECT_TRUE(bar->GetProfileFilePath(2).IsEmpty());
}

}  // namespace
