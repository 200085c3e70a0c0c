/*
 * Ties an object to a window handle through a shared Link, so that messages arriving after the
 * object has gone find nothing to call. Create stores the window's properties; Dispatch registers
 * them on WM_CREATE, passes messages to the virtual HandleMessage and clears up on WM_DESTROY.
 * ShowModal loops on a shared state in which Dispatch records the close code and the window's end,
 * so the loop can outlive the object.
 */
#include "platform/dui/WindowWnd.h"

#include <algorithm>

#include "platform/win/Window.h"

CWindowWnd::CWindowWnd() : m_link(std::make_shared<Link>()) { m_link->window = this; }

CWindowWnd::~CWindowWnd() {
    // Cut first: DestroyWindow sends messages, and the derived parts they would call are already
    // gone. Dispatch no longer runs then, so the handle is unregistered here.
    m_link->window = nullptr;
    if (m_hWnd) {
        dui::UnregisterWindow(m_hWnd);
        ::DestroyWindow(m_hWnd);
    }
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                        HMENU hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                  hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU) {
    if (m_hWnd) return m_hWnd;
    const int left = x == CW_USEDEFAULT ? 0 : x;
    const int top = y == CW_USEDEFAULT ? 0 : y;
    const int width = cx == CW_USEDEFAULT ? 0 : cx;
    const int height = cy == CW_USEDEFAULT ? 0 : cy;
    // Stored before the window exists, because WM_CREATE arrives inside CreateMessageWindow and
    // Dispatch reads them there.
    m_rcCreate = RECT{left, top, left + width, top + height};
    m_dwStyle = dwStyle;
    m_dwExStyle = dwExStyle;
    m_hWndOwner = hwndParent;
    m_sTitle = pstrName;
    std::shared_ptr<Link> link = m_link;
    const HWND hwnd = CreateMessageWindow([link](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        CWindowWnd* window = link->window;
        return window ? window->Dispatch(h, msg, w, l) : 0;
    });
    if (hwnd && (dwStyle & WS_VISIBLE)) ::ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

LRESULT CWindowWnd::Dispatch(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        // The handle is known from the first message on, before CreateMessageWindow returns.
        m_hWnd = hWnd;
        dui::RegisterWindow(hWnd, this, m_rcCreate, m_dwStyle, m_dwExStyle, m_hWndOwner, m_sTitle,
                            GetWindowClassName());
    }
    // The loop ends when the window is destroyed: a window may refuse a close.
    if (uMsg == WM_CLOSE && m_modal) m_modal->result = static_cast<UINT>(wParam);
    const LRESULT result = HandleMessage(uMsg, wParam, lParam);
    if (uMsg == WM_DESTROY) {
        if (m_modal) m_modal->done = true;
        dui::UnregisterWindow(hWnd);
        // Cleared before OnFinalMessage, so that a destructor run from there does not destroy the
        // window again.
        m_hWnd = nullptr;
        // May delete this object; nothing of it is used afterwards.
        OnFinalMessage(hWnd);
    }
    return result;
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM) {
    switch (uMsg) {
    case WM_CLOSE:
        ::DestroyWindow(m_hWnd);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself: 0xF063 masks to 0xF060,
        // SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            ::ShowWindow(m_hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ::ShowWindow(m_hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ::ShowWindow(m_hWnd, SW_RESTORE);
            break;
        // Posted, so the close runs after the current message; its code is 0.
        case SC_CLOSE:
            ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 is the system close command.
        if (wParam == VK_F4) ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default:
        return 0;
    }
}

void CWindowWnd::OnFinalMessage(HWND) {}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!m_hWnd) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
    if (!m_hWnd) return 0;
    const HWND hwnd = m_hWnd;
    const HWND owner = ::GetParent(hwnd);
    // An owner already disabled, say by an outer modal window, stays disabled afterwards.
    const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    std::shared_ptr<ModalState> state = std::make_shared<ModalState>();
    m_modal = state;
    ShowWindow();
    // This object may be gone once the window is (OnFinalMessage): only locals from here on.
    MSG msg;
    // Both tests are needed: Dispatch sets done on WM_DESTROY, but not once the object has died
    // before its window; then IsWindow ends the loop.
    while (!state->done && ::IsWindow(hwnd)) {
        const BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: leave the quit for the outer loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
    // Covers a loop that broke off on a quit or an error with the window still there.
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    return state->result;
}

void CWindowWnd::Close(UINT nRet) {
    // The code travels as wParam: Close(7) posts 7, Dispatch stores it, and ShowModal returns 7
    // once the window is destroyed.
    if (m_hWnd) ::PostMessage(m_hWnd, WM_CLOSE, nRet, 0);
}

void CWindowWnd::CenterWindow() {
    if (!m_hWnd) return;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    const SIZE screen = dui::GetScreenSize();
    RECT area{0, 0, screen.cx, screen.cy};
    if (const HWND owner = ::GetParent(m_hWnd); owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    }
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // An owner from 100 to 900 and a width of 400 give x = 300, with 200 on either side.
    const int x = (area.left + area.right - width) / 2;
    const int y = (area.top + area.bottom - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::KeepInsideWorkArea() {
    RECT rc;
    MONITORINFO monitor;
    if (!m_hWnd || !::GetWindowRect(m_hWnd, &rc) ||
        !GetMonitorInfo(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& work = monitor.rcWork;
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // The limit applied last wins for a window too large: with a work area of 0 to 1000 and a
    // width of 1200, x is -200 and the right edge meets 1000. For y the top limit comes last.
    const int x = std::min<int>(std::max<int>(rc.left, work.left), work.right - width);
    const int y = std::max<int>(std::min<int>(rc.top, work.bottom - height), work.top);
    if (x != rc.left || y != rc.top) ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A negative side keeps its present length: in a client area of 300 by 200, ResizeClient(500, -1)
// asks for 500 by 200. Zero counts as a length.
void CWindowWnd::ResizeClient(int cx, int cy) {
    if (!m_hWnd) return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx < 0 ? rc.right : cx, cy < 0 ? rc.bottom : cy,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, uMsg, wParam, lParam);
}
