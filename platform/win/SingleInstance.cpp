/*
 * Takes a per-user lock by holding an flock on a file for as long as the object lives. The
 * constructor does all the work: it leaves either a locked descriptor and State::Acquired, or no
 * descriptor and a reason in error_. The destructor closes the descriptor, which gives up the
 * lock.
 */
#include "platform/win/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/win/Folders.h"
#include "platform/win/Utf8.h"

namespace win {

SingleInstanceLock::SingleInstanceLock(const std::wstring& name) {
    const std::string file = WideToUtf8(name);
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos) {
        error_ = "not a usable lock name: " + file;
        return;
    }
    const std::string folder = PrivateRuntimeFolder(&error_);
    if (folder.empty()) return;
    const std::string path = folder + "/" + file + ".lock";
    // O_CLOEXEC keeps started programs from inheriting the descriptor, since an flock lasts until
    // the last copy of it is closed.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        error_ = held ? "held by another running copy" : std::string("cannot lock: ") + std::strerror(errno);
        state_ = held ? State::HeldElsewhere : State::Failed;
        ::close(fd_);
        // Back to -1, so the destructor does not close a number that may by then belong to another
        // file.
        fd_ = -1;
        return;
    }
    // The holder's process id, for whoever looks; the lock itself is what counts, so a note that
    // cannot be written changes nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool noted = ::ftruncate(fd_, 0) == 0 && ::write(fd_, pid.data(), pid.size()) > 0;
    state_ = State::Acquired;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace win
