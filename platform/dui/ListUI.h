#pragma once
// A scrolling column of rows with one (or, when enabled, several) selected. A list without a
// shown row says what goes there: its "emptytext" (a text id), centred in "emptytextcolor".
// It scrolls by whole rows: the top row shown is always whole, a row that does not fit below the
// last whole one is not shown, a line is one row and a wheel notch three.
#include "platform/dui/ListOwner.h"
#include "platform/dui/VerticalLayoutUI.h"

namespace dui {
struct Line;
}

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    // Removing the selected row leaves no row selected; removing a row above it keeps the same
    // row selected (its index moves up). No notification either way.
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    TListInfoUI* GetListInfo() override { return &m_owner.info; }
    int GetCurSel() const override { return m_owner.cur; }
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;
    // Selects the row with its notification, then activates it ("itemactivate").
    bool SelectItemActivate(int iIndex);
    bool IsMultiSelect() const { return m_owner.multiSelect; }
    void SetMultiSelect(bool bMultiSel) { m_owner.multiSelect = bMultiSel; }
    // Scrolls so that row iIndex is shown whole.
    void EnsureVisible(int iIndex);

    // A position is taken as the row that holds it, shown at the top.
    void SetScrollPos(SIZE szPos) override;
    void LineUp() override;
    void LineDown() override;
    // The inner area down to the end of the last row shown whole.
    RECT GetChildArea() const override;

    // While the rows overflow, they leave the scroll bar its room.
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;
    // The text shown while no row is; empty when the list has rows to show or no empty text.
    CDuiString GetEmptyText() const;

protected:
    void SetContentHeight(int cyContent) override;

    dui::ListOwner m_owner;
    CDuiString m_sEmptyText;
    DWORD m_dwEmptyTextColor = 0;

private:
    dui::Line MeasureRows() const;
    int ViewHeight() const;
    // Moves the row at the top by count rows, within the rows that can be there.
    void ScrollRows(int count);
};
