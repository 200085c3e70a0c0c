/*
 * Checks that one lock per product name can be held at a time, that it is released with its
 * object, and that a lock file left by a dead process does not block the next copy. Names that
 * could lead out of the lock's folder must give the Failed state.
 */
#include "platform/win/SingleInstance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using State = win::SingleInstanceLock::State;

class SingleInstanceTest : public testing::Test {
protected:
    std::string LockFile() const { return folders.RuntimeDir() + "/KARVO Sela V2/KARVO Sela V2.lock"; }
    testsupport::ScopedUserFolders folders;
};

TEST_F(SingleInstanceTest, SecondCopyFindsTheLockHeldUntilTheFirstGoes) {
    {
        const win::SingleInstanceLock first(L"KARVO Sela V2");
        ASSERT_EQ(first.GetState(), State::Acquired) << first.Error();
        // Both objects live in one process, so the lock has to exclude a second holder there as
        // well as across processes.
        const win::SingleInstanceLock second(L"KARVO Sela V2");
        EXPECT_EQ(second.GetState(), State::HeldElsewhere);
        const win::SingleInstanceLock other(L"Another Product");
        EXPECT_EQ(other.GetState(), State::Acquired);
    }
    const win::SingleInstanceLock third(L"KARVO Sela V2");
    EXPECT_EQ(third.GetState(), State::Acquired);
}

TEST_F(SingleInstanceTest, LockFileOfAProcessThatDiedDoesNotBlock) {
    // The folder must exist before the fork: the child's open can create the file but not the
    // folder.
    ASSERT_FALSE(win::PrivateRuntimeFolder().empty());
    const std::string path = LockFile();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // a copy that takes the lock and dies holding it
        // The child reports through its exit code alone, and _exit skips the destructors of
        // objects copied from the parent. The kernel drops the flock when the process ends, while
        // the file and the number in it stay behind.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(fd, "999999\n", 7) == 7 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const win::SingleInstanceLock lock(L"KARVO Sela V2");
    EXPECT_EQ(lock.GetState(), State::Acquired) << lock.Error();
}

TEST_F(SingleInstanceTest, NamesThatAreNotPlainFileNamesFail) {
    for (const wchar_t* name : {L"", L".", L"..", L"../escape", L"a/b"}) {
        const win::SingleInstanceLock lock(name);
        EXPECT_EQ(lock.GetState(), State::Failed) << lock.Error();
    }
}

}  // namespace
