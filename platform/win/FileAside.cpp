#include "platform/win/FileAside.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileRead.h"

namespace win {
namespace {

// <suffix>, then <suffix>-2 up to this.
constexpr int kNumberedNames = 9;

}  // namespace

bool KeepFileAside(const std::string& path, const std::string& suffix, Aside how) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return false;
    if (how == Aside::Copy) {
        std::string bytes;
        unsigned mode = 0;
        switch (ReadWholeFile(path, &bytes, kMaxFileBytes, &mode)) {
        case FileRead::Read: return !bytes.empty() && WriteFileAtomically(path + suffix, bytes, mode);
        case FileRead::NotAFile:
        case FileRead::TooLarge: break;
        case FileRead::Missing:
        case FileRead::Failed: return false;
        }
    }
    // rename never follows a link: the link itself, or the folder or FIFO, is what moves. A name
    // held by something of another kind (a folder kept before, where a file goes now) gives way
    // to the next free one.
    std::string aside = path + suffix;
    for (int n = 2; std::rename(path.c_str(), aside.c_str()) != 0; ++n) {
        if ((errno != EISDIR && errno != ENOTDIR && errno != ENOTEMPTY && errno != EEXIST) || n > kNumberedNames)
            return false;
        aside = path + suffix + "-" + std::to_string(n);
    }
    return true;
}

}  // namespace win
