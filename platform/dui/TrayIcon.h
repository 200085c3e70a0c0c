#pragma once
// The program's icon in the notification area. Mouse actions at the icon reach the window as its
// callback message (wParam the icon id, lParam the mouse message). Without a desktop tray the icon
// keeps its state only; a tray host shows it and reports the mouse with SendTrayMessage.
#include "platform/dui/DuiMessages.h"
#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

class CTrayIcon;

// Where tray icons appear on the desktop.
class ITrayHostUI {
public:
    virtual ~ITrayHostUI() = default;
    virtual void AddIcon(CTrayIcon& icon) = 0;
    virtual void RemoveIcon(CTrayIcon& icon) = 0;
};

namespace dui {

// nullptr: no tray on the desktop. A host is removed before it goes; icons shown by it stay
// where they are until deleted.
void SetTrayHost(ITrayHostUI* host);
ITrayHostUI* GetTrayHost();

}  // namespace dui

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
    // Whether a desktop tray shows the icon, so a hidden window can come back through it.
    bool IsShownOnDesktop() const { return m_pHost != nullptr; }
    HWND GetHWnd() const { return m_hWnd; }
    UINT GetMessage() const { return m_uMessage; }
    // Sends the callback message for a mouse message at the icon; false when there is no icon.
    bool SendTrayMessage(UINT uMouseMessage);

private:
    ITrayHostUI* m_pHost = nullptr;
    bool m_bEnabled = false;
    bool m_bVisible = false;
    HWND m_hWnd = nullptr;
    UINT m_uMessage = WM_TRAY_NOTIFY;
    UINT m_uIconId = 0;
    CDuiString m_sToolTip;
};
