#pragma once
// The Win32 window-management calls over the toolkit's windows: visibility, geometry, styles,
// owners, repainting and the cursor. The windows have no screen presence of their own here; a
// drawing backend shows them. Handles that are not toolkit windows make these calls fail.
#include <vector>

#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

class CWindowWnd;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// Shown without being activated and never given the focus (tooltips).
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));

// Dialog results.
constexpr UINT IDOK = 1;
constexpr UINT IDCANCEL = 2;

// Showing and hiding send WM_SHOWWINDOW; a move sends WM_MOVE (the new origin), a size change
// WM_SIZE (client width and height).
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// Whether the window is top-most (HWND_TOPMOST given to SetWindowPos, or WS_EX_TOPMOST).
BOOL IsTopMost(HWND hWnd);
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
BOOL SetWindowText(HWND hWnd, LPCTSTR lpString);
// The window that owns hWnd (the parent given at creation), or null.
HWND GetParent(HWND hWnd);
// The shown window that hWnd owns (following the owned windows' own) and that was shown last: the
// modal window a click on its disabled owner brings forward. hWnd itself when it owns none shown.
HWND GetLastActivePopup(HWND hWnd);
// A toolkit window by class name and title (either may be null); null when there is none.
HWND FindWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName);
// Marks (a part of) the client area for painting; the window gets one WM_PAINT for what gathered.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
// The cursor in screen coordinates: where the last mouse message (or SetCursorPos) put it.
BOOL GetCursorPos(POINT* lpPoint);
BOOL SetCursorPos(int X, int Y);
BOOL ClientToScreen(HWND hWnd, POINT* lpPoint);
BOOL ScreenToClient(HWND hWnd, POINT* lpPoint);

// The one monitor: the screen area (see dui::SetScreenSize).
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags);
BOOL GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi);

namespace dui {

// The screen the windows are placed on (the drawing backend sets the real one; 1920 x 1080 before).
void SetScreenSize(SIZE size);
SIZE GetScreenSize();
// The part of the screen the desktop leaves to windows (its panels and taskbars take the rest);
// null: the whole screen.
void SetWorkArea(const RECT* area);

// Called by CWindowWnd: the window's object and its first placement.
void RegisterWindow(HWND hWnd, CWindowWnd* window, const RECT& rc, DWORD style, DWORD exStyle, HWND owner,
                    LPCTSTR title, LPCTSTR className);
void UnregisterWindow(HWND hWnd);
CWindowWnd* WindowFromHandle(HWND hWnd);
// The shown windows hWnd owns (not those they own), in the order they were last shown.
std::vector<HWND> GetShownOwnedWindows(HWND hWnd);
// A held window stays off the display while the program places, sizes and shows it; released, it
// appears with its next paint, once, as it is by then. The platform maps a window at every show,
// and while nothing is drawn that goes unseen; here every map is seen.
void HoldOffScreen(HWND hWnd, bool hold);
bool IsHeldOffScreen(HWND hWnd);
// Whether what the window shows can be seen: it is shown and not minimised. A handle that is no
// toolkit window (a message window hosting a page that is drawn elsewhere) counts as seen.
bool IsWindowInView(HWND hWnd);
// The title the window was given (at creation or with SetWindowText); empty for an unknown handle.
CDuiString GetWindowTitle(HWND hWnd);
// Posts the window a WM_PAINT, as InvalidateRect does, for areas its paint manager keeps itself.
BOOL RequestPaint(HWND hWnd);
// Takes the area gathered by InvalidateRect since the last WM_PAINT (empty when none).
RECT TakeInvalidRect(HWND hWnd);

}  // namespace dui
