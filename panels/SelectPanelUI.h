#pragma once
// The key layout of a device page: its children are the key and LED buttons, and a rectangle
// dragged over them marks the buttons it touches; the band is drawn while it is dragged. A click
// on a part of the layout no button covers clears the marks. Both report DUI_MSGTYPE_CLICKSELECTEND
// (the click only when it cleared a mark).
#include <vector>

#include "platform/dui/VerticalLayoutUI.h"

class CDeviceKeyButtonUI;

class CSelectPanelUI : public CVerticalLayoutUI {
public:
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoEvent(TEventUI& event) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    // "bandcolor" fills the band, "bandbordercolor" frames it.
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    RECT GetSelectionRect() const { return m_rcSelection; }
    // Unmarks every button; true when one was marked.
    bool ClearMarks();
    // Gives each key its place among the keys shown (FitKeyPlaces); called once the keys a device
    // has are shown and the others hidden.
    void PlaceKeys();

private:
    std::vector<CDeviceKeyButtonUI*> Keys() const;
    bool OnAKey(POINT pt) const;
    void ReportEnd();

    POINT m_ptStart{0, 0};
    POINT m_ptCurrent{0, 0};
    RECT m_rcSelection{0, 0, 0, 0};
    bool m_bArmed = false;
    bool m_bPressOnAKey = false;
    bool m_bDragging = false;
    DWORD m_dwBandColor = 0;
    DWORD m_dwBandBorderColor = 0;
};
