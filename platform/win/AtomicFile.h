#pragma once
// Whole-file writes that never leave a torn file: the text goes to a temporary file in the
// target's folder ("<target>.tmp-XXXXXX"), which is then renamed over the target. Temporaries
// that a killed writer left beside the target are removed by the next write of that target. A
// target that already holds the bytes is not written at all.
#include <string>
#include <string_view>

namespace win {

// False when the folder is missing or the file cannot be written; the target is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view contents);

}  // namespace win
