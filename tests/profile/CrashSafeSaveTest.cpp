// Saves killed at random moments. A child process saves a profile, the registry stand-in and a
// macro file over and over, alternating two versions of each, until it is killed with SIGKILL;
// every file must then parse and hold one version whole. SELA_SAVE_KILLS sets the number of
// kills (a short run by default; `make fuzz` runs a thousand).
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/Registry.h"
#include "profile/BasicProfiledata.h"
#include "tests/profile/ProfileTestFiles.h"

namespace {

using profiletest::Wide;

// The default keeps a normal run short: with pauses of at most 60 ms, thirty kills sleep less than
// two seconds in total.
constexpr int kDefaultKills = 30;
constexpr int kKeys = 120;
constexpr int kMacroEvents = 150;
constexpr const wchar_t* kProductKey = L"Software\\KARVO\\KARVO Sela V2";

// A value that is no number makes atoi return 0, which max raises to 1, so a mistyped setting
// still runs one kill instead of passing without any.
int Kills() {
    const char* text = std::getenv("SELA_SAVE_KILLS");
    return text ? std::max(1, std::atoi(text)) : kDefaultKills;
}

// Two versions of each file, each large enough that writing it takes a while.
std::vector<KeyAssignRecord> KeyList(int version) {
    std::vector<KeyAssignRecord> keys(kKeys);
    // Each key gets its own index, while the version goes into the fourth value as 1 or 2. The
    // saved file packs these values into one number, 0x200001 for version 0 and 0x200002 for
    // version 1, which ProfileVersion looks for.
    for (int i = 0; i < kKeys; ++i) keys[i].Current = {static_cast<uint16_t>(i), 0x20, 0, static_cast<uint8_t>(version + 1), 0};
    return keys;
}

// The two texts differ in every character, so a mixture of them equals neither.
std::wstring Language(int version) { return std::wstring(1000, version == 0 ? L'a' : L'b'); }

Json::Value MakeMacro(int version) {
    Json::Value macro;
    for (int e = 0; e < kMacroEvents; ++e) {
        Json::Value event;
        event["Action"] = e % 2 == 0 ? "down" : "up";
        event["Button"] = 4 + e % 100;
        // The delay sets the versions apart in each event: event 5 has "5" in version 0 and "15"
        // in version 1. One event from the wrong version is therefore enough to make the
        // comparison in MacroVersion fail.
        event["Delay"] = std::to_string(10 * version + e);
        macro["Events"].append(event);
    }
    return macro;
}

// Both macros are built on the first call and then kept, so the references stay valid. That first
// call comes from the parent's opening save, so a forked child inherits them ready made and spends
// its short life saving. The version must be 0 or 1, as it indexes the array directly.
const Json::Value& Macro(int version) {
    static const Json::Value macros[] = {MakeMacro(0), MakeMacro(1)};
    return macros[version];
}

// Saves one version of the three files through the program's own calls.
class Saver {
public:
    // The profile is loaded and the key opened once, before any fork. Each child then works on its
    // own copy of this state and can begin saving at once.
    Saver(const std::string& profilePath, const std::string& macroPath) : macroPath_(Wide(macroPath)) {
        profile_.SetProfilePath(Wide(profilePath));
        profile_.SetDefaultProfilePath(Wide(profilePath + ".no-default"));
        profile_.LoadProfile(Wide(profilePath));
        RegCreateKeyEx(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    }
    // Only the parent gets here. A child is killed inside its loop and never runs destructors.
    ~Saver() { RegCloseKey(key_); }

    bool Save(int version) {
        profile_.SetKeyList(keys_[version]);
        // Each result is kept in its own variable before they are combined, so a failed save does
        // not skip the ones after it, as a chain of && calls would.
        const bool profile = profile_.SaveProfile();
        const std::wstring& text = languages_[version];
        // The registry counts bytes, and the size includes the closing zero: 1001 characters,
        // which is 4004 bytes where wchar_t has four.
        const bool language = RegSetValueEx(key_, L"LANGUAGE", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        const bool macro = CJsonFile::WriteJson(macroPath_, Macro(version)) == 0;
        return profile && language && macro;
    }

private:
    CBasicProfiledata profile_;
    HKEY key_ = nullptr;
    const CDuiString macroPath_;
    const std::vector<KeyAssignRecord> keys_[2] = {KeyList(0), KeyList(1)};
    const std::wstring languages_[2] = {Language(0), Language(1)};
};

class CrashSafeSaves : public testing::Test {
protected:
    std::string ProfilePath() const { return folders.Root() + "/profile.Json"; }
    std::string MacroPath() const { return folders.Root() + "/2026_01_02_03_04_05_100.mac"; }
    std::string RegistryFolder() const { return folders.ConfigHome() + "/KARVO Sela V2"; }

    // The child, with the parent's saver: saves until it is killed.
    [[noreturn]] static void SaveUntilKilled(Saver& saver) {
        // The parent last saved version 0, so starting with 1 makes the child's first save change
        // the contents. The xor then gives 1, 0, 1, 0 and so on. The loop has no exit, which keeps
        // the child from returning into the test framework and running the parent's checks.
        for (int version = 1;; version ^= 1) saver.Save(version);
    }

    // Which version the profile holds: 0 or 1, -1 for anything else.
    int ProfileVersion() const {
        Json::Value file = profiletest::ReadFile(ProfilePath());
        // The types are checked before indexing because jsoncpp does not accept a key or an index
        // on a value of the wrong type. A damaged file must come out as -1, not end the test with
        // an exception.
        if (!file.isObject() || !file["Device"].isArray() || !file["Device"][0].isObject()) return -1;
        const Json::Value& keys = file["Device"][0]["KeyList"];
        if (!keys.isArray() || keys.size() != kKeys) return -1;
        for (int version : {0, 1}) {
            // All entries have to carry the same version. A list with 119 entries of version 0 and
            // one of version 1 matches neither pass and gives -1.
            if (std::all_of(keys.begin(), keys.end(), [&](const Json::Value& entry) {
                    return entry.isObject() && entry["Assignment"] == 0x200000 + version + 1;
                }))
                return version;
        }
        return -1;
    }
    int LanguageVersion() const {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
        // The buffer has room for 2000 characters against the 1001 stored, and it starts out as
        // zeros, so a shorter value still ends at a zero when it is turned into a string.
        std::vector<wchar_t> text(2000);
        DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status = RegQueryValueEx(key, L"LANGUAGE", nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) return -1;
        const std::wstring value(text.data());
        return value == Language(0) ? 0 : value == Language(1) ? 1 : -1;
    }

    int MacroVersion() const {
        const Json::Value macro = profiletest::ReadFile(MacroPath());
        // The whole document is compared, so a missing event or a single changed delay gives -1.
        return macro == Macro(0) ? 0 : macro == Macro(1) ? 1 : -1;
    }

    // A folder that cannot be opened counts as holding no temporaries.
    static int Temporaries(const std::string& folder) {
        int count = 0;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) count += std::string(entry->d_name).find(".tmp-") != std::string::npos;
            ::closedir(dir);
        }
        return count;
    }

