/*
 * Listens on a display connection of its own for RandR and root property events and turns them
 * into window messages. The constructor selects the events, reads the current state without
 * telling the window, and then has the descriptor watched. Drain empties the event queue through
 * Handle, which only sets flags, and afterwards reads again what the flags name. Screen size and
 * work area go to the toolkit's shared settings before the window is told, so its handlers find
 * the new values there.
 */
#include "platform/dui/sdl/DisplayWatch.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/dui/DPI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/dui/sdl/DisplayScale.h"
#include "platform/win/DisplayLoss.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace sdl {
namespace {

// The 32-bit values of a root window property; empty when it is not set.
std::vector<long> CardinalProperty(Display* display, Atom property, long count) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, count, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        format == 32 && data)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data) XFree(data);
    return values;
}

std::string StringProperty(Display* display, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length is in 32-bit units, so this allows for up to 4 MiB of text.
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1 << 20, False, XA_STRING, &type, &format,
                           &items, &after, &data) == Success &&
        format == 8 && data)
        text.assign(reinterpret_cast<char*>(data), items);
    if (data) XFree(data);
    return text;
}

}  // namespace

DisplayWatch::DisplayWatch(HWND target, std::function<void(int)> dpiChanged)
    : target_(target), dpiChanged_(std::move(dpiChanged)) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    // Has to come before the connection is used further, so that losing the display is already
    // provided for.
    win::OutliveDisplayLoss(display_);
    const Window root = DefaultRootWindow(display_);
    workAreaAtom_ = XInternAtom(display_, "_NET_WORKAREA", False);
    desktopAtom_ = XInternAtom(display_, "_NET_CURRENT_DESKTOP", False);
    resourcesAtom_ = XA_RESOURCE_MANAGER;
    // Events are selected before the first reads: a change that falls between the two is queued
    // and read again, not missed.
    XSelectInput(display_, root, PropertyChangeMask);
    int error = 0;
    if (XRRQueryExtension(display_, &randrEvent_, &error))
        XRRSelectInput(display_, root, RRScreenChangeNotifyMask | RROutputChangeNotifyMask | RRCrtcChangeNotifyMask);
    else
        randrEvent_ = -1;
    ReadScreen();
    ReadWorkArea();
    ReadDpi(false);
    XFlush(display_);
    watch_ = std::make_unique<win::FdWatch>(ConnectionNumber(display_), [this] { Drain(); });
    // The reads above may have queued events already.
    watch_->Kick();
}

DisplayWatch::~DisplayWatch() {
    // The watch goes first, so that its callback cannot run on a closed connection and the
    // descriptor is not watched after it is closed.
    watch_.reset();
    if (display_) XCloseDisplay(display_);
}

void DisplayWatch::Drain() {
    // One change comes as several events: the window hears of it once. What the reads below
    // bring along is handled in the next round.
    while (XPending(display_) > 0) {
        Changes changes;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Handle(event, changes);
        }
        // A display change takes precedence: the work area is read again but its result is
        // dropped, so one round does not send both messages. For 1920 x 1080 the low word of the
        // LPARAM is 1920 and the high word 1080.
        if (changes.display) {
            ReadScreen();
            ReadWorkArea();
            const SIZE size = dui::GetScreenSize();
            ::SendMessage(target_, WM_DISPLAYCHANGE, static_cast<WPARAM>(DefaultDepth(display_, DefaultScreen(display_))),
                          static_cast<LPARAM>((size.cy & 0xFFFF) << 16 | (size.cx & 0xFFFF)));
        } else if (changes.workArea && ReadWorkArea()) {
            // The window manager may publish the area of a new screen only after the display
            // change was told: the window has to re-fit then too.
            ::SendMessage(target_, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        }
        // Comes last, so the window has the new screen size and work area when it is asked to
        // rescale.
        if (changes.resources) ReadDpi(true);
    }
}

