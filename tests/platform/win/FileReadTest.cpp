#include "platform/win/FileRead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileAside.h"
#include "platform/win/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class FileReadTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(inside);
        fs::create_directories(outside);
        std::ofstream(inside + "/profile.Json") << "{}";
        std::ofstream(outside + "/secret") << "root:$6$hash";
        ::chmod((outside + "/secret").c_str(), 0600);
    }

    testsupport::ScopedUserFolders folders;
    // The program's data folder, and a folder of no program's.
    std::string inside = folders.DataHome() + "/" + win::kProductName;
    std::string outside = folders.Root() + "/elsewhere";
};

// Each kind of thing a settings file may have become, read as it is found (a FIFO and /dev/zero
// would block or never end a plain read).
TEST_F(FileReadTest, OnlyARegularFileIsReadAndALinkOnlyWithinTheProgramsFolders) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        win::FileRead expected;
        std::string bytes;
        size_t limit = win::kMaxFileBytes;
    };
    const std::string big(100, 'x');
    const Case cases[] = {
        {"a regular file", [&](const std::string& p) { std::ofstream(p) << "{\"a\":1}"; }, win::FileRead::Read, "{\"a\":1}"},
        {"an empty file", [&](const std::string& p) { std::ofstream{p}; }, win::FileRead::Read, ""},
        {"nothing", [](const std::string&) {}, win::FileRead::Missing, ""},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, win::FileRead::NotAFile, ""},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, win::FileRead::NotAFile, ""},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, win::FileRead::NotAFile, ""},
        {"a link to a file out of the folders", [&](const std::string& p) { fs::create_symlink(outside + "/secret", p); },
         win::FileRead::NotAFile, ""},
        {"a link to a file within them", [&](const std::string& p) { fs::create_symlink(inside + "/profile.Json", p); },
         win::FileRead::Read, "{}"},
        {"a link to nothing", [&](const std::string& p) { fs::create_symlink(inside + "/gone", p); }, win::FileRead::Missing, ""},
        {"a file past the bound", [&](const std::string& p) { std::ofstream(p) << big; }, win::FileRead::TooLarge, "", 99},
        {"a sparse file past the default bound",
         [](const std::string& p) {
             std::ofstream{p};
             fs::resize_file(p, win::kMaxFileBytes + 1);
         },
         win::FileRead::TooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = inside + "/ProfileList.ini";
        std::error_code ignored;
        fs::remove_all(path, ignored);
        c.make(path);
        std::string bytes = "left over";
        EXPECT_EQ(win::ReadWholeFile(path, &bytes, c.limit), c.expected);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// A file the user hands the program from elsewhere (an import) may be a link: it is followed, and
// still only to a regular file.
TEST_F(FileReadTest, ALinkOutsideTheProgramsFoldersIsFollowedToARegularFileOnly) {
    fs::create_symlink(outside + "/secret", outside + "/import.json");
    fs::create_symlink("/dev/zero", outside + "/zero.json");
    std::string bytes;
    EXPECT_EQ(win::ReadWholeFile(outside + "/import.json", &bytes), win::FileRead::Read);
    EXPECT_EQ(bytes, "root:$6$hash");
    EXPECT_EQ(win::ReadWholeFile(outside + "/zero.json", &bytes), win::FileRead::NotAFile);
}

// A damaged list kept aside: the file itself with its own mode (as far as the umask lets a new file
// have it), never the bytes of what a link names, and what is no file is moved out of the way.
TEST_F(FileReadTest, AFileKeptAsideIsTheFileItselfWithItsOwnMode) {
    const std::string list = inside + "/ProfileList.ini";
    const std::string kept = list + ".bak";
    std::ofstream(kept) << "an older copy";
    ::chmod(kept.c_str(), 0644);
    std::ofstream(list) << "not a list";
    ::chmod(list.c_str(), 0600);
    ASSERT_TRUE(win::KeepFileAside(list, ".bak", win::Aside::Copy));
    EXPECT_EQ(ReadAll(kept), "not a list");
    EXPECT_EQ(ModeOf(kept), 0600u);
    EXPECT_EQ(ReadAll(list), "not a list") << "a copy leaves the file in its place";

    const mode_t before = ::umask(077);
    ::chmod(list.c_str(), 0644);
    const bool copied = win::KeepFileAside(list, ".bak", win::Aside::Copy);
    ::umask(before);
    ASSERT_TRUE(copied);
    EXPECT_EQ(ModeOf(kept), 0600u) << "never wider than the user's new files";

    fs::remove(list);
    fs::create_symlink(outside + "/secret", list);
    ASSERT_TRUE(win::KeepFileAside(list, ".bak", win::Aside::Copy));
    EXPECT_TRUE(fs::is_symlink(kept)) << "the link itself is moved";
    EXPECT_FALSE(fs::exists(fs::symlink_status(list)));
    EXPECT_EQ(ReadAll(outside + "/secret"), "root:$6$hash");
    EXPECT_EQ(ModeOf(outside + "/secret"), 0600u);

    fs::remove(kept);
    fs::create_directory(list);
    ASSERT_TRUE(win::KeepFileAside(list, ".bak", win::Aside::Copy));
    EXPECT_TRUE(fs::is_directory(kept));
    EXPECT_FALSE(fs::exists(list));

    EXPECT_FALSE(win::KeepFileAside(list, ".bak", win::Aside::Move)) << "nothing is there";
    std::ofstream{list};
    EXPECT_FALSE(win::KeepFileAside(list, ".old", win::Aside::Copy)) << "an empty file holds nothing to keep";
    EXPECT_TRUE(win::KeepFileAside(list, ".old", win::Aside::Move));
    EXPECT_TRUE(fs::is_regular_file(list + ".old"));
}

TEST_F(FileReadTest, AWriteThatFailsTellsTheTargetAndTheSystemsReason) {
    std::vector<std::pair<std::string, int>> told;
    win::SetWriteProblemHandler([&](const std::string& path, int error) { told.emplace_back(path, error); });
    const std::string missing = inside + "/missing/a.json";
    EXPECT_FALSE(win::WriteFileAtomically(missing, "x"));
    EXPECT_TRUE(win::WriteFileAtomically(inside + "/fine.json", "x"));
    win::SetWriteProblemHandler(nullptr);
    EXPECT_FALSE(win::WriteFileAtomically(missing, "x"));
    EXPECT_EQ(told, (std::vector<std::pair<std::string, int>>{{missing, ENOENT}}));
}

// A folder where a file of the program's goes is kept aside, as a damaged file is, beside one kept
// before of another kind; the file then takes its place.
TEST_F(FileReadTest, AFolderInAFilesPlaceIsKeptAsideAndTheFileWritten) {
    const std::string list = inside + "/ProfileList.ini";
    fs::create_directory(list);
    std::ofstream(list + "/inside") << "the user's";
    std::ofstream(list + ".bak") << "kept before";
    ASSERT_TRUE(win::WriteFileAtomically(list, "{}\n"));
    EXPECT_EQ(ReadAll(list), "{}\n");
    EXPECT_EQ(ReadAll(list + ".bak"), "kept before");
    EXPECT_EQ(ReadAll(list + ".bak-2/inside"), "the user's");
}

}  // namespace
