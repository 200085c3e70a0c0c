#pragma once
// A list of text rows (CListTextElementUI) whose columns the list sets up itself.
#include "platform/dui/ListUI.h"

class CListExUI : public CListUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    // Prepares the list for text rows: at least one column, so that column 0 shows.
    void InitListCtrl();
};