    testsupport::ScopedUserFolders folders;
};

TEST_F(CrashSafeSaves, EveryFileHoldsAWholeVersionAfterEachKillAndNoTemporaryOutlivesTheNextSave) {
    Saver saver(ProfilePath(), MacroPath());
    // All three files must exist before the first kill. Otherwise a child killed before its first
    // write would leave a file missing, which the checks would report as torn.
    ASSERT_TRUE(saver.Save(0));
    const unsigned start = std::random_device{}();
    // The trace is printed with a failure, so the same series of pauses can be used again. The
    // point a child has reached when its pause ends still depends on the machine.
    SCOPED_TRACE("random start " + std::to_string(start));
    std::mt19937 random(start);
    // Pauses run from 0 to 60 ms in microseconds, so a kill can land before the child's first save
    // as well as in the middle of a later one.
    std::uniform_int_distribution<int> moment(0, 60000);
    const int kills = Kills();
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveUntilKilled(saver);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));   // a real process saves meanwhile
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the files are read, so no writer is still at
        // work during the checks, and it leaves no zombie behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";
        // Either version is accepted, and the three files may disagree, because the child saves
        // them one after another and can die between two of them.
        ASSERT_NE(ProfileVersion(), -1) << "kill " << kill;
        ASSERT_NE(LanguageVersion(), -1) << "kill " << kill;
        ASSERT_NE(MacroVersion(), -1) << "kill " << kill;
    }

    // The next save of each file removes the temporaries the killed saves left.
    const int left = Temporaries(folders.Root()) + Temporaries(RegistryFolder());
    std::printf("%d kills, no torn file; %d temporaries left by killed saves before the next save\n", kills, left);
    // The child could have left either version, so the checks below expect version 1 in all three
    // files to show that this save really went through.
    ASSERT_TRUE(saver.Save(1));
    EXPECT_EQ(Temporaries(folders.Root()), 0);
    EXPECT_EQ(Temporaries(RegistryFolder()), 0);
    EXPECT_EQ(ProfileVersion(), 1);
    EXPECT_EQ(MacroVersion(), 1);
    EXPECT_EQ(LanguageVersion(), 1);
}

}  // namespace
