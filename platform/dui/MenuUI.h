#pragma once
// The list of items of a menu window (the root of a menu file).
#include "platform/dui/ListUI.h"

class CMenuUI : public CListUI {
public:
    CMenuUI();
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    // Width and height the items need: the widest item's text with its padding (at least the
    // menu's own width, or 160) and the sum of item heights.
    SIZE EstimateSize(SIZE szAvailable) override;
};
