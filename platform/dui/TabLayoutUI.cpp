/*
 * Keeps one page of a container visible by index. Adding and removing pages shifts m_iCurSel so
 * that it stays on the same page where that page remains, and -1 means there is none. Only
 * SelectItem notifies; it also asks for a new layout, because SetPos places the selected page
 * alone.
 */
#include "platform/dui/TabLayoutUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/PaintManagerUI.h"

LPCTSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"TabLayout")) return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CTabLayoutUI::ShowOnly(int iIndex) {
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == iIndex);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    if (m_iCurSel < 0) {
        // The first page added becomes the selected one.
        m_iCurSel = iIndex;
    } else if (iIndex <= m_iCurSel) {
        // A page put at or before the selected one pushes it along: with 2 selected, an insert at
        // 1 makes it 3.
        ++m_iCurSel;
    }
    pControl->SetVisible(iIndex == m_iCurSel);
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    if (GetCount() == 0) {
        m_iCurSel = -1;
    } else if (iIndex < m_iCurSel || m_iCurSel >= GetCount()) {
        // With 2 selected, removing 0 gives 1. Removing the selected last page of three also gives
        // 1, while removing a selected middle page keeps the index and shows the next page.
        m_iCurSel = iIndex < m_iCurSel ? m_iCurSel - 1 : GetCount() - 1;
    }
    ShowOnly(m_iCurSel);
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (iIndex == m_iCurSel) return true;
    const int old = m_iCurSel;
    m_iCurSel = iIndex;
    ShowOnly(iIndex);
    NeedUpdate();
    if (bTriggerEvent && m_pManager) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
    return SelectItem(GetItemIndex(pControl), bTriggerEvent);
}

void CTabLayoutUI::DoInit() {
    if (m_iInitSel >= 0) SelectItem(m_iInitSel, false);
    // Cleared so that a second DoInit does not undo a later choice.
    m_iInitSel = -1;
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    const RECT inner = InnerRect();
    CControlUI* page = GetItemAt(m_iCurSel);
    if (!page) return;
    const RECT p = page->GetPadding();
    page->SetPos(RECT{inner.left + p.left, inner.top + p.top, inner.right - p.right, inner.bottom - p.bottom}, false);
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (CDuiString(pstrName) == L"selectedid") {
        m_iInitSel = dui::ParseInt(pstrValue);
        // Fails harmlessly while the page does not exist yet; DoInit tries the kept index again.
        SelectItem(m_iInitSel, false);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}
