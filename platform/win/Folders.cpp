/*
 * Finds the per-user, temp and program folders from the environment, the password file and /proc,
 * and creates folders on request. Environment values pass through one reader that accepts absolute
 * paths only, so a relative setting gives way to the default. The Win32 calls widen the same UTF-8
 * results and differ in what they do with a short buffer. EnsureFolder walks a path downwards and
 * reports the first failing level to a handler kept under a mutex, while PrivateRuntimeFolder
 * checks type, owner and mode before it gives its path out.
 */
#include "platform/win/Folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/Utf8.h"

namespace {

// Empty stands for unset, blank and relative values alike, so callers need a single test before
// they take their default.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// "/data//" becomes "/data", but a lone "/" stays, since stripping it would leave no path at all.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    auto folder = Variable(variable);
    return WithoutTrailingSlash(folder.empty() ? win::HomeFolder() + fallbackUnderHome : folder);
}

struct ProblemHandler {
    std::mutex mutex;
    win::FolderProblemHandler handler;
};

ProblemHandler& Problems() {
    // Never freed, so the mutex and handler still exist for code that runs during static
    // destruction.
    static auto* problems = new ProblemHandler;
    return *problems;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first folder of the path that is missing and cannot be made, or that this user cannot
// write in; empty when the whole path stands and is writable.
std::string FirstFailingFolder(const std::string& path) {
    // Searching from index 1 skips the root. For "/a/b" the slash at 2 gives the level "/a", then
    // npos gives the whole path as the last level and ends the loop.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string level = path.substr(0, end);
        // EEXIST is no failure when another process made the folder between the check and mkdir;
        // asking IsFolder again still rejects a plain file of that name.
        if (!level.empty() && !IsFolder(level) && ::mkdir(level.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(level)))
            return level;
        if (end == std::string::npos) break;
    }
    return ::access(path.c_str(), W_OK | X_OK) == 0 ? std::string() : path;
}

// Copies with the terminator; the length, or the size needed when it does not fit.
DWORD CopyOut(const std::wstring& text, wchar_t* buffer, DWORD size) {
    // The terminator needs a place too: a text of 5 characters does not fit a size of 5, and the
    // call then returns 6.
    if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
    return static_cast<DWORD>(text.size());
}

}  // namespace

HRESULT SHGetFolderPath(HWND, int folder, HANDLE, DWORD, wchar_t* path) {
    if (!path || (folder != CSIDL_LOCAL_APPDATA && folder != CSIDL_APPDATA)) return E_INVALIDARG;
    const std::wstring wide = win::Utf8ToWide(win::LocalAppDataFolder());
    // MAX_PATH counts the terminator, so 259 characters is the longest path that passes.
    if (wide.size() >= MAX_PATH) return E_FAIL;
    CopyOut(wide, path, MAX_PATH);
    return S_OK;
}

DWORD GetTempPath(DWORD bufferLength, wchar_t* buffer) {
    return CopyOut(win::Utf8ToWide(win::TempFolder() + "/"), buffer, bufferLength);
}

DWORD GetModuleFileName(HMODULE module, wchar_t* buffer, DWORD size) {
    if (module || !buffer || size == 0) return 0;
    const std::wstring path = win::Utf8ToWide(win::ProgramPath());
    // One place is kept for the terminator: a path of 10 characters in a buffer of 4 is cut to 3,
    // and 3 is returned.
    const DWORD kept = std::min<DWORD>(static_cast<DWORD>(path.size()), size - 1);
    path.copy(buffer, kept);
    buffer[kept] = L'\0';
    return kept;
}

namespace win {

std::string HomeFolder() {
    if (auto home = Variable("HOME"); !home.empty()) return WithoutTrailingSlash(home);
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string("/");
}

std::string LocalAppDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string StateFolder() { return XdgFolder("XDG_STATE_HOME", "/.local/state"); }

std::string TempFolder() {
    auto folder = Variable("TMPDIR");
    return WithoutTrailingSlash(folder.empty() ? "/tmp" : folder);
}

std::string ProgramPath() {
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool EnsureFolder(const std::string& path) {
    if (path.empty()) return false;
    const std::string failed = FirstFailingFolder(WithoutTrailingSlash(path));
    if (failed.empty()) return true;
    FolderProblemHandler handler;
    {
        std::lock_guard lock(Problems().mutex);
        // The handler is copied and called after the lock is released, so it may itself call
        // EnsureFolder or replace the handler without a deadlock.
        handler = Problems().handler;
    }
    if (handler) handler(failed);
    return false;
}

void SetFolderProblemHandler(FolderProblemHandler handler) {
    std::lock_guard lock(Problems().mutex);
    Problems().handler = std::move(handler);
}

std::string PrivateRuntimeFolder(std::string* error, bool create) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    const auto runtime = Variable("XDG_RUNTIME_DIR");
    const std::string folder = runtime.empty() ? TempFolder() + "/sela-" + std::to_string(::geteuid())
                                               : WithoutTrailingSlash(runtime) + "/" + kProductName;
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail("cannot create " + folder + ": " + std::strerror(errno));
    }
    struct stat info {};
    // lstat does not follow a link, so a link of this name fails the folder test below even when
    // it leads to a folder.
    if (::lstat(folder.c_str(), &info) != 0) return fail("cannot inspect " + folder + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return fail(folder + " is not a folder of this user");
    }
    // Any permission bit for group or others, such as those of mode 0755, is taken away; the owner
    // was checked first.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        return fail(folder + " is open to other users and cannot be closed");
    }
    return folder;
}

}  // namespace win
