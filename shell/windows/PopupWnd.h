#pragma once
// What the main window's modal popups (about, settings, colour picker) share: the DPI they are
// given, the caption buttons, the system close, a new layout after a language or DPI change, and
// Escape, which closes the popup as its close button does.
#include "platform/dui/WindowImplBase.h"

class CPopupWnd : public WindowImplBase {
public:
    // 48, 72, 96, 120, 144, 168 or 192; any other is taken as 96.
    void SetDPI(int dpi);
    int GetDPI() const { return m_nDPI; }

    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

protected:
    // The caption buttons found when the skin was built; "laterbtn" closes like "closebtn".
    bool IsCloseButton(const CControlUI* sender) const;
    // Alt+F4 closes the popup (result 0); other system commands swap "maxbtn" and "restorebtn"
    // when they change the maximised state.
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    CControlUI* m_pCloseBtn = nullptr;
    CControlUI* m_pLaterBtn = nullptr;
    CControlUI* m_pMaxBtn = nullptr;
    CControlUI* m_pRestoreBtn = nullptr;
    CControlUI* m_pMinBtn = nullptr;
    CControlUI* m_pMenuBtn = nullptr;

private:
    int m_nDPI = 96;
};
