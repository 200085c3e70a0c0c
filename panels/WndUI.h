#pragma once
// A control that keeps a native window over its place: the window follows the control's
// position and visibility.
#include "platform/dui/ControlUI.h"

class CWndUI : public CControlUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;

    // The hosted window (null: none); it is placed at once.
    void Attach(HWND hWnd);
    HWND GetHostedWindow() const { return m_hWnd; }

private:
    // Moves the hosted window onto the control, without activating or raising it, and shows or
    // hides it with the control.
    void PlaceWindow();

    HWND m_hWnd = nullptr;
};
