#pragma once
// The screen size: the X11 default screen when a display can be opened, else a fixed 1920x1080.
#include <string>

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// SM_CXSCREEN or SM_CYSCREEN; 0 for any other metric.
int GetSystemMetrics(int index);

namespace win {

struct ScreenInfo {
    std::string display;  // the X11 display name; empty when none could be opened
    int width = 1920;
    int height = 1080;
};

ScreenInfo QueryScreen();
// One line for start-up output, e.g. "X11 :0, 2560x1440" or "none (1920x1080 assumed)".
std::string DescribeDisplay();

}  // namespace win
