/*
 * Holds the state of a tray icon and ties it to the one tray host set for the process. Mouse
 * messages from the host go through SendTrayMessage to the window given at creation, and are
 * dropped while the icon is hidden or deleted.
 */
#include "platform/dui/TrayIcon.h"

#include "platform/win/Window.h"

namespace {

ITrayHostUI* g_trayHost = nullptr;

}  // namespace

namespace dui {

void SetTrayHost(ITrayHostUI* host) { g_trayHost = host; }
ITrayHostUI* GetTrayHost() { return g_trayHost; }

}  // namespace dui

void CTrayIcon::CreateTrayIcon(HWND hRecvWnd, UINT uIconIDResource, LPCTSTR pszToolTipText, UINT uMessage) {
    if (!hRecvWnd) return;
    m_hWnd = hRecvWnd;
    m_uIconId = uIconIDResource;
    m_uMessage = uMessage;
    m_sToolTip = pszToolTipText;
    m_bEnabled = true;
    m_bVisible = true;
    // The host is remembered per icon, so DeleteTrayIcon goes to the host that took it, even after
    // SetTrayHost has named another.
    m_pHost = g_trayHost;
    // Comes last, so the host sees a fully filled icon.
    if (m_pHost) m_pHost->AddIcon(*this);
}

void CTrayIcon::DeleteTrayIcon() {
    if (m_pHost) m_pHost->RemoveIcon(*this);
    m_pHost = nullptr;
    m_bEnabled = false;
    m_bVisible = false;
    m_hWnd = nullptr;
}

bool CTrayIcon::SetTooltipText(LPCTSTR pszToolTipText) {
    if (!m_bEnabled) return false;
    m_sToolTip = pszToolTipText;
    return true;
}

bool CTrayIcon::SetIcon(UINT uIconIDResource) {
    if (!m_bEnabled) return false;
    m_uIconId = uIconIDResource;
    return true;
}

bool CTrayIcon::SendTrayMessage(UINT uMouseMessage) {
    if (!IsVisible()) return false;
    ::SendMessage(m_hWnd, m_uMessage, m_uIconId, static_cast<LPARAM>(uMouseMessage));
    return true;
}
