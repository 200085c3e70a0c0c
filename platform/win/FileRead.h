#pragma once
// Whole-file reads of the files the program keeps in its folders (and of the ones the user hands
// it). Only a regular file is read: a folder, a FIFO, a device or a link that leads out of the
// program's folders is no file of the program's, and reading one could abort, block or never
// end. The file is opened without blocking and without following a link at its last component;
// a link there is followed only when it stays within the program's folders (or lies outside them
// all, as a file the user chose may). What is opened is checked with fstat and read up to a bound.
#include <cstddef>
#include <string>

namespace win {

// Far above any settings file the program writes; a larger file is damaged.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;

enum class FileRead {
    Read,       // *bytes holds the whole file
    Missing,    // no such file (or a folder of its path is missing)
    NotAFile,   // a folder, FIFO, device, socket, or a link out of the program's folders
    TooLarge,   // more than the bound
    Failed,     // the system refused the open or the read
};

// The whole regular file into *bytes (emptied unless Read), with its permission bits in *mode
// when asked.
FileRead ReadWholeFile(const std::string& path, std::string* bytes, std::size_t limit = kMaxFileBytes,
                       unsigned* mode = nullptr);

// Whether the path lies within one of the program's folders: the per-user data, configuration and
// state folders of the product and the program's own folder.
bool IsInProgramFolders(const std::string& path);

}  // namespace win
