/*
 * Turns the desktop's font DPI, or failing that the pixel density of the default screen, into a
 * DPI the toolkit supports. Both sources end in SupportedDpi, which also turns a missing value, 0,
 * into 96.
 */
#include "platform/dui/sdl/DisplayScale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sdl {
namespace {

constexpr int kBaseDpi = 96;
constexpr int kDpiStep = 24;
constexpr int kHighestDpi = 192;

// 0 when the desktop sets none.
double DesktopFontDpi(const char* resources) {
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return 0;
    double dpi = 0;
    char* type = nullptr;
    XrmValue value;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        // The value points into the database, so it is parsed before that is destroyed; text that
        // is no number gives 0.
        dpi = std::strtod(value.addr, nullptr);
    }
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace

int SupportedDpi(double dpi) {
    if (!std::isfinite(dpi)) return kBaseDpi;
    // 110 lies 0.58 of a step above the base and becomes 120; 100 goes down to 96, and 300 is
    // clamped to 192.
    const long steps = std::lround((std::clamp(dpi, double{kBaseDpi}, double{kHighestDpi}) - kBaseDpi) / kDpiStep);
    return kBaseDpi + static_cast<int>(steps) * kDpiStep;
}

int DisplayDpi(Display* display) { return display ? DisplayDpi(display, XResourceManagerString(display)) : kBaseDpi; }

int DisplayDpi(Display* display, const char* resources) {
    if (!display) return kBaseDpi;
    double dpi = DesktopFontDpi(resources);
    if (dpi <= 0) {
        const int screen = DefaultScreen(display);
        const int millimetres = DisplayWidthMM(display, screen);
        // 1920 pixels across 344 mm are about 141.8 DPI, which ends as 144.
        if (millimetres > 0) dpi = DisplayWidth(display, screen) * 25.4 / millimetres;
    }
    return SupportedDpi(dpi);
}

}  // namespace sdl
