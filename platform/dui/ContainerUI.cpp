/*
 * Keeps child controls in one ordered list and lays them out, paints them, searches them and
 * scrolls them, passing visibility and the manager down to them. SetPos places the children
 * shifted up by the scroll position, then hands the tallest extent to SetContentHeight, which
 * derives the scroll range. The wheel, SetScrollPos and the scroll bar work with that range, so
 * scrolling has no effect until a layout has found content taller than the view. Changes to the
 * list, the insets or the scroll position move no child themselves: they ask for a new layout
 * through NeedUpdate.
 */
#include "platform/dui/ContainerUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"

using dui::EqualsNoCase;

namespace {
// The step of one wheel event or LineUp/LineDown, in unscaled pixels.
constexpr int kLineScroll = 8;
// The scroll bar's thumb, in unscaled pixels: its width, its space from the edge, its least height.
constexpr int kScrollBarWidth = 6;
constexpr int kScrollBarMargin = 2;
constexpr int kScrollThumbMin = 16;
}

// Children are deleted directly here, not through DestroyChild. With auto-destroy off they outlive
// the container and belong to whoever added them.
CContainerUI::~CContainerUI() {
    if (m_bAutoDestroy) {
        for (CControlUI* item : m_items) delete item;
    }
    m_items.clear();
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

// The result is a void pointer, so each branch casts to the exact type asked for: the IContainerUI
// base may lie at another address than the object itself.
void* CContainerUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, L"IContainer")) return static_cast<IContainerUI*>(this);
    if (EqualsNoCase(pstrName, L"Container")) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Any index outside the list gives null, which RemoveAt relies on as its range check.
CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(iIndex)];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    const auto it = std::find(m_items.begin(), m_items.end(), pControl);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// The new index is the control's final position, counted after it was taken out: moving A to 2 in
// A B C D gives B C A D. The index equal to the count is refused, unlike in AddAt.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    const int from = GetItemIndex(pControl);
    if (from < 0 || iNewIndex < 0 || iNewIndex >= GetCount()) return false;
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + iNewIndex, pControl);
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

// An index equal to the count appends. A refused control is left untouched and stays with the
// caller.
bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl || iIndex < 0 || iIndex > GetCount()) return false;
    m_items.insert(m_items.begin() + iIndex, pControl);
    pControl->SetManager(m_pManager, this, false);
    if (m_pManager) m_pManager->InitControls(pControl, this);
    // A control added to a hidden container is hidden with it at once, rather than at the next
    // visibility change.
    pControl->SetInternVisible(IsVisible());
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

// With bDoNotDestroy, or with auto-destroy off, the removed control stays alive and the caller has
// to look after it.
bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* item = GetItemAt(iIndex);
    if (!item) return false;
    m_items.erase(m_items.begin() + iIndex);
    if (!bDoNotDestroy && m_bAutoDestroy) DestroyChild(item);
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // The list is emptied before any child is destroyed, so code run by a child's destructor finds
    // no half-deleted siblings in the container.
    items.swap(m_items);
    if (m_bAutoDestroy) {
        for (CControlUI* item : items) DestroyChild(item);
    }
    m_nScrollPos = 0;
    NeedUpdate();
}

// Under a manager the deletion is left to its delayed cleanup, since the control may be the one
// whose event is still being handled.
void CContainerUI::DestroyChild(CControlUI* pControl) {
    if (m_pManager) {
        m_pManager->AddDelayedCleanup(pControl);
    } else {
        delete pControl;
    }
}

// Lengths are stored unscaled and scaled on each read, so a change of scale needs no stored value
// rewritten.
RECT CContainerUI::GetInset() const { return ScaleRect(m_rcInset); }

void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = rcInset;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return Scale(m_iChildPadding); }

void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = iPadding;
    NeedUpdate();
}

void CContainerUI::SetChildAlign(UINT iAlign) {
    m_iChildAlign = iAlign;
    NeedUpdate();
}

void CContainerUI::SetChildVAlign(UINT iVAlign) {
    m_iChildVAlign = iVAlign;
    NeedUpdate();
}

void CContainerUI::EnableScrollBar(bool bEnableVertical) {
    m_bVScrollEnabled = bEnableVertical;
    // The layout subtracts the scroll position even when scrolling is off, so a leftover position
    // would keep the children shifted.
    if (!bEnableVertical) m_nScrollPos = 0;
    NeedUpdate();
}

// The position is clamped to the range of the last layout, so callers such as LineUp may overshoot
// either end. An unchanged position asks for no new layout.
void CContainerUI::SetScrollPos(SIZE szPos) {
    const int pos = std::clamp(static_cast<int>(szPos.cy), 0, m_nScrollRange);
    if (pos == m_nScrollPos) return;
    m_nScrollPos = pos;
    NeedUpdate();
}

