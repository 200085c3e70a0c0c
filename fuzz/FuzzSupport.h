#pragma once
// What the fuzz targets share: the entry point, a private folder for the files they write, and
// the split of one input into the several files a target reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Between the files of one input, so that its starting inputs stay readable files.
inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

// The input cut at its separators into exactly `count` parts: missing ones are empty, the last
// keeps whatever follows.
std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t count);

// A folder of this process in the temporary folder ($TMPDIR, else /tmp), made on first use and
// removed at exit; the per-user folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_RUNTIME_DIR) point
// into it.
const std::string& PrivateRoot();

// Creates the folder and the folders above it up to the private root.
void MakeFolder(const std::string& path);
// A part that is exactly one of these is written as what a settings file may have become besides
// a damaged file: a folder, a FIFO, and a file that never ends (a link to /dev/zero).
inline constexpr std::string_view kFolderPart = "<folder>";
inline constexpr std::string_view kFifoPart = "<fifo>";
inline constexpr std::string_view kEndlessPart = "<endless>";
// Replaces whatever is at the path (a folder included) with the bytes, or with the thing a part
// above names.
void WriteFile(const std::string& path, std::string_view bytes);
void RemoveFile(const std::string& path);

// Installs, once per process, a fake clock that jumps to the next deadline whenever every thread
// waits: the devices' time-outs and pauses (a command's closing sleep, a reply's time-out) take
// no real time, so an input runs in milliseconds however loaded the machine is.
void UseJumpingClock();

// An invariant of the target: when it does not hold, the run stops here and keeps the input.
void Check(bool holds, const char* what);

}  // namespace fuzz
