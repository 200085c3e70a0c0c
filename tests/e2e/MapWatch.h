#pragma once
// Every top-level window's creation, placement and mapping as the X server reports them, from the
// watch's start: where each window was first shown, whether it moved or changed size while shown,
// and how often it was shown.
#include <map>
#include <vector>

#include "platform/win/Types.h"

// Last, and included after every other header: Xlib's macros (None, Status, True, ...) would
// meet their names.
#include <X11/Xlib.h>

namespace e2etest {

class MapWatch {
public:
    struct Shown {
        RECT at{};                       // where the window was when first mapped
        bool movedWhileShown = false;    // moved before it was first unmapped again
        bool resizedWhileShown = false;  // changed size before it was first unmapped again
        bool shownNow = false;
        int maps = 0;
    };

    explicit MapWatch(Display* display) : display_(display)
    {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }

    // Each window the server mapped, from the events seen so far.
    std::vector<Shown> FirstShowings()
    {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Take(event);
        }
        std::vector<Shown> shown;
        for (const auto& [id, track] : windows_)
            if (track.maps > 0) {
                shown.push_back(track.first);
                shown.back().shownNow = track.shown;
                shown.back().maps = track.maps;
            }
        return shown;
    }

private:
    struct Track {
        RECT rc{};
        int maps = 0;
        bool shown = false;
        Shown first;
    };

    void Take(const XEvent& event)
    {
        if (event.type == CreateNotify) {
            const XCreateWindowEvent& e = event.xcreatewindow;
            windows_[e.window].rc = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
        } else if (event.type == ConfigureNotify) {
            const XConfigureEvent& e = event.xconfigure;
            Track& track = windows_[e.window];
            const bool firstShowing = track.shown && track.maps == 1;
            if (firstShowing && (e.x != track.rc.left || e.y != track.rc.top))
                track.first.movedWhileShown = true;
            if (firstShowing && (e.width != track.rc.right - track.rc.left || e.height != track.rc.bottom - track.rc.top))
                track.first.resizedWhileShown = true;
            track.rc = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
        } else if (event.type == MapNotify) {
            Track& track = windows_[event.xmap.window];
            if (++track.maps == 1)
                track.first.at = track.rc;
            track.shown = true;
        } else if (event.type == UnmapNotify) {
            windows_[event.xunmap.window].shown = false;
        } else if (event.type == DestroyNotify) {
            windows_[event.xdestroywindow.window].shown = false;
        }
    }

    Display* display_;
    std::map<::Window, Track> windows_;
};

}  // namespace e2etest