void CContainerUI::LineUp() { SetScrollPos(SIZE{0, m_nScrollPos - Scale(kLineScroll)}); }
void CContainerUI::LineDown() { SetScrollPos(SIZE{0, m_nScrollPos + Scale(kLineScroll)}); }
void CContainerUI::HomeUp() { SetScrollPos(SIZE{0, 0}); }
void CContainerUI::EndDown() { SetScrollPos(SIZE{0, m_nScrollRange}); }

void CContainerUI::SetContentHeight(int cyContent) {
    m_nContentHeight = cyContent;
    const RECT inner = InnerRect();
    // The range is the part of the content that does not fit: content of 300 in an inner height of
    // 200 gives 100, and a position of 150 is then pulled back to 100.
    m_nScrollRange = m_bVScrollEnabled ? std::max(0, cyContent - static_cast<int>(inner.bottom - inner.top)) : 0;
    m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nScrollRange);
}

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    // Children get IsVisible() and not bVisible, so they follow the container's resulting state
    // when something above it is hidden.
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnable) { CControlUI::SetEnabled(bEnable); }

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    for (CControlUI* item : m_items) item->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

RECT CContainerUI::InnerRect() const {
    const RECT inset = GetInset();
    return RECT{m_rcItem.left + inset.left, m_rcItem.top + inset.top, m_rcItem.right - inset.right,
                m_rcItem.bottom - inset.bottom};
}

// Floating controls are placed from the container's outer edges, ignoring inset and scroll
// position, so they stay put while the rest scrolls. In a container from 10 to 210 across, an x of
// 150 without a width gives 160 to 210. The std::max keeps the rectangle from turning inside out
// when the offset lies beyond the edge.
void CContainerUI::SetFloatPos(CControlUI* pControl) {
    const SIZE xy = pControl->GetFixedXY();
    const int cx = pControl->GetFixedWidth();
    const int cy = pControl->GetFixedHeight();
    // A floating control without a width or height reaches the container's right or bottom edge.
    const LONG left = m_rcItem.left + xy.cx;
    const LONG top = m_rcItem.top + xy.cy;
    pControl->SetPos(RECT{left, top, cx > 0 ? left + cx : std::max(left, m_rcItem.right),
                          cy > 0 ? top + cy : std::max(top, m_rcItem.bottom)},
                     false);
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The base call comes first because InnerRect reads the rectangle it stores.
    CControlUI::SetPos(rc, bNeedInvalidate);
    const RECT inner = InnerRect();
    int cyContent = 0;
    for (CControlUI* item : m_items) {
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            SetFloatPos(item);
            continue;
        }
        const RECT padding = item->GetPadding();
        const SIZE available{inner.right - inner.left - padding.left - padding.right,
                             inner.bottom - inner.top - padding.top - padding.bottom};
        SIZE sz = item->EstimateSize(available);
        // An estimate of zero or less means the child has no size of its own and fills the space
        // left by its padding.
        if (sz.cx <= 0) sz.cx = available.cx;
        if (sz.cy <= 0) sz.cy = available.cy;
        // std::clamp needs its lower bound not above its upper one, so the upper bound is raised
        // to the minimum: a minimum of 50 with a maximum of 30 gives 50.
        sz.cx = std::clamp(static_cast<int>(sz.cx), item->GetMinWidth(), std::max(item->GetMinWidth(), item->GetMaxWidth()));
        sz.cy = std::clamp(static_cast<int>(sz.cy), item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
        const int left = inner.left + padding.left;
        // Every child starts at the same top and may cover earlier ones. The content height is
        // therefore the tallest child with its padding, not a sum.
        const int top = inner.top + padding.top - m_nScrollPos;
        item->SetPos(RECT{left, top, left + sz.cx, top + sz.cy}, false);
        cyContent = std::max(cyContent, static_cast<int>(padding.top + sz.cy + padding.bottom));
    }
    SetContentHeight(cyContent);
}

