#pragma once
// A row with one text per column of its owner.
#include <vector>

#include "platform/dui/ListLabelElementUI.h"

class CListTextElementUI : public CListLabelElementUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;

    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;
    // The text of column iIndex (empty when it has none).
    CDuiString GetText(int iIndex) const;
    void SetText(int iIndex, LPCTSTR pstrText);

    void PaintText(HDC hDC) override;

private:
    std::vector<CDuiString> m_columns;
};
