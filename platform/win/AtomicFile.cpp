#include "platform/win/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <dirent.h>
#include <map>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/FileAside.h"

namespace win {
namespace {

// "<target>.tmp-XXXXXX": a name no file of the program's own has, so that stale ones can be told.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempRandomChars = 6;

bool WriteAll(int fd, std::string_view contents) {
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool IsTemporaryOf(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + kTempMarker.size() + kTempRandomChars) return false;
    if (name.substr(0, base.size()) != base || name.substr(base.size(), kTempMarker.size()) != kTempMarker)
        return false;
    for (const char ch : name.substr(base.size() + kTempMarker.size())) {
        const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!alnum) return false;
    }
    return true;
}

// A writer holds an exclusive lock on its temporary until it has renamed it: one that can be
// locked was left by a writer that died.
void RemoveStaleTemporaries(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, base)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Six characters of the name's alphabet; without the kernel's randomness the clock, the process
// and a counter still make names that differ between attempts.
std::string RandomChars() {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<uint64_t> counter{0};
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bits))) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        bits = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
               (static_cast<uint64_t>(::getpid()) << 40) ^ counter.fetch_add(0x9E3779B97F4A7C15);
    }
    std::string chars;
    for (size_t i = 0; i < kTempRandomChars; ++i, bits /= kAlphabet.size()) chars += kAlphabet[bits % kAlphabet.size()];
    return chars;
}

// A locked temporary beside the target, or -1. It is created with the given mode, so that the
// umask applies as to any new file; the umask itself is never touched, since it is the whole
// process's and other threads create files meanwhile. A cleaner of another writer may take a new
// temporary before its lock is held; then it is gone and another is made.
int CreateLockedTemporary(const std::string& path, mode_t mode, std::string& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = path + std::string(kTempMarker) + RandomChars();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat info {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

// Whether the file already holds exactly these bytes (a regular file, read whole).
bool HoldsAlready(const std::string& path, std::string_view contents) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) == contents.size();
    char buffer[8192];
    for (size_t done = 0; same && done < contents.size();) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, contents.size() - done));
        if (n < 0 && errno == EINTR) continue;
        same = n > 0 && contents.compare(done, static_cast<size_t>(n), buffer, static_cast<size_t>(n)) == 0;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    ::close(fd);
    return same;
}

struct ProblemHandler {
    std::mutex mutex;
    WriteProblemHandler handler;
};

struct WaitingWrite {
    std::string contents;
    std::optional<unsigned> mode;
};

// Held while a write runs, so that a waiting write and a newer one of the same file never cross.
struct Waiting {
    std::recursive_mutex mutex;
    std::map<std::string, WaitingWrite> writes;
};

Waiting& Waits() {
    static auto* waits = new Waiting;
    return *waits;
}

ProblemHandler& Problems() {
    static auto* problems = new ProblemHandler;
    return *problems;
}

void TellProblem(const std::string& path, int error) {
    WriteProblemHandler handler;
    {
        std::lock_guard lock(Problems().mutex);
        handler = Problems().handler;
    }
    if (handler) handler(path, error);
}

// A folder in the target's place is no file of the program's: it is kept aside (as a damaged file
// is) and the file takes its place.
bool RenameOver(const std::string& temp, const std::string& path) {
    if (::rename(temp.c_str(), path.c_str()) == 0) return true;
    if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) return false;
    const int refused = errno;
    if (KeepFileAside(path, ".bak", Aside::Move) && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    errno = refused;
    return false;
}

// The system's error number of the step that failed, 0 when written.
int Write(const std::string& path, std::string_view contents, std::optional<unsigned> mode) {
    RemoveStaleTemporaries(path);
    // A file that holds the bytes already is left alone: no write, no new inode, no watcher woken.
    if (HoldsAlready(path, contents)) return 0;
    // Without a mode asked for, a new file gets the permissions of any new file and a replaced one
    // keeps its own (a link's own, not those of what it names, since the link is replaced).
    struct stat existing {};
    const bool replaces = !mode && ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::string temp;
    const int fd = CreateLockedTemporary(path, mode ? *mode & 0666 : replaces ? existing.st_mode & 0777 : 0666, temp);
    if (fd < 0) return errno != 0 ? errno : EIO;
    if (replaces) ::fchmod(fd, existing.st_mode & 07777);
    // The lock is held until the rename is done, so no cleaner takes the temporary for a stale one.
    int error = 0;
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0 || !RenameOver(temp, path)) {
        error = errno != 0 ? errno : EIO;
        ::unlink(temp.c_str());
    }
    ::close(fd);
    return error;
}

// A full disk or quota passes once space is freed; a write refused for another reason (no
// permission, a read-only disk) is the caller's to handle, as it stands.
bool IsPassing(int error) { return error == ENOSPC || error == EDQUOT; }

// Each waiting write but the one of `except`, tried once; those written, or refused now for good,
// no longer wait.
void RetryWaiting(const std::string& except) {
    auto& writes = Waits().writes;
    for (auto it = writes.begin(); it != writes.end();) {
        if (it->first == except) {
            ++it;
            continue;
        }
        const int error = Write(it->first, it->second.contents, it->second.mode);
        it = error == 0 || !IsPassing(error) ? writes.erase(it) : std::next(it);
    }
}

bool WriteAndTell(const std::string& path, std::string_view contents, std::optional<unsigned> mode) {
    int error = 0;
    {
        std::lock_guard lock(Waits().mutex);
        RetryWaiting(path);
        error = Write(path, contents, mode);
        if (error == 0 || !IsPassing(error))
            Waits().writes.erase(path);
        else
            Waits().writes[path] = WaitingWrite{std::string(contents), mode};
    }
    if (error != 0) TellProblem(path, error);
    return error == 0;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents) {
    return WriteAndTell(path, contents, std::nullopt);
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned mode) {
    return WriteAndTell(path, contents, mode);
}

void RemoveFile(const std::string& path) {
    std::lock_guard lock(Waits().mutex);
    Waits().writes.erase(path);
    ::unlink(path.c_str());
}

bool WaitingContents(const std::string& path, std::string* contents) {
    std::lock_guard lock(Waits().mutex);
    const auto found = Waits().writes.find(path);
    if (found == Waits().writes.end()) return false;
    *contents = found->second.contents;
    return true;
}

void FlushWaitingWrites() {
    std::lock_guard lock(Waits().mutex);
    RetryWaiting(std::string());
    Waits().writes.clear();
}

void SetWriteProblemHandler(WriteProblemHandler handler) {
    std::lock_guard lock(Problems().mutex);
    Problems().handler = std::move(handler);
}

}  // namespace win