void CContainerUI::DoEvent(TEventUI& event) {
    // With the mouse disabled, mouse events go to the parent as if the container were not there;
    // without a parent they are dropped.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScrollEnabled && m_nScrollRange > 0) {
        // wParam's high word is the wheel delta: positive rolls away from the user, upwards.
        const auto delta = static_cast<int16_t>((event.wParam >> 16) & 0xFFFF);
        // Only the sign counts, so a large delta still moves one step. The signed cast matters:
        // 0xFF88 is -120, but unsigned it would be positive and scroll up.
        if (delta > 0) {
            LineUp();
        } else {
            LineDown();
        }
        // The wheel is used up even at either end of the range, so an outer container does not
        // start scrolling there.
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"inset") {
        SetInset(dui::ParseRect(pstrValue));
    } else if (name == L"childpadding") {
        SetChildPadding(dui::ParseLength(pstrValue));
    } else if (name == L"childalign") {
        SetChildAlign(EqualsNoCase(pstrValue, L"center") ? DT_CENTER
                      : EqualsNoCase(pstrValue, L"right") ? DT_RIGHT
                                                          : DT_LEFT);
    } else if (name == L"childvalign") {
        SetChildVAlign(EqualsNoCase(pstrValue, L"vcenter") ? DT_VCENTER
                       : EqualsNoCase(pstrValue, L"bottom") ? DT_BOTTOM
                                                            : DT_TOP);
    } else if (name == L"mousechild") {
        SetMouseChildEnabled(dui::ParseBool(pstrValue));
    } else if (name == L"vscrollbar") {
        EnableScrollBar(dui::ParseBool(pstrValue));
    } else if (name == L"scrollthumbcolor") {
        m_dwScrollThumbColor = dui::ParseColor(pstrValue);
        Invalidate();
    } else if (name == L"scrolltrackcolor") {
        m_dwScrollTrackColor = dui::ParseColor(pstrValue);
        Invalidate();
    } else if (name == L"autodestroy") {
        SetAutoDestroy(dui::ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

// False means painting has to stop, and callers pass it upwards; a container outside the paint
// area returns true so that its siblings are still painted.
bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp;
    if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
    const RECT area = GetChildArea();
    RECT clip;
    bool go = true;
    if (IntersectRect(&clip, &rcTemp, &area)) {
        hDC->PushClip(clip);
        for (CControlUI* item : m_items) {
            if (!item->IsVisible()) continue;
            if (item == pStopControl || (m_pManager && m_pManager->PaintGivesWay())) {
                go = false;
                // Leaves the loop rather than the method, so that the PopClip below still matches
                // the PushClip.
                break;
            }
            if (!IntersectRect(&rcTemp, &clip, &item->GetPos())) continue;
            if (!item->DoPaint(hDC, clip, pStopControl)) {
                go = false;
                break;
            }
        }
        hDC->PopClip();
    }
    // Painted last to lie above the children, and left out when painting was stopped before them
    // all were done.
    if (go) PaintScrollBar(hDC, rcPaint);
    return go;
}

void CContainerUI::PaintScrollBar(HDC hDC, const RECT& rcPaint) {
    if (!m_bVScrollEnabled || m_nScrollRange <= 0) return;
    const RECT inner = InnerRect();
    const int view = inner.bottom - inner.top;
    if (view <= 0) return;
    // Keeping the content above the view makes the divisor positive and the proportional thumb
    // shorter than the track.
    const int content = std::max(view + 1, m_nContentHeight);
    const int width = Scale(kScrollBarWidth);
    const int right = inner.right - Scale(kScrollBarMargin);
    const RECT track{right - width, inner.top, right, inner.bottom};
    RECT visible;
    if (!IntersectRect(&visible, &track, &rcPaint)) return;
    hDC->PushClip(visible);
    if (m_dwScrollTrackColor != 0) hDC->FillRoundRect(track, width, width, GetAdjustColor(m_dwScrollTrackColor));
    if (m_dwScrollThumbColor != 0) {
        // The thumb's share of the track is the view's share of the content. A view of 200 over
        // content of 400 gives a thumb of 100; at position 100 of a range of 200 its top is 50
        // below the track's. The outer std::min keeps the least height from exceeding a very low
        // view.
        const int height = std::min(view, std::max(Scale(kScrollThumbMin), view * view / content));
        const int top = inner.top + m_nScrollPos * (view - height) / m_nScrollRange;
        hDC->FillRoundRect(RECT{track.left, top, track.right, top + height}, width, width,
                           GetAdjustColor(m_dwScrollThumbColor));
    }
    hDC->PopClip();
}

// The bar's width with its margin on both sides, 10 unscaled pixels.
int CContainerUI::GetScrollBarRoom() const { return Scale(kScrollBarWidth + 2 * kScrollBarMargin); }

// A hidden or disabled container ends the search for its whole subtree when the flags ask for
// visible or enabled controls.
CControlUI* CContainerUI::FindControl(const FindControlProc& proc, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_ME_FIRST)) {
        if (CControlUI* found = CControlUI::FindControl(proc, uFlags)) return found;
    }
    const bool hitTest = (uFlags & UIFIND_HITTEST) != 0;
    // With mouse children disabled a hit test skips the children, so the container itself answers
    // for the area they cover.
    if (!hitTest || m_bMouseChildEnabled) {
        const auto visit = [&](CControlUI* item) { return item->FindControl(proc, uFlags); };
        if (uFlags & UIFIND_TOP_FIRST) {
            // Later children are painted over earlier ones, so the topmost is found from the end
            // of the list.
            for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
                if (CControlUI* found = visit(*it)) return found;
            }
        } else {
            for (CControlUI* item : m_items) {
                if (CControlUI* found = visit(item)) return found;
            }
        }
    }
    // The container was already asked before its children and did not match.
    if (uFlags & UIFIND_ME_FIRST) return nullptr;
    return CControlUI::FindControl(proc, uFlags);
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
    const CDuiString name(pstrSubControlName);
    return FindControl([&name](CControlUI* c) { return c->GetName() == name ? c : nullptr; }, UIFIND_ALL);
}
