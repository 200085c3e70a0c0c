#include "platform/win/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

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

}  // namespace
