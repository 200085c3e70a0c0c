#include "platform/win/FileRead.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace win {
namespace {

// The path with every link resolved; empty when some part of it is missing.
std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string text(resolved);
    std::free(resolved);
    return text;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Within(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

FileRead OpenFailure(int error) { return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Failed; }

// The regular file at `path`, which is no link, read whole; rechecked on what was opened, since
// the name may have been given to another file meanwhile.
FileRead ReadRegular(const std::string& path, std::string* bytes, std::size_t limit, unsigned* mode) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? FileRead::NotAFile : OpenFailure(errno);
    struct stat info {};
    FileRead result = FileRead::Read;
    if (::fstat(fd, &info) != 0)
        result = FileRead::Failed;
    else if (!S_ISREG(info.st_mode))
        result = FileRead::NotAFile;
    else if (static_cast<unsigned long long>(info.st_size) > limit)
        result = FileRead::TooLarge;
    else if (mode != nullptr)
        *mode = info.st_mode & 07777;
    // The size is read as it is now, and a file that grows past the bound meanwhile is too large.
    char buffer[65536];
    while (result == FileRead::Read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = FileRead::Failed;
        if (n <= 0) break;
        if (bytes->size() + static_cast<size_t>(n) > limit)
            result = FileRead::TooLarge;
        else
            bytes->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

}  // namespace

bool IsInProgramFolders(const std::string& path) {
    const std::string real = RealPath(path);
    if (real.empty()) return false;
    for (const std::string& folder : {LocalAppDataFolder() + "/" + kProductName, ConfigFolder() + "/" + kProductName,
                                      StateFolder() + "/" + kProductName, ProgramFolder()}) {
        if (Within(real, RealPath(folder))) return true;
    }
    return false;
}

FileRead ReadWholeFile(const std::string& path, std::string* bytes, std::size_t limit, unsigned* mode) {
    bytes->clear();
    // A write that failed is what the file holds for the program, until it is written.
    if (WaitingContents(path, bytes)) {
        if (bytes->size() > limit) {
            bytes->clear();
            return FileRead::TooLarge;
        }
        if (mode != nullptr) *mode = 0666;
        return FileRead::Read;
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return OpenFailure(errno);
    std::string target = path;
    if (S_ISLNK(named.st_mode)) {
        target = RealPath(path);
        if (target.empty()) return FileRead::Missing;
        if (IsInProgramFolders(FolderOf(path)) && !IsInProgramFolders(target)) return FileRead::NotAFile;
        if (::lstat(target.c_str(), &named) != 0) return OpenFailure(errno);
    }
    // Nothing but a regular file is opened: opening a FIFO or a device can block or act on it.
    if (!S_ISREG(named.st_mode)) return FileRead::NotAFile;
    const FileRead result = ReadRegular(target, bytes, limit, mode);
    if (result != FileRead::Read) bytes->clear();
    return result;
}

}  // namespace win
