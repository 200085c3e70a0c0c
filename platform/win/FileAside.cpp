#include "platform/win/FileAside.h"

#include <cstdio>
#include <sys/stat.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileRead.h"

namespace win {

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
    // rename never follows a link: the link itself, or the folder or FIFO, is what moves.
    return std::rename(path.c_str(), (path + suffix).c_str()) == 0;
}

}  // namespace win
