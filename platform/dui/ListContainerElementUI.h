/*
 * Declares a list row that is a layout and a list item at once: the layout base holds the child
 * controls, and m_item keeps index, owner, selection and button state. The small accessors read or
 * write that state directly.
 */
#pragma once
// A row that holds controls of its own, laid out side by side.
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/ListElementUI.h"

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override { return m_item.index; }
    // Selecting and unselecting name the row to the owner by this number alone, so it must match
    // the owner's numbering.
    void SetIndex(int iIndex) override { m_item.index = iIndex; }
    IListOwnerUI* GetOwner() override { return m_item.owner; }
    void SetOwner(CControlUI* pOwner) override { m_item.SetOwner(pOwner); }
    bool IsSelected() const override { return m_item.selected; }
    bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
    bool SelectMulti(bool bSelect = true) override;
    // Sets the flag and repaints without asking the owner; Select is the route that goes through
    // it.
    void SetSelectedState(bool bSelect) override { m_item.SetSelectedState(*this, bSelect); }

    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

    UINT GetButtonState() const { return m_item.buttonState; }
    // Stores the bits only; a caller that wants the change seen must invalidate the row.
    void SetButtonState(UINT uState) { m_item.buttonState = uState; }

protected:
    dui::ListItemState m_item;
};
