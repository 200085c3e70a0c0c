#include "platform/dui/ListUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Messages.h"

CListUI::CListUI() : m_owner(*this, *this) { m_bVScrollEnabled = true; }

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

void* CListUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"List")) return static_cast<CListUI*>(this);
    if (dui::EqualsNoCase(pstrName, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

bool CListUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CVerticalLayoutUI::AddAt(pControl, iIndex)) return false;
    m_owner.RowInserted(iIndex);
    return true;
}

bool CListUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    CControlUI* selected = GetItemAt(m_owner.cur);
    if (!CVerticalLayoutUI::SetItemIndex(pControl, iNewIndex)) return false;
    m_owner.cur = GetItemIndex(selected);
    m_owner.Reindex();
    return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CVerticalLayoutUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    m_owner.RowRemoved(iIndex);
    return true;
}

void CListUI::RemoveAll() {
    m_owner.AllRemoved();
    CVerticalLayoutUI::RemoveAll();
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (!m_owner.Select(iIndex, bTakeFocus, bTriggerEvent)) return false;
    if (iIndex >= 0) EnsureVisible(iIndex);
    return true;
}

bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
    if (!m_owner.SelectMulti(iIndex, bTakeFocus)) return false;
    EnsureVisible(iIndex);
    return true;
}

bool CListUI::UnSelectItem(int iIndex, bool bOthers) { return m_owner.UnSelect(iIndex, bOthers); }

bool CListUI::SelectItemActivate(int iIndex) {
    if (!SelectItem(iIndex, true)) return false;
    CControlUI* row = GetItemAt(iIndex);
    return row && row->Activate();
}

void CListUI::EnsureVisible(int iIndex) {
    CControlUI* target = GetItemAt(iIndex);
    if (!target || !target->IsVisible()) return;
    // Offsets from the content's top, the way the vertical layout stacks the rows.
    const SIZE available{GetWidth(), GetHeight()};
    int top = 0;
    int height = 0;
    for (int i = 0; i <= iIndex; ++i) {
        CControlUI* row = GetItemAt(i);
        if (!row->IsVisible() || row->IsFloat()) continue;
        const RECT p = row->GetPadding();
        const int cy = row->EstimateSize(available).cy;
        if (i == iIndex) {
            top += p.top;
            height = cy;
        } else {
            top += p.top + cy + p.bottom + GetChildPadding();
        }
    }
    const RECT inner = InnerRect();
    const int view = inner.bottom - inner.top;
    if (top < m_nScrollPos) {
        m_nScrollPos = top;
    } else if (top + height > m_nScrollPos + view) {
        m_nScrollPos = top + height - view;
    } else {
        return;
    }
    if (m_nScrollPos < 0) m_nScrollPos = 0;
    NeedUpdate();
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
        if (event.chKey == VK_UP && m_owner.cur > 0) {
            SelectItem(m_owner.cur - 1, true);
            return;
        }
        if (event.chKey == VK_DOWN && m_owner.cur + 1 < GetCount()) {
            SelectItem(m_owner.cur + 1, true);
            return;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"emptytext") {
        m_sEmptyText = pstrValue;
        Invalidate();
    } else if (name == L"emptytextcolor") {
        m_dwEmptyTextColor = dui::ParseColor(pstrValue);
        Invalidate();
    } else if (!m_owner.SetAttribute(name, pstrValue)) {
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

CDuiString CListUI::GetEmptyText() const {
    if (m_sEmptyText.IsEmpty()) return CDuiString();
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemAt(i)->IsVisible()) return CDuiString();
    return CResourceManager::GetInstance()->GetText(m_sEmptyText);
}

void CListUI::PaintText(HDC hDC) {
    CVerticalLayoutUI::PaintText(hDC);
    const CDuiString text = GetEmptyText();
    if (text.IsEmpty() || !hDC) return;
    const RECT inset = GetInset();
    const RECT rc{m_rcItem.left + inset.left + Scale(8), m_rcItem.top + inset.top, m_rcItem.right - inset.right - Scale(8),
                  m_rcItem.bottom - inset.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, rc, text.GetData(), GetAdjustColor(m_dwEmptyTextColor), -1,
                            DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
}
