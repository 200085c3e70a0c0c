#pragma once
// A damaged file kept aside as <path><suffix> before the program writes its own in its place: the
// file itself, never what a link names out of the program's folders, and never readable by more
// users than the file it keeps.
#include <string>

namespace win {

enum class Aside {
    // A regular file is copied (it stays where it is until the program's own replaces it), with
    // its own permission bits as far as the umask lets a new file have them; anything else at the
    // path (a folder, a FIFO, a device, a link out of the program's folders) is moved.
    Copy,
    // Whatever is at the path is renamed, as it is; over an older one kept of its kind, or beside
    // one of another kind (<path><suffix>-2, ...).
    Move,
};

// False when nothing was kept: nothing is at the path, a copy would be empty, or the system
// refused.
bool KeepFileAside(const std::string& path, const std::string& suffix, Aside how);

}  // namespace win
