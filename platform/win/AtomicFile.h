#pragma once
// Whole-file writes that never leave a torn file: the text goes to a temporary file in the
// target's folder ("<target>.tmp-XXXXXX"), which is then renamed over the target. Temporaries
// that a killed writer left beside the target are removed by the next write of that target. A
// target that already holds the bytes is not written at all. A folder in the target's place is
// kept aside as <target>.bak (win::KeepFileAside) and replaced.
// A write that fails for a full disk (or quota) leaves the target as it was and waits in memory:
// the reads of win::ReadWholeFile give what it holds, so the program goes on with what the user
// set, and every later write tries it again first, until it is written, replaced by a newer write
// of the same target, removed, refused for another reason, or dropped at the end of the program.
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
// The file removed, and a write of it that waits dropped.
void RemoveFile(const std::string& path);
// The bytes a write of the file that waits holds, if there is one.
bool WaitingContents(const std::string& path, std::string* contents);
// Tries the waiting writes once more and drops those that still fail, as the program ends.
void FlushWaitingWrites();

using WriteProblemHandler = std::function<void(const std::string& path, int error)>;
void SetWriteProblemHandler(WriteProblemHandler handler);

}  // namespace win
