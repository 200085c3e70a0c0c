// The language in force: which row the registry names, and what applying a row changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Registry.h"
#include "platform/win/Utf8.h"
#include "shell/MainWnd.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Checks how the main window chooses a language row and what applying one changes. Each test gets
// its own program folder: the row list lies under the instance path, the text files under the
// resource path, and the saved id is a DWORD in this key below the current user's hive.
// ReadLanguageIndex turns a saved id or the locale into a row number, and ApplyLanguage takes a
// row number, loads its texts and saves its id. The probe text, whose value is its file's own
// letter, shows which file is loaded.
constexpr const wchar_t* kKey = L"SOFTWARE\\KARVO Sela V2";

// Rows 0, 1 and 2 have the ids 1, 520 and 7 and the language files a, b and c.
constexpr const char* kList = R"({"Language": [
    {"Language_name": "alpha", "Language_file": "lang/a.xml", "Language_ID": 1},
    {"Language_name": "bravo", "Language_file": "lang/b.xml", "Language_ID": 520},
    {"Language_name": "charlie", "Language_file": "lang/c.xml", "Language_ID": 7}]})";

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters, because the paths below are made by plain joining.
        const std::string root = folders.Root() + "/program/";
        std::filesystem::create_directories(root + "DefaultData");
        std::filesystem::create_directories(root + "skin/lang");
        // The files are named by the letter they hold, so a probe that reads "c" proves that
        // lang/c.xml was loaded.
        for (const char* name : {"a", "b", "c"})
            std::ofstream(root + "skin/lang/" + name + ".xml")
                << "<Language><Text id=\"probe\" value=\"" << name << "\"/></Language>";
        CPaintManagerUI::SetInstancePath(win::Utf8ToWide(root).c_str());
        CPaintManagerUI::SetResourcePath(win::Utf8ToWide(root + "skin").c_str());
        // The resource manager is one instance shared by the whole process, so it is released here
        // and again in TearDown to keep one test's language out of the next.
        CResourceManager::GetInstance()->Release();
        listPath = root + "DefaultData/Language.config";
    }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }

    // Opening the stream truncates the file, so a second call replaces the list. The temporary
    // stream is closed at the end of the statement, before the window reads the file.
    void WriteList(const std::string& text) { std::ofstream(listPath) << text; }
    // Leaves a key with no LANGUAGE value in it, a state the window must tell apart from a saved
    // id. A failed ASSERT returns from this helper only, not from the test that called it.
    static void CreateKey()
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // RegCreateKeyEx opens the key when it exists and makes it otherwise, so this works with or
    // without CreateKey before it.
    static void StoreId(DWORD id)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(key, L"LANGUAGE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof(id));
        RegCloseKey(key);
    }
    // A missing key and a key without the value both give nullopt, so a test can tell "nothing
    // saved" from a saved 0.
    static std::optional<DWORD> StoredId()
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD id = 0;
        DWORD type = 0;
        // RegQueryValueEx reads the size as the room in the buffer, so it has to be set before the
        // call.
        DWORD size = sizeof(id);
        const LSTATUS status = RegQueryValueEx(key, L"LANGUAGE", nullptr, &type, reinterpret_cast<LPBYTE>(&id), &size);
        // The key is closed before the status is looked at, so both outcomes release it.
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::optional<DWORD>(id) : std::nullopt;
    }
    static std::wstring Probe() { return CResourceManager::GetInstance()->GetText(L"probe").str(); }

    testsupport::ScopedUserFolders folders;
    std::string listPath;
    CMainWnd window;
};

