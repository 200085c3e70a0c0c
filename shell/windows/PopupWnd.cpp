/*
 * Gives a popup its shared behaviour: the caption buttons are looked up once in InitWindow,
 * closing gives result 0, and a language or DPI change brings a new layout. The minimise, maximise
 * and restore buttons only send WM_SYSCOMMAND to the window, so they go the same way as the system
 * menu's commands, through OnSysCommand.
 */
#include "shell/windows/PopupWnd.h"

#include "devicelink/WindowMessages.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/DPI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "shell/windows/CaptionSysCommand.h"

void CPopupWnd::SetDPI(int dpi)
{
    // Compares the value as given: an unsupported one such as 100 passes and is then set as 96,
    // even when 96 is already in use.
    if (dpi == m_nDPI)
        return;
    m_nDPI = CDPI::IsSupportedDPI(static_cast<UINT>(dpi)) ? dpi : 96;
    m_pm.SetDPI(m_nDPI);
}

void CPopupWnd::InitWindow()
{
    m_pCloseBtn = m_pm.FindControl(L"closebtn");
    m_pLaterBtn = m_pm.FindControl(L"laterbtn");
    m_pMaxBtn = m_pm.FindControl(L"maxbtn");
    m_pRestoreBtn = m_pm.FindControl(L"restorebtn");
    m_pMinBtn = m_pm.FindControl(L"minbtn");
    m_pMenuBtn = m_pm.FindControl(L"menubtn");
}

bool CPopupWnd::IsCloseButton(const CControlUI* sender) const
{
    // A button the skin lacks is a null pointer, so a null sender must not be compared with it.
    return sender != nullptr && (sender == m_pCloseBtn || sender == m_pLaterBtn);
}

void CPopupWnd::OnClick(TNotifyUI& msg)
{
    CControlUI* sender = msg.pSender;
    if (sender == nullptr)
        return;
    if (IsCloseButton(sender))
        Close(0);
    else if (sender == m_pMinBtn)
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (sender == m_pMaxBtn)
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (sender == m_pRestoreBtn)
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

LRESULT CPopupWnd::ResponseDefaultKeyEvent(WPARAM wParam)
{
    if (wParam != VK_ESCAPE)
        return FALSE;
    Close(0);
    return TRUE;
}

LRESULT CPopupWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    bHandled = TRUE;
    return RunCaptionSysCommand(
        *this, wParam, [&] { return CWindowWnd::HandleMessage(uMsg, wParam, lParam); }, m_pMaxBtn, m_pRestoreBtn);
}

LRESULT CPopupWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    bHandled = FALSE;
    if (uMsg == WM_LANGUAGE_CHANGED) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        // A repaint alone would keep the old positions; texts of another length need a new layout.
        if (CControlUI* root = m_pm.GetRoot(); root != nullptr)
            root->NeedUpdate();
        m_pm.NeedUpdate();
    } else if (uMsg == WM_DPICHANGED) {
        // The low word of wParam is the new DPI, and lParam points to the window rectangle
        // suggested for it.
        m_nDPI = LOWORD(wParam);
        m_pm.SetDPI(m_nDPI);
        m_pm.ResetDPIAssets();
        if (const auto* suggested = reinterpret_cast<const RECT*>(lParam); suggested != nullptr)
            ::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (CControlUI* root = m_pm.GetRoot(); root != nullptr)
            root->NeedUpdate();
    }
    return 0;
}
