// The display scale policy: a DPI from the size of the window's monitor, applied to every window
// while the main window still has the placement its skin gave it.
#include "platform/dui/DPI.h"
#include "platform/dui/WindowApi.h"
#include "shell/MainWnd.h"

namespace {

constexpr RECT kFirstPlacement{0, 0, 1000, 640};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

int ChooseDpiForMonitor(const RECT& monitor)
{
    const int dpi = (monitor.right - monitor.left > 1500 && monitor.bottom - monitor.top > 960) ? 144 : 96;
    return CDPI::IsSupportedDPI(static_cast<UINT>(dpi)) ? dpi : 96;
}

void CMainWnd::ApplyDpiPolicy()
{
    const bool visible = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd);
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info))
        dpi_ = ChooseDpiForMonitor(info.rcMonitor);
    constexpr UINT kFrame = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
    if (SameRect(windowRect_, kFirstPlacement)) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, kFirstPlacement.right, kFirstPlacement.bottom, kFrame);
        CPaintManagerUI::SetAllDPI(dpi_);
        CenterWindow();
    } else {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top,
                       kFrame | SWP_NOMOVE);
    }
    // The screen may have shrunk under the window, which keeps its size.
    KeepInsideWorkArea();
    ::ShowWindow(m_hWnd, visible ? SW_SHOW : SW_HIDE);
}

void CMainWnd::OnDisplayChange(WPARAM, LPARAM) { ApplyDpiPolicy(); }
