#include "platform/win/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/win/FileRead.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AtomicFileTest : public testing::Test {
protected:
    testsupport::ScopedUserFolders folders;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    const std::string path = folders.Root() + "/a.json";
    ASSERT_TRUE(win::WriteFileAtomically(path, "first, longer text\n"));
    ASSERT_TRUE(win::WriteFileAtomically(path, "second\n"));
    EXPECT_EQ(ReadAll(path), "second\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folders.Root())) ++entries;
    EXPECT_EQ(entries, 4);  // data, config, run and the file itself
}

TEST_F(AtomicFileTest, MissingFolderFailsAndCreatesNothing) {
    const std::string path = folders.Root() + "/missing/a.json";
    EXPECT_FALSE(win::WriteFileAtomically(path, "x"));
    EXPECT_FALSE(std::filesystem::exists(folders.Root() + "/missing"));
}

// Even a write that finds the file holding its bytes already: a killed save leaves its temporary
// beside a file that the next save may not change.
TEST_F(AtomicFileTest, TheNextWriteRemovesTemporariesThatADeadWriterLeftAndNoOthers) {
    const std::string path = folders.Root() + "/a.json";
    ASSERT_TRUE(win::WriteFileAtomically(path, "new\n"));
    const std::string stale = path + ".tmp-Ab12cD";
    const std::string live = path + ".tmp-liVe42";
    const std::vector<std::string> others = {path + ".broken", path + ".tmp-short", folders.Root() + "/b.json.tmp-Ab12cD",
                                             path + ".bak"};
    for (const std::string& file : others) std::ofstream(file) << "keep";
    std::ofstream(stale) << "half a fi";
    std::ofstream(live) << "being written";
    // A writer still at work holds the lock on its temporary.
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(win::WriteFileAtomically(path, "new\n"));
    EXPECT_EQ(ReadAll(path), "new\n");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    for (const std::string& file : others) EXPECT_EQ(ReadAll(file), "keep") << file;

    ::close(held);
    ASSERT_TRUE(win::WriteFileAtomically(path, "newer\n"));
    EXPECT_FALSE(std::filesystem::exists(live));
}

// A rename gives the target a new inode: the inode tells whether the file was written.
ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(AtomicFileTest, AFileIsWrittenOnlyWhenItsBytesChange) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
        bool written;
    };
    const std::string big(20000, 'x');
    const Case cases[] = {
        {"the same text", "{\n   \"a\" : 1\n}\n", "{\n   \"a\" : 1\n}\n", false},
        {"both empty", "", "", false},
        {"the same long text", big, big, false},
        {"one byte changed", "{ \"a\" : 1 }\n", "{ \"a\" : 2 }\n", true},
        {"the last byte of a long text changed", big, big.substr(0, big.size() - 1) + "y", true},
        {"a longer text", "ab", "abc", true},
        {"a shorter text", "abc", "ab", true},
        {"an empty text", "abc", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folders.Root() + "/a.json";
        ASSERT_TRUE(win::WriteFileAtomically(path, c.before));
        const ino_t inode = InodeOf(path);
        ASSERT_TRUE(win::WriteFileAtomically(path, c.after));
        EXPECT_EQ(ReadAll(path), c.after);
        EXPECT_EQ(InodeOf(path) != inode, c.written);
    }
}

// A new file gets the mode the umask gives any new file, and the umask stands as it was; a replaced
// file keeps its own mode.
TEST_F(AtomicFileTest, ANewFileGetsTheUmasksModeAReplacedOneKeepsItsOwn) {
    const std::string path = folders.Root() + "/a.json";
    const mode_t before = ::umask(027);
    const bool created = win::WriteFileAtomically(path, "first\n");
    const mode_t during = ::umask(before);
    ASSERT_TRUE(created);
    EXPECT_EQ(during, 027u);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(win::WriteFileAtomically(path, "second\n"));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadAll(path), "second\n");
}

// A write that finds the disk full leaves the file whole and waits: the program reads what it
// holds, and the first write once there is space writes it too. Needs root, for a disk of its own.
TEST_F(AtomicFileTest, AWriteToAFullDiskWaitsAndGoesWithTheNextWriteOnceThereIsSpace) {
    const std::string disk = folders.Root() + "/disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        GTEST_SKIP() << "no disk of its own can be mounted here: " << std::strerror(errno);
    const std::string list = disk + "/ProfileList.ini";
    const std::string profile = disk + "/profile.Json";
    const std::string gone = disk + "/deleted.Json";
    ASSERT_TRUE(win::WriteFileAtomically(list, "old list\n"));
    {
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }
    std::vector<int> told;
    win::SetWriteProblemHandler([&](const std::string&, int error) { told.push_back(error); });
    const std::string big(64 * 1024, 'p');
    EXPECT_FALSE(win::WriteFileAtomically(list, "new list\n" + big));
    EXPECT_FALSE(win::WriteFileAtomically(profile, big));
    EXPECT_FALSE(win::WriteFileAtomically(gone, big));
    win::RemoveFile(gone);
    win::SetWriteProblemHandler(nullptr);
    EXPECT_EQ(told, (std::vector<int>{ENOSPC, ENOSPC, ENOSPC}));
    EXPECT_EQ(ReadAll(list), "old list\n") << "the file on the disk is whole";
    std::string seen;
    EXPECT_EQ(win::ReadWholeFile(list, &seen), win::FileRead::Read);
    EXPECT_EQ(seen, "new list\n" + big) << "the program reads what it wrote";

    std::filesystem::remove(disk + "/filler");
    ASSERT_TRUE(win::WriteFileAtomically(disk + "/other.json", "x"));
    EXPECT_EQ(ReadAll(list), "new list\n" + big);
    EXPECT_EQ(ReadAll(profile), big);
    EXPECT_FALSE(std::filesystem::exists(gone)) << "a file removed meanwhile stays removed";
    ::umount2(disk.c_str(), MNT_DETACH);
}

}  // namespace
