#pragma once
// The program's icon in the notification area. Mouse actions at the icon reach the window as its
// callback message (wParam the icon id, lParam the mouse message). Without a desktop tray the icon
// keeps its state only; a tray backend reports the mouse with SendTrayMessage.
#include "platform/dui/DuiMessages.h"
#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

class CTrayIcon {
public:
    ~CTrayIcon() { DeleteTrayIcon(); }

    void CreateTrayIcon(HWND hRecvWnd, UINT uIconIDResource, LPCTSTR pszToolTipText = nullptr,
                        UINT uMessage = WM_TRAY_NOTIFY);
    void DeleteTrayIcon();
    bool SetTooltipText(LPCTSTR pszToolTipText);
    CDuiString GetTooltipText() const { return m_sToolTip; }
    bool SetIcon(UINT uIconIDResource);
    UINT GetIconId() const { return m_uIconId; }
    bool IsVisible() const { return m_bEnabled && m_bVisible; }
    void SetShowIcon() { m_bVisible = true; }
    void SetHideIcon() { m_bVisible = false; }
    bool Enabled() const { return m_bEnabled; }
    HWND GetHWnd() const { return m_hWnd; }
    UINT GetMessage() const { return m_uMessage; }
    // Sends the callback message for a mouse message at the icon; false when there is no icon.
    bool SendTrayMessage(UINT uMouseMessage);

private:
    bool m_bEnabled = false;
    bool m_bVisible = false;
    HWND m_hWnd = nullptr;
    UINT m_uMessage = WM_TRAY_NOTIFY;
    UINT m_uIconId = 0;
    CDuiString m_sToolTip;
};
