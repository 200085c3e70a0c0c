#pragma once
// Fonts for the drawing tests, from fonts-dejavu-core.
#include <string>
#include <vector>

#include "platform/dui/sdl/FontTable.h"

namespace sdltest {

inline constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

// A table whose faces are DejaVu files: "Sans" (the first row), "Serif", "Mono".
sdl::FontTable DejaVuTable();

// Writes a font collection (.ttc) holding the faces of the given font files, in order.
// Returns false when a file cannot be read or is not a single-face font.
bool WriteCollection(const std::vector<std::string>& fontFiles, const std::string& path);

}  // namespace sdltest
