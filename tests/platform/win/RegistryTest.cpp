/*
 * Checks the registry calls against the JSON file that stores their keys and values. The fixture
 * gives each test its own user folders and wraps the create, write and read calls. Tests of good
 * data go through those calls alone, while tests of damaged data first write the file by hand,
 * then open or create a key and look at what survived. For damaged files the order matters: the
 * first write is what puts the old contents aside under the added ending ".broken", so that copy
 * is read last.
 */
#include "platform/win/Registry.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

constexpr const wchar_t* kProductKey = L"Software\\KARVO\\KARVO Sela V2";

class RegistryTest : public testing::Test {
protected:
    std::string File() const { return folders.ConfigHome() + "/KARVO Sela V2/registry.json"; }

    // Opens the key if it exists and creates it otherwise. It uses EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value, so after a failure the test goes
    // on with whatever handle came back, null at first.
    HKEY Create(const wchar_t* subKey) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        return key;
    }

    // The size is in bytes and counts the terminating zero: "English" is 7 characters, so 8 *
    // sizeof(wchar_t) bytes are stored.
    static LSTATUS SetString(HKEY key, const wchar_t* name, const std::wstring& text) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    // Reads at most 63 characters and the terminating zero; a longer text would fail the first
    // check. The buffer starts zeroed, so the returned string ends properly even when the query
    // fails.
    static std::wstring GetString(HKEY key, const wchar_t* name) {
        wchar_t text[64] = {};
        DWORD size = sizeof(text);
        DWORD type = REG_NONE;
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        return text;
    }

    // gtest builds a new fixture object for each test, so these folders last for one test.
    // MissingKeysAndValuesReadAsMissing relies on starting without a registry file.
    testsupport::ScopedUserFolders folders;
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
    HKEY key = Create(kProductKey);
    const DWORD number = 0xC0FFEE;
    ASSERT_EQ(RegSetValueEx(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number)),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, L"Language", L"\u7B80\u4F53\u4E2D\u6587"), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(std::filesystem::exists(File()));

    HKEY again = nullptr;
    // The path is spelled in another case than at creation, as is the value name "count" below;
    // both must still be found.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"software\\karvo\\KARVO SELA V2", 0, KEY_READ, &again), ERROR_SUCCESS);
    DWORD read = 0;
    DWORD size = sizeof(read);
    DWORD type = REG_NONE;
    ASSERT_EQ(RegQueryValueEx(again, L"count", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(read, number);
    EXPECT_EQ(GetString(again, L"Language"), L"\u7B80\u4F53\u4E2D\u6587");

    ASSERT_EQ(SetString(again, L"LANGUAGE", L"English"), ERROR_SUCCESS);
    EXPECT_EQ(GetString(again, L"Language"), L"English") << "one value whatever the case";
    RegCloseKey(again);
}

TEST_F(RegistryTest, MissingKeysAndValuesReadAsMissing) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(File())) << "reading writes nothing";
    key = Create(kProductKey);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, L"Language", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The variable still holds the closed handle's value. The error must be the one for a bad
    // handle, not the one for a missing value.
    EXPECT_EQ(RegQueryValueEx(key, L"Language", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                           KEY_READ | KEY_WOW64_32KEY, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeysAboveACreatedKeyExistAndCreatingTwiceOpens) {
    // Only the deepest key is created and closed; the open that follows shows that its parent came
    // into being with it.
    RegCloseKey(Create(kProductKey));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\KARVO", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
}

TEST_F(RegistryTest, BuffersTooSmallGetTheSizeNeeded) {
    HKEY key = Create(kProductKey);
    SetString(key, L"Language", L"English");
    // Without a data buffer the query succeeds and only reports the size, here 8 characters with
    // the terminating zero.
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueEx(key, L"Language", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8 * sizeof(wchar_t));
    wchar_t small[3];
    // Room for 3 characters where 8 are needed: the call fails, but replaces the size with the
    // full one so that a caller can allocate and ask again.
    DWORD smallSize = sizeof(small);
    EXPECT_EQ(RegQueryValueEx(key, L"Language", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, size);
    const BYTE bytes[3] = {1, 2, 3};
    // A REG_DWORD has exactly 4 bytes, so 3 are refused as a bad parameter. The same bytes under a
    // type that is not supported give a different error.
    EXPECT_EQ(RegSetValueEx(key, L"Odd", 0, REG_DWORD, bytes, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, L"Odd", 0, 3 /* REG_BINARY */, bytes, 3), ERROR_UNSUPPORTED_TYPE);
    RegCloseKey(key);
}

TEST_F(RegistryTest, UnreadableFileIsKeptAsideNotLost) {
    std::filesystem::create_directories(folders.ConfigHome() + "/KARVO Sela V2");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // registry is first used.
    std::ofstream(File()) << "{ not json";
    HKEY key = Create(kProductKey);
    const DWORD number = 1;
    EXPECT_EQ(RegSetValueEx(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::ifstream broken(File() + ".broken");
    std::string kept((std::istreambuf_iterator<char>(broken)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{ not json");
}

// Files of the wrong shape: the registry starts empty, the file is kept aside on the first write.
TEST_F(RegistryTest, FilesWhoseKeysOrValuesAreNoObjectsOrNestTooDeepAreKeptAsideNotFatal) {
    // Brackets that match, so the text is well-formed JSON and only its depth of 1200 arrays is
    // the problem.
    const std::string deep = std::string(1200, '[') + std::string(1200, ']');
    const std::vector<std::string> files = {
        R"({"HKEY_CURRENT_USER\\Software": 5})",
        R"({"HKEY_CURRENT_USER\\Software": {"LANGUAGE": "en"}})",
        R"({"HKEY_CURRENT_USER\\Software": {"LANGUAGE": [1, 2]}})",
        R"(["HKEY_CURRENT_USER\\Software"])",
        R"({"HKEY_CURRENT_USER\\Software": {"LANGUAGE": {"Type": "REG_SZ", "Data": )" + deep + "}}}",
    };
    for (const std::string& text : files) {
        // Takes away the copy kept in the round before, so the comparison at the end can only see
        // this round's.
        std::filesystem::remove(File() + ".broken");
        std::filesystem::create_directories(folders.ConfigHome() + "/KARVO Sela V2");
        std::ofstream(File(), std::ios::trunc) << text;
        HKEY key = nullptr;
        // From the second round on, the round before has left a Software key in the registry. Not
        // finding it here shows that the replaced file is read again instead of old contents being
        // served.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << text;
        key = Create(L"Software");
        DWORD size = 0;
        // Creating the key must not bring back anything of the misshapen value.
        EXPECT_EQ(RegQueryValueEx(key, L"LANGUAGE", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND) << text;
        EXPECT_EQ(SetString(key, L"LANGUAGE", L"de"), ERROR_SUCCESS) << text;
        EXPECT_EQ(GetString(key, L"LANGUAGE"), L"de") << text;
        RegCloseKey(key);
        std::ifstream broken(File() + ".broken");
        const std::string kept((std::istreambuf_iterator<char>(broken)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, text);
    }
}

TEST_F(RegistryTest, AValueOfAnotherShapeReadsAsMissing) {
    std::filesystem::create_directories(folders.ConfigHome() + "/KARVO Sela V2");
    // A has a type that is an array, B has no type and a number as data. The key around them is
    // sound, so only the two values read as missing.
    std::ofstream(File()) << R"({"HKEY_CURRENT_USER\\Software": {"A": {"Type": [1], "Data": "x"}, "B": {"Data": 1}}})";
    HKEY key = Create(L"Software");
    for (const wchar_t* name : {L"A", L"B"}) {
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    }
    RegCloseKey(key);
}

// The writer would cut "LANGUAGE\u0000x" to "LANGUAGE" and change a name that is no valid UTF-8:
// such a name of a value or a key is left out when the file is read, the file as it was is kept
// aside, and every later write goes through.
TEST_F(RegistryTest, NamesTheWriterCannotKeepAreSetAsideAndWritesGoOn) {
    std::filesystem::create_directories(folders.ConfigHome() + "/KARVO Sela V2");
    const std::string value = R"({"Type": "REG_SZ", "Data": "old"})";
    // Three kinds of bad name: an escaped zero character, a raw byte that is not valid UTF-8, and
    // an escaped lone surrogate. The raw strings leave the escapes for the JSON parser to decode.
    for (const std::string name : {R"(LANGUAGE\u0000x)", "LANGUAGE\xff", R"(LANGUAGE\udc80)"}) {
        // Each name is tried twice, first as a value beside "Kept" inside Software, then as a key
        // of its own next to Software.
        for (const std::string& text :
             {R"({"HKEY_CURRENT_USER\\Software": {")" + name + R"(": )" + value + R"(, "Kept": )" + value + "}}",
              R"({"HKEY_CURRENT_USER\\Software": {"Kept": )" + value + R"(}, "HKEY_CURRENT_USER\\)" + name +
                  R"(": {}})"}) {
            std::filesystem::remove(File() + ".broken");
            std::ofstream(File(), std::ios::trunc) << text;
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS) << text;
            // Leaving out the bad name must not cost its sound neighbour.
            EXPECT_EQ(GetString(key, L"Kept"), L"old") << text;
            EXPECT_EQ(SetString(key, L"LANGUAGE", L"new"), ERROR_SUCCESS) << text;
            EXPECT_EQ(GetString(key, L"LANGUAGE"), L"new") << text;
            HKEY created = nullptr;
            // A second write after the one that set the file aside. It also passes no place for
            // the disposition, which is optional.
            EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\New", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &created, nullptr),
                      ERROR_SUCCESS)
                << text;
            RegCloseKey(created);
            EXPECT_EQ(GetString(key, L"Kept"), L"old") << text;
            RegCloseKey(key);
            std::ifstream broken(File() + ".broken");
            // Two writes have gone through by now, and the copy must still hold the file as it was
            // found, not the result of the first write.
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(broken)), std::istreambuf_iterator<char>()), text);
        }
    }
}

}  // namespace
