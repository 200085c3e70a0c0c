/*
 * Checks where the program finds its folders and how it makes them. The fixture gives each test
 * user folders of its own, and single tests then override environment variables to reach the
 * fallbacks. The Windows-style calls are compared with the win:: functions, so both must give the
 * same paths. The later tests use the real file system: modes, links, owners and blocked paths
 * decide whether a folder is accepted, closed to others or refused.
 */
#include "platform/win/Folders.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/Utf8.h"
#include "tests/platform/win/ScopedVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using wintest::ScopedVariable;

// Uses lstat, so a link is judged itself and not its target. When nothing is there the zeroed
// struct gives 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class FoldersTest : public testing::Test {
protected:
    testsupport::ScopedUserFolders folders;
};

TEST_F(FoldersTest, KnownFoldersFollowTheUserFolders) {
    EXPECT_EQ(win::LocalAppDataFolder(), folders.DataHome());
    EXPECT_EQ(win::ConfigFolder(), folders.ConfigHome());
    EXPECT_EQ(win::StateFolder(), folders.StateHome());
    wchar_t path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(win::WideToUtf8(path), folders.DataHome());
    // A folder id that is not served is answered with an error rather than with some default path.
    EXPECT_EQ(SHGetFolderPath(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);
}

TEST_F(FoldersTest, UnsetOrRelativeVariablesFallBackUnderHome) {
    // HOME points into the test's own root, so the fallbacks stay inside it. The three variables
    // cover the cases that count as not given: unset, relative and empty.
    const ScopedVariable home("HOME", folders.Root().c_str());
    const ScopedVariable data("XDG_DATA_HOME", nullptr);
    const ScopedVariable config("XDG_CONFIG_HOME", "relative/config");
    const ScopedVariable state("XDG_STATE_HOME", "");
    EXPECT_EQ(win::LocalAppDataFolder(), folders.Root() + "/.local/share");
    EXPECT_EQ(win::ConfigFolder(), folders.Root() + "/.config");
    EXPECT_EQ(win::StateFolder(), folders.Root() + "/.local/state");
}

TEST_F(FoldersTest, TempPathEndsInASeparatorAndSaysWhatItNeeds) {
    // The variable ends in a slash on purpose: TempFolder drops it, while GetTempPath must end in
    // exactly one and not two.
    const ScopedVariable tmp("TMPDIR", (folders.Root() + "/").c_str());
    EXPECT_EQ(win::TempFolder(), folders.Root());
    wchar_t path[MAX_PATH];
    const DWORD length = GetTempPath(MAX_PATH, path);
    EXPECT_EQ(win::WideToUtf8(path), folders.Root() + "/");
    // The length counts the separator but not the terminating null.
    EXPECT_EQ(length, folders.Root().size() + 1);
    wchar_t tiny[4];
    // When the buffer is too small the result is the size needed, null included. With a root of 10
    // characters the call above gives 11 and this one 12.
    EXPECT_EQ(GetTempPath(4, tiny), length + 1);
}

TEST_F(FoldersTest, ProgramFolderHoldsTheRunningExecutable) {
    const std::string program = win::ProgramPath();
    EXPECT_EQ(std::filesystem::path(program).parent_path().string(), win::ProgramFolder());
    EXPECT_TRUE(std::filesystem::is_regular_file(program));
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(win::WideToUtf8(path), program);
}

TEST_F(FoldersTest, PrivateFolderIsMadeForThisUserOnly) {
    const std::string folder = win::PrivateRuntimeFolder();
    EXPECT_EQ(folder, folders.RuntimeDir() + "/KARVO Sela V2");
    EXPECT_EQ(ModeOf(folder), 0700u);
    ::chmod(folder.c_str(), 0755);
    // The second call finds the folder standing with mode 0755; it must return the same path and
    // also take the extra permissions away.
    EXPECT_EQ(win::PrivateRuntimeFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u) << "opened to others: closed again";
}

// The temporary folder is shared between users, so the name carries the effective user id to keep
// their folders apart.
TEST_F(FoldersTest, PrivateFolderFallsBackUnderTempWithTheUserId) {
    const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    const ScopedVariable tmp("TMPDIR", folders.Root().c_str());
    EXPECT_EQ(win::PrivateRuntimeFolder(), folders.Root() + "/sela-" + std::to_string(::geteuid()));
}

TEST_F(FoldersTest, PrivateFolderThatIsALinkIsRefused) {
    // The target belongs to this user and has mode 0700, so being a link is the only ground left
    // for refusing it.
    const std::string elsewhere = folders.Root() + "/elsewhere";
    ::mkdir(elsewhere.c_str(), 0700);
    std::filesystem::create_directory_symlink(elsewhere, folders.RuntimeDir() + "/KARVO Sela V2");
    std::string error;
    EXPECT_EQ(win::PrivateRuntimeFolder(&error), "");
    EXPECT_NE(error.find("not a folder of this user"), std::string::npos) << error;
}

TEST_F(FoldersTest, PrivateFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand a folder to another user";
    // Made with the right mode, so that after the chown only the owner is wrong.
    const std::string folder = folders.RuntimeDir() + "/KARVO Sela V2";
    ::mkdir(folder.c_str(), 0700);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(win::PrivateRuntimeFolder(), "");
}

// A fresh account has no ~/.local/share: every level of the data folder is made.
TEST_F(FoldersTest, EnsureFolderMakesEveryMissingLevel) {
    const ScopedVariable home("HOME", folders.Root().c_str());
    const ScopedVariable data("XDG_DATA_HOME", nullptr);
    const std::string folder = win::LocalAppDataFolder() + "/KARVO Sela V2/Mouse";
    // The trailing slash must not count as one more, nameless level.
    EXPECT_TRUE(win::EnsureFolder(folder + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The levels in between are private too, not just the last one.
    EXPECT_EQ(ModeOf(folders.Root() + "/.local"), 0700u);
    EXPECT_TRUE(win::EnsureFolder(folder)) << "standing folders are fine";
    EXPECT_FALSE(win::EnsureFolder(""));
}

// The first folder that cannot be made is named to the handler on every failing call, also for
// folders below it; a file where a folder must be stops root too.
TEST_F(FoldersTest, EnsureFolderNamesTheFolderThatCannotBeMade) {
    // The handler writes into this local vector, so it has to be removed before the test ends.
    std::vector<std::string> told;
    win::SetFolderProblemHandler([&](const std::string& folder) { told.push_back(folder); });
    const std::string blocked = folders.DataHome() + "/KARVO Sela V2";
    std::ofstream(blocked) << "not a folder";
    EXPECT_FALSE(win::EnsureFolder(blocked));
    // The path asked for is below the blocked one, but the handler must be told the blocked folder
    // itself, where the making stopped.
    EXPECT_FALSE(win::EnsureFolder(blocked + "/Mouse"));
    EXPECT_TRUE(win::EnsureFolder(folders.DataHome() + "/other"));
    win::SetFolderProblemHandler(nullptr);
    EXPECT_FALSE(win::EnsureFolder(blocked));
    // Four calls fail or succeed with a handler or without: the two failures under the handler
    // each add the blocked path, the success adds nothing, and the failure after its removal is
    // not recorded.
    EXPECT_EQ(told, (std::vector<std::string>{blocked, blocked}));
}

TEST_F(FoldersTest, EnsureFolderRefusesAFolderThisUserCannotWrite) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const std::string folder = folders.DataHome() + "/read-only";
    ::mkdir(folder.c_str(), 0500);
    // The folder already stands, so existing is not enough: it must also be writable.
    EXPECT_FALSE(win::EnsureFolder(folder));
    EXPECT_FALSE(win::EnsureFolder(folder + "/below"));
    ::chmod(folder.c_str(), 0700);
}

}  // namespace
