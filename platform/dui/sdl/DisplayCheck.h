#pragma once
// Whether there is a display to show windows on, asked before anything else of the program starts.
#include <string>

namespace sdl {

// True when the X display named by DISPLAY answers; otherwise false with the reason in `why`.
bool DisplayAvailable(std::string& why);

}  // namespace sdl
