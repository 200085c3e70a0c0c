#pragma once
// The desktop's own programs this one opens: the on-screen keyboard and the keyboard and mouse
// settings. Each desktop names its own, so the argument vectors are chosen from the desktop the
// session runs (XDG_CURRENT_DESKTOP) and tried in order; every vector is fixed here, nothing of
// the environment goes into one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/ProgramLauncher.h"

namespace win {

enum class DesktopProgram { OnScreenKeyboard, KeyboardSettings, MouseSettings };

using ArgumentVector = std::vector<std::string>;

// `desktops`: XDG_CURRENT_DESKTOP's value, a colon-separated list, most specific first; the first
// entry this table knows decides. Empty when the desktop has no such program known here.
std::vector<ArgumentVector> DesktopProgramCandidates(DesktopProgram program, std::string_view desktops);

// Starts the first candidate for the session's desktop that starts (through LaunchProgram).
// False, with a line on the error stream, when none could be started.
// `running` (may be null) follows the program started.
bool LaunchDesktopProgram(DesktopProgram program, const ProgramRunning& running = nullptr);

}  // namespace win
