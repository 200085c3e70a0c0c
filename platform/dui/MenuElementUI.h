#pragma once
// One item of a menu: a row with a text, a name the choice is reported by, and a check state. Its
// own "textcolor", "hottextcolor" and "hotbkcolor" win over the menu's item colours.
#include "platform/dui/ListContainerElementUI.h"

class CMenuElementUI : public CListContainerElementUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    // Rows without a height of their own are 30 high; every row is as wide as its menu.
    SIZE EstimateSize(SIZE szAvailable) override;
    // What the row needs across: its text in the menu's item font between the menu's text
    // padding, or its own width where that is wider.
    int NeededWidth() const;

    bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool bCheck = true);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;

private:
    bool m_bChecked = false;
    DWORD m_dwTextColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwHotBkColor = 0;
};
