/*
 * Keeps a record for each toolkit window in one locked registry and answers the window calls from
 * it. A call that changes a window updates its record under the lock, copies out what it needs,
 * and only then sends or posts messages, so that a handler can call back into these functions.
 * Painting is gathered: InvalidateRect adds to an area in the record, one WM_PAINT is posted for
 * it, and TakeInvalidRect hands the area over and allows the next post. RegisterWindow must come
 * first, as the other calls find nothing for a handle without a record.
 */
#include "platform/dui/WindowApi.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/dui/Geometry.h"
#include "platform/win/Window.h"

namespace {

// What is known of one window. Iconic and zoomed are separate flags, so a maximised window that is
// minimised still counts as zoomed.
struct WindowState {
    CWindowWnd* window = nullptr;
    RECT rc;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND owner = nullptr;
    CDuiString title;
    CDuiString className;
    bool visible = false;
    bool enabled = true;
    bool iconic = false;
    bool zoomed = false;
    bool topmost = false;
    // True from the posting of a WM_PAINT until TakeInvalidRect; no second one is posted
    // meanwhile.
    bool paintPosted = false;
    bool heldOffScreen = false;
    // The bounding box, in client coordinates, of the areas waiting to be painted.
    RECT invalid;
    unsigned long shownAt = 0;  // the count of windows shown before, when this one was shown last
};

// The mutex guards every other member, the cursor and the screen as well as the windows.
struct Registry {
    std::mutex mutex;
    std::map<HWND, WindowState> windows;
    POINT cursor;
    SIZE screen{1920, 1080};
    std::optional<RECT> workArea;   // the whole screen when unset
    unsigned long shown = 0;        // windows shown so far
};

// The handle of the one monitor.
HMONITOR TheMonitor() { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(1)); }

// A local static is built on first use, so windows can be registered from other static
// initialisers too. This function does not lock; its callers do.
Registry& Windows() {
    static Registry registry;
    return registry;
}

// Runs f on the window's state under the lock; false when hWnd is not a toolkit window.
template <class F>
bool WithWindow(HWND hWnd, F f) {
    // The mutex is not recursive: f must not call a function that locks the registry, nor send a
    // message whose handler might. Callers copy values out of f and act on them afterwards.
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.windows.find(hWnd);
    if (it == registry.windows.end()) return false;
    f(it->second);
    return true;
}

SIZE SizeOf(const RECT& rc) { return SIZE{rc.right - rc.left, rc.bottom - rc.top}; }

// Width and height are packed into 16 bits each, as WM_SIZE carries them.
void SendSize(HWND hWnd, const RECT& rc, WPARAM kind) {
    const SIZE sz = SizeOf(rc);
    ::SendMessage(hWnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(sz.cx), static_cast<WORD>(sz.cy)));
}

}  // namespace

