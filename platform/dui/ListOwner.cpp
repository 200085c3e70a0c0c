/*
 * Keeps the current index and the rows' own selected flags in step for the control that owns the
 * rows. When rows come or go, cur is corrected first and Reindex then hands the rows their index,
 * owner and flag, so it must run after the container has changed. Selection calls change flags and
 * cur together and report through the owner's manager. The drawing settings that rows read back
 * through their owner are filled by SetAttribute.
 */
#include "platform/dui/ListOwner.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/ListElementUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace dui {

IListItemUI* ListOwner::Row(int iIndex) const { return AsListItem(rows_.GetItemAt(iIndex)); }

void ListOwner::Reindex() {
    for (int i = 0; i < rows_.GetCount(); ++i) {
        if (IListItemUI* row = Row(i)) {
            row->SetIndex(i);
            row->SetOwner(&owner_);
            // With single selection only the row at cur keeps its flag, so a row added with a
            // leftover flag loses it here. With multiSelect a row's own flag survives.
            row->SetSelectedState(i == cur || (multiSelect && row->IsSelected()));
        }
    }
}

void ListOwner::RowRemoved(int removed) {
    // The row is already gone: with cur 5, removing 2 gives 4, while removing 7 leaves 5.
    if (removed == cur) {
        cur = -1;
    } else if (removed < cur) {
        --cur;
    }
    Reindex();
}

void ListOwner::RowInserted(int inserted) {
    // Inserting at the selected index pushes that row down, hence <=: with cur 2, an insert at 2
    // gives 3. Without a selection, -1 must stay -1.
    if (cur >= 0 && inserted <= cur) ++cur;
    Reindex();
}

bool ListOwner::Select(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (iIndex < -1 || iIndex >= rows_.GetCount()) return false;
    IListItemUI* row = iIndex >= 0 ? Row(iIndex) : nullptr;
    // Refusals come before any flag is touched, so a false result leaves the old selection as it
    // was.
    if (iIndex >= 0) {
        CControlUI* control = rows_.GetItemAt(iIndex);
        if (!row || !control->IsEnabled()) return false;
    }
    const int old = cur;
    for (int i = 0; i < rows_.GetCount(); ++i) {
        if (IListItemUI* other = Row(i)) other->SetSelectedState(i == iIndex);
    }
    // Set before the focus and the notification, so a handler asking for the selection gets the
    // new one.
    cur = iIndex;
    if (bTakeFocus && iIndex >= 0) rows_.GetItemAt(iIndex)->SetFocus();
    if (bTriggerEvent && old != cur && owner_.GetManager()) {
        owner_.GetManager()->SendNotify(&owner_, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(cur),
                                        static_cast<LPARAM>(old));
    }
    return true;
}

bool ListOwner::SelectMulti(int iIndex, bool bTakeFocus) {
    if (!multiSelect) return Select(iIndex, bTakeFocus, true);
    IListItemUI* row = Row(iIndex);
    if (!row || !rows_.GetItemAt(iIndex)->IsEnabled()) return false;
    // Flags of other rows stay set; cur just follows the row chosen last. Unlike Select, this
    // notifies even when cur stays the same.
    row->SetSelectedState(true);
    const int old = cur;
    cur = iIndex;
    if (bTakeFocus) rows_.GetItemAt(iIndex)->SetFocus();
    if (owner_.GetManager()) {
        owner_.GetManager()->SendNotify(&owner_, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(cur),
                                        static_cast<LPARAM>(old));
    }
    return true;
}

bool ListOwner::UnSelect(int iIndex, bool bOthers) {
    if (iIndex < 0 || iIndex >= rows_.GetCount()) return false;
    for (int i = 0; i < rows_.GetCount(); ++i) {
        // Skips the rows to keep: with bOthers false only iIndex is cleared, with true all rows
        // but iIndex.
        if ((i == iIndex) == bOthers) continue;
        if (IListItemUI* row = Row(i)) row->SetSelectedState(false);
        if (i == cur) cur = -1;
    }
    return true;
}

bool ListOwner::SetAttribute(const AttributeName& name, LPCTSTR pstrValue) {
    if (name == L"itemfont") {
        info.nFont = ParseInt(pstrValue);
    } else if (name == L"itemalign") {
        // Both alignment bits go first, so a later value replaces an earlier one; a value other
        // than center or right leaves both off.
        info.uTextStyle &= ~(0x0001u | 0x0002u);
        if (EqualsNoCase(pstrValue, L"center")) info.uTextStyle |= 0x0001u;
        if (EqualsNoCase(pstrValue, L"right")) info.uTextStyle |= 0x0002u;
    } else if (name == L"itemendellipsis") {
        info.uTextStyle = ParseBool(pstrValue) ? info.uTextStyle | 0x8000u : info.uTextStyle & ~0x8000u;
    } else if (name == L"itemtextpadding") {
        info.rcTextPadding = ParseRect(pstrValue);
    } else if (name == L"itemtextcolor") {
        info.dwTextColor = ParseColor(pstrValue);
    } else if (name == L"itembkcolor") {
        info.dwBkColor = ParseColor(pstrValue);
    } else if (name == L"itembkimage") {
        info.sBkImage = pstrValue;
    } else if (name == L"itemselectedtextcolor") {
        info.dwSelectedTextColor = ParseColor(pstrValue);
    } else if (name == L"itemselectedbkcolor") {
        info.dwSelectedBkColor = ParseColor(pstrValue);
    } else if (name == L"itemselectedimage") {
        info.sSelectedImage = pstrValue;
    } else if (name == L"itemhottextcolor") {
        info.dwHotTextColor = ParseColor(pstrValue);
    } else if (name == L"itemhotbkcolor") {
        info.dwHotBkColor = ParseColor(pstrValue);
    } else if (name == L"itemhotimage") {
        info.sHotImage = pstrValue;
    } else if (name == L"itemdisabledtextcolor") {
        info.dwDisabledTextColor = ParseColor(pstrValue);
    } else if (name == L"itemdisabledbkcolor") {
        info.dwDisabledBkColor = ParseColor(pstrValue);
    } else if (name == L"itemlinecolor") {
        info.dwLineColor = ParseColor(pstrValue);
    } else if (name == L"columns") {
        info.nColumns = ParseInt(pstrValue);
    } else if (name == L"multiselect") {
        multiSelect = ParseBool(pstrValue);
    } else {
        return false;
    }
    owner_.Invalidate();
    return true;
}

}  // namespace dui