void DisplayWatch::Handle(XEvent& event, Changes& changes) {
    if (randrEvent_ >= 0 && (event.type == randrEvent_ + RRScreenChangeNotify || event.type == randrEvent_ + RRNotify)) {
        // Xlib keeps the screen's size from the time of connecting; this call updates it, and
        // ReadScreen's DisplayWidth and DisplayHeight depend on that.
        XRRUpdateConfiguration(&event);
        changes.display = true;
        return;
    }
    if (event.type != PropertyNotify) return;
    // A switch of desktop counts as well, since each desktop has its own entry in the work area
    // list.
    if (event.xproperty.atom == workAreaAtom_ || event.xproperty.atom == desktopAtom_)
        changes.workArea = true;
    else if (event.xproperty.atom == resourcesAtom_)
        changes.resources = true;
}

// The primary monitor (the first one when none is primary); the whole screen without RandR 1.5.
void DisplayWatch::ReadScreen() {
    SIZE size{DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_))};
    int count = 0;
    if (randrEvent_ >= 0) {
        if (XRRMonitorInfo* monitors = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count)) {
            int chosen = 0;
            for (int i = 0; i < count; ++i)
                if (monitors[i].primary) chosen = i;
            if (count > 0) size = SIZE{monitors[chosen].width, monitors[chosen].height};
            XRRFreeMonitors(monitors);
        }
    }
    dui::SetScreenSize(size);
}

// The property holds x, y, width and height for one desktop after another. For desktop 1 eight
// values are needed and the last four are used: 0, 30, 1920, 1050 become the rectangle (0, 30,
// 1920, 1080). A list that is too short leaves no work area, and the toolkit is given null.
bool DisplayWatch::ReadWorkArea() {
    const std::vector<long> current = CardinalProperty(display_, desktopAtom_, 1);
    const long desktop = current.empty() ? 0 : current.front();
    const std::vector<long> areas = CardinalProperty(display_, workAreaAtom_, 4 * (desktop + 1));
    std::optional<RECT> read;
    if (desktop >= 0 && areas.size() >= static_cast<std::size_t>(4 * (desktop + 1))) {
        const long* area = &areas[static_cast<std::size_t>(4 * desktop)];
        read = RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
                    static_cast<LONG>(area[1] + area[3])};
    }
    // Gaining or losing the area counts as a change; the rectangles are compared only when both
    // exist.
    const bool changed = read.has_value() != workArea_.has_value() || (read && !EqualRect(&*read, &*workArea_));
    workArea_ = read;
    dui::SetWorkArea(read ? &*read : nullptr);
    return changed;
}

// With `tell` false, as in the constructor, the DPI is stored without any notice. Otherwise an
// unchanged DPI ends here, which matters because the resources hold many settings besides the
// scale.
void DisplayWatch::ReadDpi(bool tell) {
    const std::string resources = StringProperty(display_, resourcesAtom_);
    const int dpi = DisplayDpi(display_, resources.empty() ? nullptr : resources.c_str());
    if (dpi == dpi_ && tell) return;
    const int desktopBefore = dpi_;
    // Stored before the callback and the message, so that Dpi() already gives the new value to
    // both.
    dpi_ = dpi;
    if (!tell) return;
    if (dpiChanged_) dpiChanged_(dpi);
    // Where the platform would put the window at the new scale: same corner, size in proportion
    // to the scale the window has now (its own, which need not be the desktop's old one).
    auto* window = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(target_));
    // A target that is no WindowImplBase has no scale of its own to ask for, so the desktop's
    // previous one stands in.
    const int old = window ? window->GetPaintManager()->GetDPIObj()->GetDPI() : desktopBefore;
    RECT rect{0, 0, 0, 0};
    ::GetWindowRect(target_, &rect);
    // From 96 to 144 a window of 800 x 600 is offered 1200 x 900. Multiplying before dividing
    // keeps the fraction until the end.
    const RECT suggested{rect.left, rect.top, rect.left + (rect.right - rect.left) * dpi / old,
                         rect.top + (rect.bottom - rect.top) * dpi / old};
    ::SendMessage(target_, WM_DPICHANGED, static_cast<WPARAM>(dpi << 16 | dpi), reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace sdl
