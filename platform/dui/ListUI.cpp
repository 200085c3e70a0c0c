/*
 * Shows a column of selectable rows and scrolls it by whole rows. Changes to the rows go to the
 * base layout first and then to m_owner, which corrects the selection; RemoveAll alone clears the
 * selection beforehand. Scrolling measures the rows, turns them into the positions where a row's
 * top may stand, and snaps the wanted position to one of these. Wheel, line steps, direct
 * positions and layout all share those stops, so the scroll position and the range agree.
 */
#include "platform/dui/ListUI.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/LinearLayout.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Messages.h"

namespace {

constexpr int kRowsPerNotch = 3;

// Where a list may stand: the scroll position that shows each row at the top (the first row's
// is 0, above its padding), up to the last row from which the remaining rows fit the view.
struct RowStops {
    std::vector<int> tops;
    size_t last = 0;

    // The row at the top for a scroll position: the last one whose top is not below it.
    size_t At(int pos) const {
        // With tops 0, 40 and 80 and last 2, position 79 gives row 1. Positions beyond the last
        // stop give last.
        size_t k = 0;
        while (k < last && tops[k + 1] <= pos) ++k;
        return k;
    }
    int Top(size_t k) const { return tops.empty() ? 0 : tops[std::min(k, last)]; }
};

// Five rows of 40 without padding in a view of 100 have tops 0, 40, 80, 120 and 160 and end at
// 200. From 80 there are still 120 pixels left, from 120 only 80, so last is 3. If no top fits the
// rest, last stays on the final row, which can then be brought to the top although it is taller
// than the view.
RowStops StopsOf(const dui::Line& rows, int view) {
    RowStops stops;
    for (size_t k = 0; k < rows.spans.size(); ++k) stops.tops.push_back(k == 0 ? 0 : rows.spans[k].start);
    if (rows.spans.empty()) return stops;
    const int end = rows.spans.back().end;
    stops.last = rows.spans.size() - 1;
    for (size_t k = 0; k < stops.last; ++k) {
        if (end - stops.tops[k] <= view) {
            stops.last = k;
            break;
        }
    }
    return stops;
}

}  // namespace

// The list is both the container of the rows and the control they report to.
CListUI::CListUI() : m_owner(*this, *this) { m_bVScrollEnabled = true; }

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

void* CListUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"List")) return static_cast<CListUI*>(this);
    if (dui::EqualsNoCase(pstrName, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

// Goes through AddAt so that appended rows get the same bookkeeping.
bool CListUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CVerticalLayoutUI::AddAt(pControl, iIndex)) return false;
    m_owner.RowInserted(iIndex);
    return true;
}

bool CListUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    // Remembered as a pointer, because a move can shift the selected row's index either way; its
    // new index is looked up after the move.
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
    // Looked up only after the selection has been notified, since a handler may have changed the
    // rows.
    CControlUI* row = GetItemAt(iIndex);
    return row && row->Activate();
}

void CListUI::EnsureVisible(int iIndex) {
    CControlUI* target = GetItemAt(iIndex);
    // The span search below has no branch for a miss and its result is used as an index, so rows
    // without a place in the column must leave here.
    if (!target || !target->IsVisible() || target->IsFloat()) return;
    const dui::Line rows = MeasureRows();
    const RowStops stops = StopsOf(rows, ViewHeight());
    const auto at = std::find_if(rows.spans.begin(), rows.spans.end(),
                                 [target](const dui::LineSpan& row) { return row.item == target; });
    const auto k = static_cast<size_t>(at - rows.spans.begin());
    int pos = stops.tops[k];
    // A row above the top one is simply put at the top. Otherwise the list moves down no further
    // than needed: with rows of 40, a view of 100 and position 0, row 3 ends at 160, and 80 is the
    // first top from which it fits.
    if (pos >= m_nScrollPos) {
        if (at->end - m_nScrollPos <= ViewHeight()) return;
        // The first top from which the row ends within the view; the row's own when it is taller.
        for (size_t j = 0; j < k; ++j) {
            if (at->end - stops.tops[j] <= ViewHeight()) {
                pos = stops.tops[j];
                break;
            }
        }
    }
    m_nScrollPos = pos;
    NeedUpdate();
}

void CListUI::SetScrollPos(SIZE szPos) {
    const RowStops stops = StopsOf(MeasureRows(), ViewHeight());
    // Snaps to the row holding the position: with tops 0, 40 and 80, asking for 79 goes to 40.
    CVerticalLayoutUI::SetScrollPos(SIZE{0, stops.Top(stops.At(szPos.cy))});
}