// Works out the new state under the lock and reports the changes after it. The window's rectangle
// stays as it is for every command, so the WM_SIZE sent for minimising or maximising carries the
// current size and only its kind differs. Returns whether the window was visible before, not
// whether the call succeeded.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    bool wasVisible = false;
    bool nowVisible = false;
    bool stateChanged = false;
    WPARAM sizeKind = SIZE_RESTORED;
    RECT rc;
    const bool known = WithWindow(hWnd, [&](WindowState& s) {
        wasVisible = s.visible;
        const bool wasIconic = s.iconic;
        const bool wasZoomed = s.zoomed;
        switch (nCmdShow) {
        case SW_HIDE:
            s.visible = false;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            s.visible = true;
            s.iconic = true;
            sizeKind = SIZE_MINIMIZED;
            break;
        case SW_MAXIMIZE:
            s.visible = true;
            s.iconic = false;
            s.zoomed = true;
            sizeKind = SIZE_MAXIMIZED;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            s.visible = true;
            s.iconic = false;
            s.zoomed = false;
            break;
        // SW_SHOW, SW_SHOWNA and SW_SHOWNOACTIVATE end here: the window is shown but stays
        // minimised or maximised if it was.
        default:
            s.visible = true;
            break;
        }
        nowVisible = s.visible;
        // Only a change from hidden to shown takes a new number; showing a visible window again
        // leaves its place in the order. The lock is already held here, so the counter is touched
        // directly.
        if (nowVisible && !wasVisible) s.shownAt = ++Windows().shown;
        stateChanged = s.iconic != wasIconic || s.zoomed != wasZoomed;
        rc = s.rc;
    });
    if (!known) return FALSE;
    // Sent only on a real change, so repeated calls with the same command do not repeat the
    // message.
    if (wasVisible != nowVisible) ::SendMessage(hWnd, WM_SHOWWINDOW, nowVisible ? TRUE : FALSE, 0);
    if (stateChanged) SendSize(hWnd, rc, sizeKind);
    if (nowVisible) InvalidateRect(hWnd, nullptr, FALSE);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
    // The start value is the answer for an unknown handle, since WithWindow then never runs the
    // lambda. The queries below follow the same pattern.
    bool visible = false;
    WithWindow(hWnd, [&](WindowState& s) { visible = s.visible; });
    return visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
    bool iconic = false;
    WithWindow(hWnd, [&](WindowState& s) { iconic = s.iconic; });
    return iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd) {
    bool zoomed = false;
    WithWindow(hWnd, [&](WindowState& s) { zoomed = s.zoomed; });
    return zoomed ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    bool wasDisabled = false;
    WithWindow(hWnd, [&](WindowState& s) {
        wasDisabled = !s.enabled;
        s.enabled = bEnable != FALSE;
    });
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    bool enabled = false;
    WithWindow(hWnd, [&](WindowState& s) { enabled = s.enabled; });
    return enabled ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
    if (!lpRect) return FALSE;
    return WithWindow(hWnd, [&](WindowState& s) { *lpRect = s.rc; }) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
    if (!lpRect) return FALSE;
    return WithWindow(hWnd, [&](WindowState& s) {
               // The windows have no frame of their own, so the client area is the whole window
               // moved to the origin.
               const SIZE sz = SizeOf(s.rc);
               *lpRect = RECT{0, 0, sz.cx, sz.cy};
           })
               ? TRUE
               : FALSE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    bool resized = false;
    bool moved = false;
    RECT rc;
    const bool known = WithWindow(hWnd, [&](WindowState& s) {
        RECT next = s.rc;
        // Moves first and sizes second, so that the new right and bottom edges count from the new
        // origin. A window at (10,10)-(110,60) put at 30,20 with size 200 x 80 becomes
        // (30,20)-(230,100).
        if (!(uFlags & SWP_NOMOVE)) OffsetRect(&next, X - next.left, Y - next.top);
        if (!(uFlags & SWP_NOSIZE)) {
            next.right = next.left + cx;
            next.bottom = next.top + cy;
        }
        // Compared before the record is overwritten; afterwards the difference would be lost.
        resized = SizeOf(next).cx != SizeOf(s.rc).cx || SizeOf(next).cy != SizeOf(s.rc).cy;
        moved = next.left != s.rc.left || next.top != s.rc.top;
        s.rc = next;
        if (!(uFlags & SWP_NOZORDER)) {
            // Only these two special handles change the flag; with another value, such as
            // HWND_TOP, it stays as it was.
            if (hWndInsertAfter == HWND_TOPMOST) s.topmost = true;
            if (hWndInsertAfter == HWND_NOTOPMOST) s.topmost = false;
        }
        rc = next;
    });
    if (!known) return FALSE;
    // A negative coordinate keeps its low 16 bits, so -8 travels as 0xFFF8 and the receiver has to
    // read the word as signed.
    if (moved) ::SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rc.left), static_cast<WORD>(rc.top)));
    if (resized) SendSize(hWnd, rc, SIZE_RESTORED);
    // A display backend follows the stacking order from here.
    if (!(uFlags & SWP_NOZORDER)) SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, 0);
    // Shown only after the move and the resize, so the window appears at its final place.
    if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOWNA);
    if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    if ((uFlags & SWP_FRAMECHANGED) || resized) InvalidateRect(hWnd, nullptr, FALSE);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    // SWP_NOZORDER makes the null handle irrelevant. A change of size repaints the window even
    // when bRepaint is false, because SetWindowPos invalidates it then.
    if (!SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE)) return FALSE;
    if (bRepaint) InvalidateRect(hWnd, nullptr, FALSE);
    return TRUE;
}

BOOL IsTopMost(HWND hWnd) {
    bool topmost = false;
    WithWindow(hWnd, [&](WindowState& s) { topmost = s.topmost || (s.exStyle & WS_EX_TOPMOST); });
    return topmost ? TRUE : FALSE;
}

LONG GetWindowLong(HWND hWnd, int nIndex) {
    LONG value = 0;
    WithWindow(hWnd, [&](WindowState& s) {
        // Visibility is kept in its own flag, so WS_VISIBLE is merged in when the style is read.
        if (nIndex == GWL_STYLE) value = static_cast<LONG>(s.style | (s.visible ? WS_VISIBLE : 0));
        if (nIndex == GWL_EXSTYLE) value = static_cast<LONG>(s.exStyle);
    });
    return value;
}

