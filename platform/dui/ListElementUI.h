#pragma once
// A plain row of a list or combo: selected by a click ("itemclick"), activated by a double click
// ("itemactivate").
#include "platform/dui/ControlUI.h"
#include "platform/dui/ListInterfaces.h"

namespace dui {

// The state and behaviour every row kind shares, whatever control it is.
class ListItemState {
public:
    int index = -1;
    bool selected = false;
    UINT buttonState = 0;
    IListOwnerUI* owner = nullptr;

    void SetOwner(CControlUI* pOwner);
    bool Select(CControlUI& row, bool bSelect, bool bTriggerEvent);
    bool SelectMulti(CControlUI& row, bool bSelect);
    void SetSelectedState(CControlUI& row, bool bSelect);
    // Clicks, hover, keys and the wheel as every row takes them; false: not a row's event.
    bool HandleEvent(CControlUI& row, TEventUI& event);
    // The row's background by state from the owner's settings.
    void DrawBk(CControlUI& row, HDC hDC, const RECT& rcItem, const RECT& rcPaint) const;

private:
    // "itemclick", then the row selected.
    void Press(CControlUI& row);
};

// The row face of a control, or null.
IListItemUI* AsListItem(CControlUI* pControl);

}  // namespace dui

class CListElementUI : public CControlUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override { return m_item.index; }
    void SetIndex(int iIndex) override { m_item.index = iIndex; }
    IListOwnerUI* GetOwner() override { return m_item.owner; }
    void SetOwner(CControlUI* pOwner) override { m_item.SetOwner(pOwner); }
    bool IsSelected() const override { return m_item.selected; }
    bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
    bool SelectMulti(bool bSelect = true) override;
    void SetSelectedState(bool bSelect) override { m_item.SetSelectedState(*this, bSelect); }

    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    // The row's background by state, from the owner's list settings.
    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    dui::ListItemState m_item;
};
