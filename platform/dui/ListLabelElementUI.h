#pragma once
// A row that shows one text in the owner's text style and colours.
#include "platform/dui/ListElementUI.h"

class CListLabelElementUI : public CListElementUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintText(HDC hDC) override;

protected:
    // Draws text in the colour the row's state takes from the owner.
    void DrawItemText(HDC hDC, const RECT& rc, const CDuiString& text);
};
