/*
 * Keeps a native window in step with a control. Each override lets the base class update position
 * or visibility first, because PlaceWindow reads the results from m_rcItem and IsVisible.
 */
#include "panels/WndUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Window.h"

CControlUI* CWndUI::CreateControl() { return new CWndUI(); }

LPCTSTR CWndUI::GetClass() const { return L"Wnd"; }

void CWndUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    PlaceWindow();
}

void CWndUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    PlaceWindow();
}

void CWndUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    PlaceWindow();
}

void CWndUI::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    PlaceWindow();
}

void CWndUI::PlaceWindow() {
    // The handle may outlive its window, so it is tested before each use.
    if (m_hWnd == nullptr || !IsWindow(m_hWnd))
        return;
    RECT rc = m_rcItem;
    const HWND paintWindow = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    // A window that is not a child of the paint window is placed in screen coordinates.
    if (paintWindow != nullptr && ::GetParent(m_hWnd) != paintWindow) {
        // m_rcItem is relative to the paint window's client area: left 10 with the client origin
        // at 300 becomes 310. The size stays the same.
        POINT origin{0, 0};
        ClientToScreen(paintWindow, &origin);
        rc.left += origin.x;
        rc.right += origin.x;
        rc.top += origin.y;
        rc.bottom += origin.y;
    }
    SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_hWnd, IsVisible() ? SW_SHOW : SW_HIDE);
}