// Only stores the value: no message is sent, nothing is repainted, and setting WS_VISIBLE does not
// show the window. An index other than these two changes nothing and returns 0.
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
    LONG old = 0;
    WithWindow(hWnd, [&](WindowState& s) {
        if (nIndex == GWL_STYLE) {
            old = static_cast<LONG>(s.style);
            s.style = static_cast<DWORD>(dwNewLong);
        } else if (nIndex == GWL_EXSTYLE) {
            old = static_cast<LONG>(s.exStyle);
            s.exStyle = static_cast<DWORD>(dwNewLong);
        }
    });
    return old;
}

BOOL SetWindowText(HWND hWnd, LPCTSTR lpString) {
    return WithWindow(hWnd, [&](WindowState& s) { s.title = lpString; }) ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
    HWND owner = nullptr;
    WithWindow(hWnd, [&](WindowState& s) { owner = s.owner; });
    return owner;
}

namespace {

// The shown windows `owner` owns, in the order they were last shown; the registry is locked.
std::vector<HWND> ShownOwnedBy(const Registry& registry, HWND owner) {
    // The show number comes first in the pair, so sorting the pairs sorts by time of showing.
    std::vector<std::pair<unsigned long, HWND>> shown;
    for (const auto& [hwnd, s] : registry.windows)
        if (s.owner == owner && s.visible) shown.emplace_back(s.shownAt, hwnd);
    std::sort(shown.begin(), shown.end());
    std::vector<HWND> owned;
    for (const auto& [at, hwnd] : shown) owned.push_back(hwnd);
    return owned;
}

}  // namespace

HWND GetLastActivePopup(HWND hWnd) {
    // Locks once for the whole walk and calls ShownOwnedBy, because GetShownOwnedWindows would
    // lock again.
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    HWND current = hWnd;
    // An owner chain is never longer than the number of windows (a cycle ends there too).
    for (std::size_t depth = 0; depth < registry.windows.size(); ++depth) {
        const std::vector<HWND> owned = ShownOwnedBy(registry, current);
        if (owned.empty()) break;
        // Follows the most recently shown window at each level: if the main window owns A, shown
        // 4th, and B, shown 7th, and B owns a shown C, the result is C.
        current = owned.back();
    }
    return current;
}

HWND FindWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    // A null argument matches every window. With several matches the first in handle order wins,
    // whatever their age or stacking.
    for (const auto& [hwnd, s] : registry.windows) {
        if (lpClassName && s.className != CDuiString(lpClassName)) continue;
        if (lpWindowName && s.title != CDuiString(lpWindowName)) continue;
        return hwnd;
    }
    return nullptr;
}

namespace {

// Adds the area (null: the whole client area; none with `areaGiven` false) to what the next
// WM_PAINT takes, and posts that one WM_PAINT once the window is shown, not minimised, and a
// paint waits: nothing is drawn that nobody sees, and the restore paints the whole window.
BOOL QueuePaint(HWND hWnd, const RECT* lpRect, bool areaGiven) {
    bool post = false;
    const bool known = WithWindow(hWnd, [&](WindowState& s) {
        if (areaGiven) {
            const SIZE sz = SizeOf(s.rc);
            const RECT all{0, 0, sz.cx, sz.cy};
            RECT area = lpRect ? *lpRect : all;
            // Clipped to the client area, so a rectangle wholly outside adds nothing and by itself
            // causes no paint.
            IntersectRect(&area, &area, &all);
            // The union is one rectangle: (0,0)-(10,10) and (50,50)-(60,60) gather to
            // (0,0)-(60,60), including the space between.
            UnionRect(&s.invalid, &s.invalid, &area);
        }
        // RequestPaint passes areaGiven false and gets its paint even with an empty area, as the
        // paint manager knows what to draw. For a hidden or minimised window the area is kept, but
        // nothing is posted.
        post = s.visible && !s.iconic && !s.paintPosted && (!areaGiven || !IsRectEmpty(&s.invalid));
        if (post) s.paintPosted = true;
    });
    if (!known) return FALSE;
    if (post) ::PostMessage(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

}  // namespace

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL) { return QueuePaint(hWnd, lpRect, true); }

BOOL GetCursorPos(POINT* lpPoint) {
    if (!lpPoint) return FALSE;
    std::lock_guard lock(Windows().mutex);
    *lpPoint = Windows().cursor;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
    std::lock_guard lock(Windows().mutex);
    Windows().cursor = POINT{X, Y};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint) {
    if (!lpPoint) return FALSE;
    return WithWindow(hWnd, [&](WindowState& s) {
               lpPoint->x += s.rc.left;
               lpPoint->y += s.rc.top;
           })
               ? TRUE
               : FALSE;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint) {
    if (!lpPoint) return FALSE;
    return WithWindow(hWnd, [&](WindowState& s) {
               lpPoint->x -= s.rc.left;
               lpPoint->y -= s.rc.top;
           })
               ? TRUE
               : FALSE;
}

HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags) {
    // Only MONITOR_DEFAULTTONULL can fail, for a handle without a window object; the other flags
    // fall back to the one monitor.
    if (dwFlags == MONITOR_DEFAULTTONULL && !dui::WindowFromHandle(hWnd)) return nullptr;
    return TheMonitor();
}

