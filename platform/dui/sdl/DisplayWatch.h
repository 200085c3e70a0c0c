#pragma once
// What the desktop changes about the display while the program runs, as the window messages of
// the platform: a monitor added or removed and a mode change (RandR) update the screen size and
// send WM_DISPLAYCHANGE; a new desktop scale (Xft.dpi in the root window's resources) sends
// WM_DPICHANGED with the window's rectangle at the new scale; the desktop's work area
// (_NET_WORKAREA, what its panels leave) is kept for GetMonitorInfo, and a new one outside a
// display change sends WM_SETTINGCHANGE with SPI_SETWORKAREA. Its own display connection, handled
// on the UI thread.
#include <functional>
#include <memory>
#include <optional>

#include "platform/win/FdWatch.h"
#include "platform/win/Types.h"

struct _XDisplay;
union _XEvent;

namespace sdl {

class DisplayWatch {
public:
    // `target`: the window told of the changes; `dpiChanged` (may be empty) hears of a new scale
    // before the window does. On the window's thread.
    DisplayWatch(HWND target, std::function<void(int dpi)> dpiChanged = {});
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // False without a display or without RandR (then only the work area and scale are watched).
    bool IsWatching() const { return display_ != nullptr; }
    int Dpi() const { return dpi_; }

private:
    // What one round of events changed.
    struct Changes {
        bool display = false;
        bool workArea = false;
        bool resources = false;
    };

    void Drain();
    void Handle(_XEvent& event, Changes& changes);
    void ReadScreen();
    // True when the work area differs from the one read before.
    bool ReadWorkArea();
    void ReadDpi(bool tell);

    HWND target_;
    std::function<void(int)> dpiChanged_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<win::FdWatch> watch_;
    int randrEvent_ = -1;
    unsigned long workAreaAtom_ = 0;
    unsigned long desktopAtom_ = 0;
    unsigned long resourcesAtom_ = 0;
    std::optional<RECT> workArea_;
    int dpi_ = 96;
};

}  // namespace sdl
