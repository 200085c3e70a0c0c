#pragma once
// The key layout of a device page: its children are the key and LED buttons, and a rectangle
// dragged over them selects the buttons it touches; the band is drawn while it is dragged.
#include "platform/dui/VerticalLayoutUI.h"

class CSelectPanelUI : public CVerticalLayoutUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoEvent(TEventUI& event) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    // "bandcolor" fills the band, "bandbordercolor" frames it.
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    RECT GetSelectionRect() const { return m_rcSelection; }

private:
    POINT m_ptStart{0, 0};
    POINT m_ptCurrent{0, 0};
    RECT m_rcSelection{0, 0, 0, 0};
    bool m_bArmed = false;
    bool m_bDragging = false;
    DWORD m_dwBandColor = 0;
    DWORD m_dwBandBorderColor = 0;
};