TEST_F(LanguageTest, TheSavedIdPicksItsRowWithTheDefaultIdAndTheFirstRowAsFallbacks)
{
    struct Case {
        const char* name;
        bool list;
        bool key;
        std::optional<DWORD> id;
        int row;
    };
    // The default id is 520, which is row 1 of kList, so a default differs from the fallback to
    // row 0. Id 7 finds row 2, while id 99 matches no row and gives 0.
    const Case cases[] = {
        {"no key: the default id's row, for the C locale", true, false, std::nullopt, 1},
        {"a key without a value: the default id's row", true, true, std::nullopt, 1},
        {"a saved id", true, true, 7, 2},
        {"an id no row has", true, true, 99, 0},
        {"no language list", false, true, 7, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::ScopedUserFolders fresh;
        // The list lies in the fixture's folders, not in the fresh ones of this case, so the list
        // of the case before has to be removed by hand.
        std::filesystem::remove(listPath);
        if (test.list)
            WriteList(kList);
        if (test.key)
            CreateKey();
        if (test.id)
            StoreId(*test.id);
        EXPECT_EQ(window.ReadLanguageIndex(), test.row);
    }
}

TEST_F(LanguageTest, WithNothingStoredTheLocalesLanguageIsTakenAndAStoredIdWins)
{
    // Only row 1 is Chinese. The default id 520 is row 0 here, so an English locale and the plain
    // default give the same answer.
    WriteList(R"({"Language": [{"Language_name": "English", "Language_file": "lang/a.xml", "Language_ID": 520},
        {"Language_name": "Simplified_Chinese", "Language_file": "lang/b.xml", "Language_ID": 2052}]})");
    struct Case {
        const char* name;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool key;
        std::optional<DWORD> id;
        int row;
    };
    // The third case has a key without a value: the locale still decides, since only a stored id
    // outranks it. The last two store the id that the locale would not choose, so 520 must give 0
    // under zh_CN and 2052 must give 1 under C.
    const Case cases[] = {
        {"LANG zh_CN", nullptr, nullptr, "zh_CN.UTF-8", false, std::nullopt, 1},
        {"LC_MESSAGES zh_TW before LANG", nullptr, "zh_TW", "en_GB.UTF-8", false, std::nullopt, 1},
        {"LC_ALL before LC_MESSAGES", "zh", "en_US.UTF-8", nullptr, true, std::nullopt, 1},
        {"LC_ALL English before LANG Chinese", "en_US.UTF-8", nullptr, "zh_CN.UTF-8", false, std::nullopt, 0},
        {"an empty LC_ALL is not set", "", nullptr, "zh_SG@pinyin", false, std::nullopt, 1},
        {"a language whose code starts with zh is not Chinese", nullptr, nullptr, "zha_CN", false, std::nullopt, 0},
        {"another language: the default", nullptr, nullptr, "de_DE.UTF-8", false, std::nullopt, 0},
        {"no locale: the default", nullptr, nullptr, nullptr, false, std::nullopt, 0},
        {"a stored id wins", nullptr, nullptr, "zh_CN.UTF-8", true, 520, 0},
        {"a stored Chinese id wins", "C", nullptr, nullptr, true, 2052, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::ScopedUserFolders fresh;
        const std::pair<const char*, const char*> variables[] = {
            {"LC_ALL", test.lcAll}, {"LC_MESSAGES", test.lcMessages}, {"LANG", test.lang}};
        for (const auto& [name, value] : variables) {
            // Null means unset and is kept apart from the empty string, which is set but empty.
            // Each variable is written or removed in every case, so nothing carries over from the
            // one before.
            if (value != nullptr)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
        if (test.key)
            CreateKey();
        if (test.id)
            StoreId(*test.id);
        EXPECT_EQ(window.ReadLanguageIndex(), test.row);
    }
}

TEST_F(LanguageTest, ApplyingARowLoadsItsTextsRebuildsTheFontsAndSavesItsId)
{
    WriteList(kList);
    // No key exists yet. Row 2 stands for c.xml, the name charlie and the id 7, and each of the
    // three is checked below.
    window.ApplyLanguage(2);
    EXPECT_EQ(window.GetLanguageIndex(), 2);
    EXPECT_EQ(Probe(), L"c");
    EXPECT_EQ(CResourceManager::GetInstance()->GetLanguage().str(), L"charlie");
    EXPECT_EQ(StoredId(), 7u) << "the key is made when it is missing";
    const TFontInfo bold = window.GetPaintManager()->GetFontInfo(50);
    EXPECT_EQ(bold.sFontName.str(), L"微软雅黑");
    EXPECT_EQ(bold.iSize, 18);
    EXPECT_TRUE(bold.bBold);
    EXPECT_TRUE(window.GetPaintManager()->GetFontInfo(1).bUnderline);
}

TEST_F(LanguageTest, TheLanguageInForceIsNotAppliedAgain)
{
    WriteList(kList);
    window.ApplyLanguage(1);
    // 99 is a marker that no row has: had the second call saved its row again, 520 would stand
    // here.
    StoreId(99);
    window.ApplyLanguage(1);
    EXPECT_EQ(StoredId(), 99u) << "not even the registry is written";
}

TEST_F(LanguageTest, WithoutAUsableListOrRowTheLanguageInForceStaysAndNothingIsSaved)
{
    // Loaded past the window, so a text is in force while the window's own index is still -1. Both
    // must survive each failed attempt.
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/a.xml"));
    for (const char* list : {"", "not json", R"({"Language": "none"})", kList}) {
        SCOPED_TRACE(list);
        WriteList(list);
        // kList is sound, so there the row is at fault: its last row is 2 and 3 is one past it.
        // The other lists fail by themselves with row 0.
        window.ApplyLanguage(std::string(list) == kList ? 3 : 0);
        EXPECT_EQ(window.GetLanguageIndex(), -1);
        EXPECT_EQ(Probe(), L"a");
        EXPECT_FALSE(StoredId().has_value());
    }
    // The last case is a list file that does not exist at all, as opposed to the empty one above.
    std::filesystem::remove(listPath);
    window.ApplyLanguage(0);
    EXPECT_EQ(Probe(), L"a");
}

}  // namespace