void CListUI::LineUp() { ScrollRows(-1); }
void CListUI::LineDown() { ScrollRows(1); }

void CListUI::ScrollRows(int count) {
    const RowStops stops = StopsOf(MeasureRows(), ViewHeight());
    const int to = static_cast<int>(stops.At(m_nScrollPos)) + count;
    // Negative rows are raised to 0 before the cast, which would otherwise turn them into a huge
    // index; Top limits the other end.
    CVerticalLayoutUI::SetScrollPos(SIZE{0, stops.Top(static_cast<size_t>(std::max(0, to)))});
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
    if (!m_bVScrollEnabled || m_nScrollRange <= 0) return;
    // The base has placed the rows by now. When they overflow they are laid out once more in a
    // width reduced by the scroll bar, at the same scroll position.
    RECT rows = InnerRect();
    rows.right = std::max(rows.left, rows.right - GetScrollBarRoom());
    dui::LayOutLine(m_items, rows, true, GetChildPadding(), m_iChildAlign, m_iChildVAlign, m_nScrollPos);
}

void CListUI::SetContentHeight(int cyContent) {
    // The pixel range stops short of the last row's top, so the row at the top is taken first.
    const int pos = m_nScrollPos;
    CVerticalLayoutUI::SetContentHeight(cyContent);
    if (!m_bVScrollEnabled) return;
    const RowStops stops = StopsOf(MeasureRows(), ViewHeight());
    // Rows 200 high in a view of 100 overflow by 100, but with rows of 40 the last stop is 120.
    // The range has to reach it, or the final row could not be shown whole.
    m_nScrollRange = stops.Top(stops.last);
    m_nScrollPos = stops.Top(stops.At(pos));
}

RECT CListUI::GetChildArea() const {
    RECT area = InnerRect();
    // The rows as laid out: the first one below the top that would be cut ends what is shown.
    for (CControlUI* row : m_items) {
        if (!row->IsVisible() || row->IsFloat()) continue;
        const RECT rc = row->GetPos();
        // Only a row starting below the top ends the area. One that starts at the top and is
        // taller than the view stays visible, cut at the bottom, instead of leaving the list
        // blank.
        if (rc.top > area.top && rc.top < area.bottom && rc.bottom > area.bottom) {
            area.bottom = rc.top;
            break;
        }
    }
    return area;
}

dui::Line CListUI::MeasureRows() const {
    // Measured afresh on each call, so no stored row positions can go stale when rows change.
    return dui::MeasureLine(m_items, InnerRect(), true, GetChildPadding(), m_iChildVAlign);
}

int CListUI::ViewHeight() const {
    const RECT inner = InnerRect();
    return inner.bottom - inner.top;
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScrollEnabled && m_nScrollRange > 0) {
        // Rolling away from the user scrolls up; a fine wheel's part of a notch moves a notch.
        const int delta = GET_WHEEL_DELTA_WPARAM(event.wParam);
        // With WHEEL_DELTA at 120, a delta of 120 moves three rows up and -240 six rows down; 30
        // divides to 0 and is raised to one notch.
        if (delta != 0) ScrollRows((delta > 0 ? -kRowsPerNotch : kRowsPerNotch) * std::max(1, std::abs(delta) / WHEEL_DELTA));
        return;
    }
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
        if (event.chKey == VK_UP && m_owner.cur > 0) {
            SelectItem(m_owner.cur - 1, true);
            return;
        }
        // With nothing selected cur is -1, so Down picks row 0. At either end the key falls
        // through to the base.
        if (event.chKey == VK_DOWN && m_owner.cur + 1 < GetCount()) {
            SelectItem(m_owner.cur + 1, true);
            return;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"emptytext") {
        m_sEmptyText = pstrValue;
        Invalidate();
    } else if (name == L"emptytextcolor") {
        m_dwEmptyTextColor = dui::ParseColor(pstrValue);
        // Names are tried in order: the list's own, then the row settings in m_owner, and what
        // neither knows goes to the base.
        Invalidate();
    } else if (!m_owner.SetAttribute(name, pstrValue)) {
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

CDuiString CListUI::GetEmptyText() const {
    if (m_sEmptyText.IsEmpty()) return CDuiString();
    // Hidden rows do not count, so a list whose rows are all filtered out shows the text too.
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
