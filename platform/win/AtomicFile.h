#pragma once
// Whole-file writes that never leave a torn file: the text goes to a temporary file in the
// target's folder ("<target>.tmp-XXXXXX"), which is then renamed over the target. Temporaries
// that a killed writer left beside the target are removed by the next write of that target. A
// target that already holds the bytes is not written at all.
#include <functional>
#include <string>
#include <string_view>

namespace win {

// False when the folder is missing or the file cannot be written; the target is then untouched
// and the write-problem handler is told. A new file gets the permissions of any new file of the
// user's, a replaced one keeps its own.
bool WriteFileAtomically(const std::string& path, std::string_view contents);
// The same, the file getting the given permission bits whether new or replaced (never wider than
// the umask lets a new file be).
bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned mode);

// Told each write that failed, on the writing thread: the target and the system's error number.
// nullptr: none again.
using WriteProblemHandler = std::function<void(const std::string& path, int error)>;
void SetWriteProblemHandler(WriteProblemHandler handler);

}  // namespace win
