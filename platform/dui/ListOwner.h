#pragma once
// The selection bookkeeping a list and a combo share over their rows.
#include "platform/dui/AttributeParser.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/ListInterfaces.h"

namespace dui {

class ListOwner {
public:
    // rows: the container holding the rows; owner: the control rows report to.
    ListOwner(CContainerUI& rows, CControlUI& owner) : rows_(rows), owner_(owner) {}

    TListInfoUI info;
    int cur = -1;
    bool multiSelect = false;

    // Gives every row its index and owner; call after rows were added, moved or removed.
    void Reindex();
    // The selection after row `removed` went: the selected row itself leaves nothing selected;
    // rows before it move the selection up by one.
    void RowRemoved(int removed);
    void RowInserted(int inserted);
    void AllRemoved() { cur = -1; }
    // Selects one row (-1: none), clearing the others; sends "itemselect" (wParam new, lParam old)
    // when asked and the selection changed. False when iIndex is not a selectable row.
    bool Select(int iIndex, bool bTakeFocus, bool bTriggerEvent);
    bool SelectMulti(int iIndex, bool bTakeFocus);
    bool UnSelect(int iIndex, bool bOthers);
    // A list-info attribute ("itemtextcolor", "itemselectedbkcolor", ...); false when not one.
    bool SetAttribute(const AttributeName& name, LPCTSTR pstrValue);

private:
    IListItemUI* Row(int iIndex) const;

    CContainerUI& rows_;
    CControlUI& owner_;
};

}  // namespace dui