BOOL GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi) {
    if (hMonitor != TheMonitor() || !lpmi) return FALSE;
    std::lock_guard lock(Windows().mutex);
    const SIZE screen = Windows().screen;
    lpmi->rcMonitor = RECT{0, 0, screen.cx, screen.cy};
    // Filled after rcMonitor, which stands in when no work area is set.
    lpmi->rcWork = Windows().workArea.value_or(lpmi->rcMonitor);
    lpmi->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

namespace dui {

// Changes only the size that later calls read; windows already placed are not moved or told.
void SetScreenSize(SIZE size) {
    std::lock_guard lock(Windows().mutex);
    Windows().screen = size;
}

SIZE GetScreenSize() {
    std::lock_guard lock(Windows().mutex);
    return Windows().screen;
}

void SetWorkArea(const RECT* area) {
    std::lock_guard lock(Windows().mutex);
    // The rectangle is copied, so the caller's need not outlive the call.
    Windows().workArea = area ? std::optional<RECT>(*area) : std::nullopt;
}

void RegisterWindow(HWND hWnd, CWindowWnd* window, const RECT& rc, DWORD style, DWORD exStyle, HWND owner,
                    LPCTSTR title, LPCTSTR className) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    WindowState& s = registry.windows[hWnd];
    s.window = window;
    s.rc = rc;
    // A new window starts hidden whatever its style says; it takes ShowWindow to make it visible,
    // which also numbers it in the show order.
    s.style = style & ~WS_VISIBLE;
    s.exStyle = exStyle;
    s.owner = owner;
    s.title = title;
    s.className = className;
    s.enabled = !(style & WS_DISABLED);
}

// From here on the handle is unknown, and calls with it get the answers for a missing window.
void UnregisterWindow(HWND hWnd) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    registry.windows.erase(hWnd);
}

CWindowWnd* WindowFromHandle(HWND hWnd) {
    CWindowWnd* window = nullptr;
    WithWindow(hWnd, [&](WindowState& s) { window = s.window; });
    return window;
}

std::vector<HWND> GetShownOwnedWindows(HWND hWnd) {
    Registry& registry = Windows();
    std::lock_guard lock(registry.mutex);
    return ShownOwnedBy(registry, hWnd);
}

void HoldOffScreen(HWND hWnd, bool hold) {
    // Holding needs no repaint and an unknown handle has nothing to release, so only a release
    // goes on.
    if (!WithWindow(hWnd, [&](WindowState& s) { s.heldOffScreen = hold; }) || hold) return;
    // The display shows a released window with its next paint.
    InvalidateRect(hWnd, nullptr, FALSE);
}

bool IsHeldOffScreen(HWND hWnd) {
    bool held = false;
    WithWindow(hWnd, [&](WindowState& s) { held = s.heldOffScreen; });
    return held;
}

bool IsWindowInView(HWND hWnd) {
    // Starts true, unlike the other queries, so that a handle without a record counts as seen.
    bool seen = true;
    WithWindow(hWnd, [&](WindowState& s) { seen = s.visible && !s.iconic; });
    return seen;
}

CDuiString GetWindowTitle(HWND hWnd) {
    CDuiString title;
    WithWindow(hWnd, [&](WindowState& s) { title = s.title; });
    return title;
}

BOOL RequestPaint(HWND hWnd) { return QueuePaint(hWnd, nullptr, false); }

RECT TakeInvalidRect(HWND hWnd) {
    RECT rc;
    WithWindow(hWnd, [&](WindowState& s) {
        rc = s.invalid;
        SetRectEmpty(&s.invalid);
        // Lets the next invalidation post again. Each WM_PAINT has to lead to this call, or the
        // window gets no further one.
        s.paintPosted = false;
    });
    return rc;
}

}  // namespace dui
