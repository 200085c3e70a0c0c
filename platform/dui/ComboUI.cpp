/*
 * Implements a drop-down list whose rows are the combo's child controls but are shown in a
 * separate CComboWnd. m_owner holds the selection as a row index, and the methods that add, move
 * or remove rows tell it so that the index follows the rows. m_bDropped says the list is logically
 * open, while m_pWindow points to its window; the two can briefly differ while "dropdown" is being
 * sent. Mouse and keys arrive in DoEvent and either open or close the list, move the choice in the
 * open window or change the selection directly.
 */
#include "platform/dui/ComboUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/ComboWnd.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

CComboUI::CComboUI() : m_owner(*this, *this) {}

CComboUI::~CComboUI() {
    if (!m_pWindow) return;
    CComboWnd* window = m_pWindow;
    // Cleared before the window is told anything, so code reached from Detach or DestroyWindow
    // finds no drop-down on a combo that is being destroyed.
    m_pWindow = nullptr;
    window->Detach();
    // Gone with the combo, not after the message being handled: nothing may outlive the combo.
    ::DestroyWindow(window->GetHWND());
}

LPCTSTR CComboUI::GetClass() const { return L"ComboUI"; }

void* CComboUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"Combo")) return static_cast<CComboUI*>(this);
    // IListOwnerUI is another base class and may sit at a different address within the object. The
    // cast has to be made before the pointer becomes void*, or the caller would read the wrong
    // part.
    if (dui::EqualsNoCase(pstrName, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const {
    // Enter and Escape are claimed only while the list is open. Closed, the combo leaves them to
    // other uses in its window.
    return UIFLAG_TABSTOP | (m_bDropped ? UIFLAG_WANTRETURN | UIFLAG_WANTESCAPE : 0);
}

CDuiString CComboUI::GetText() const {
    CControlUI* row = GetItemAt(m_owner.cur);
    return row ? row->GetText() : CDuiString();
}

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    // The owner hears of the row only once the container has taken it; a refused insert must not
    // shift the selection.
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    m_owner.RowInserted(iIndex);
    return true;
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    // The selected row is remembered by pointer because the move shifts indices. With rows A, B, C
    // and B selected, moving A to the end makes the index go from 1 to 0 while B stays selected.
    CControlUI* selected = GetItemAt(m_owner.cur);
    if (!CContainerUI::SetItemIndex(pControl, iNewIndex)) return false;
    m_owner.cur = GetItemIndex(selected);
    m_owner.Reindex();
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int index = GetItemIndex(pControl);
    // An unknown control gives a negative index and is refused here, before RemoveAt sees it.
    return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    m_owner.RowRemoved(iIndex);
    Invalidate();
    return true;
}

void CComboUI::RemoveAll() {
    // The owner is told before the container lets go of the rows, the opposite order to RemoveAt.
    m_owner.AllRemoved();
    CContainerUI::RemoveAll();
}

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (!m_owner.Select(iIndex, false, bTriggerEvent)) return false;
    if (bTakeFocus) SetFocus();
    Invalidate();
    return true;
}

// A combo has one selection, so the multiple form simply replaces it.
bool CComboUI::SelectMultiItem(int iIndex, bool bTakeFocus) { return SelectItem(iIndex, bTakeFocus); }

bool CComboUI::UnSelectItem(int iIndex, bool bOthers) {
    if (!m_owner.UnSelect(iIndex, bOthers)) return false;
    Invalidate();
    return true;
}

bool CComboUI::Activate() {
    if (!CContainerUI::Activate()) return false;
    if (m_bDropped) return true;
    // Set before the notification, so a handler that calls Activate again returns at the check
    // above and one that calls CloseDropDown has something to close.
    m_bDropped = true;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
    // "dropdown" may have changed the rows, or closed the drop-down again.
    if (m_bDropped && !m_pWindow) m_pWindow = CComboWnd::Open(*this);
    Invalidate();
    return true;
}

void CComboUI::CloseDropDown() {
    if (!m_bDropped) return;
    // Both the flag and m_pWindow are reset before Detach, so a nested call to close returns at
    // once.
    m_bDropped = false;
    if (CComboWnd* window = m_pWindow) {
        m_pWindow = nullptr;
        window->Detach();
    }
    Invalidate();
}

void CComboUI::DropDownDestroyed() {
    // The window has already gone, so it is only forgotten: calling Detach as CloseDropDown does
    // would touch a dead object.
    m_pWindow = nullptr;
    m_bDropped = false;
    Invalidate();
}

RECT CComboUI::GetTextPadding() const { return ScaleRect(m_rcTextPadding); }

void CComboUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

void CComboUI::SetArrowColor(DWORD dwColor) {
    m_dwArrowColor = dwColor;
    Invalidate();
}

void CComboUI::SetHotBorderColor(DWORD dwColor) {
    m_dwHotBorderColor = dwColor;
    Invalidate();
}

// The rows live in the drop-down, not over the combo itself.
void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CComboUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        // Mouse events a combo does not accept go to its parent, and without one they are dropped.
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_KILLFOCUS:
        // An open list does not outlive the focus. The event then still goes on to the container.
        CloseDropDown();
        break;
    // A second press soon after the first comes as a double click: it opens or closes as well.
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
            if (m_bDropped) {
                CloseDropDown();
            } else {
                Activate();
            }
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        }
        return;
    case UIEVENT_BUTTONUP:
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        return;
    case UIEVENT_KEYDOWN:
        if (IsEnabled() && OnKey(event.chKey)) return;
        break;
    case UIEVENT_SCROLLWHEEL: {
        // The wheel distance is the signed high word of wParam: 0xFF88 reads as -120. A positive
        // distance moves to the previous row, any other to the next, and a step past either end is
        // ignored.
        const auto delta = static_cast<int16_t>((event.wParam >> 16) & 0xFFFF);
        const int next = m_owner.cur + (delta > 0 ? -1 : 1);
        if (next >= 0 && next < GetCount()) SelectItem(next);
        return;
    }
    case UIEVENT_MOUSEENTER:
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

namespace {

// How far a key moves the selection; 0 for a key that moves none.
int StepOf(wchar_t key, int rows) {
    switch (key) {
    case VK_UP: return -1;
    case VK_DOWN: return 1;
    case VK_PRIOR: return -CComboUI::kPageRows;
    case VK_NEXT: return CComboUI::kPageRows;
    // Home and End ask for as many steps as there are rows, which is enough from anywhere;
    // ShownRowFrom stops at the last usable row it meets.
    case VK_HOME: return -rows;
    case VK_END: return rows;
    default: return 0;
    }
}

}  // namespace

// Returns true when the key has been used up; on false DoEvent passes it to the container. With
// the window open, movement keys change only the choice shown there, and Enter takes it. Otherwise
// they change the selection itself.
bool CComboUI::OnKey(wchar_t key) {
    const int step = StepOf(key, GetCount());
    if (m_bDropped) {
        if (key == VK_ESCAPE) {
            CloseDropDown();
            return true;
        }
        if (key == VK_RETURN) {
            if (m_pWindow) {
                m_pWindow->TakeChoice();
            } else {
                CloseDropDown();
            }
            return true;
        }
        if (step != 0 && m_pWindow) {
            m_pWindow->MoveChoice(step);
            return true;
        }
    }
    if (step == 0) return false;
    const int next = ShownRowFrom(m_owner.cur, step);
    // When no usable row lies that way, the key is still consumed but the row is not selected a
    // second time.
    if (next != m_owner.cur) SelectItem(next);
    return true;
}

// Counts only rows that are visible and enabled, and returns the last one reached if they run out.
// From row 1 with step 2 and row 2 disabled, it skips 2, counts 3 and ends on 4. From -1, no
// selection, a step of 1 finds the first usable row.
int CComboUI::ShownRowFrom(int from, int step) const {
    const int direction = step > 0 ? 1 : -1;
    int found = from;
    int left = step * direction;
    for (int i = from + direction; left > 0 && i >= 0 && i < GetCount(); i += direction) {
        CControlUI* row = GetItemAt(i);
        if (!row->IsVisible() || !row->IsEnabled()) continue;
        found = i;
        --left;
    }
    return found;
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    // The list owner looks at the attribute first, so a name it accepts never reaches the combo's
    // own or the container's handling.
    if (m_owner.SetAttribute(name, pstrValue)) return;
    if (name == L"normalimage") {
        SetNormalImage(pstrValue);
    } else if (name == L"hotimage") {
        SetHotImage(pstrValue);
    } else if (name == L"pushedimage") {
        SetPushedImage(pstrValue);
    } else if (name == L"disabledimage") {
        SetDisabledImage(pstrValue);
    } else if (name == L"textpadding") {
        SetTextPadding(dui::ParseRect(pstrValue));
    } else if (name == L"arrowcolor") {
        SetArrowColor(dui::ParseColor(pstrValue));
    } else if (name == L"hotbordercolor") {
        SetHotBorderColor(dui::ParseColor(pstrValue));
    } else if (name == L"tipvalue") {
        SetTipValue(pstrValue);
    } else if (name == L"tipvaluecolor") {
        m_dwTipValueColor = dui::ParseColor(pstrValue);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    // Steps past the container's painting on purpose: the rows are children, but they belong to
    // the drop-down and must not be drawn over the combo.
    return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintStatusImage(HDC hDC) {
    const CDuiString* image = &m_sNormalImage;
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty()) {
        image = &m_sDisabledImage;
    } else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty()) {
        image = &m_sPushedImage;
    } else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) {
        image = &m_sHotImage;
    }
    // A state image replaces the chevron, so a skin that sets one has to include its own arrow.
    if (!image->IsEmpty()) {
        DrawImage(hDC, *image);
        return;
    }
    PaintChevron(hDC);
}

// A "v" of two strokes, centred in the combo's right end, pointing up while the list is open.
void CComboUI::PaintChevron(HDC hDC) {
    if (m_dwArrowColor == 0 || !hDC) return;
    const int half = Scale(4);
    const int rise = Scale(2);
    const int cx = m_rcItem.right - Scale(14);
    const int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
    // y grows downwards, so a closed combo has its tip below the ends and an open one above them.
    const int tip = m_bDropped ? cy - rise : cy + rise;
    const int ends = m_bDropped ? cy + rise : cy - rise;
    const DWORD color = GetAdjustColor(IsEnabled() ? m_dwArrowColor : m_owner.info.dwDisabledTextColor);
    const int stroke = std::max(1, Scale(2));
    hDC->PushClip(m_rcPaint);
    hDC->DrawLine(POINT{cx - half, ends}, POINT{cx, tip}, stroke, color);
    hDC->DrawLine(POINT{cx, tip}, POINT{cx + half, ends}, stroke, color);
    hDC->PopClip();
}

void CComboUI::PaintBorder(HDC hDC) {
    DWORD color = m_dwBorderColor;
    if (IsFocused() && m_dwFocusBorderColor != 0) {
        color = m_dwFocusBorderColor;
    } else if (((m_uButtonState & UISTATE_HOT) != 0 || m_bDropped) && m_dwHotBorderColor != 0) {
        color = m_dwHotBorderColor;
    }
    PaintFrame(hDC, color, GetBorderSize());
}

void CComboUI::SetTipValue(LPCTSTR pStrTipValue) {
    m_sTipValue = pStrTipValue;
    Invalidate();
}

// The stored string is kept as set and looked up at each read, so the result follows the resource
// manager's current texts.
CDuiString CComboUI::GetTipValue() const { return CResourceManager::GetInstance()->GetText(m_sTipValue); }

void CComboUI::PaintText(HDC hDC) {
    // The hint depends on there being no selected row, not on empty text: a selected row with
    // empty text draws nothing.
    const bool tip = GetItemAt(m_owner.cur) == nullptr;
    const CDuiString text = tip ? GetTipValue() : GetText();
    if (text.IsEmpty()) return;
    const RECT pad = GetTextPadding();
    const RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
                  m_rcItem.bottom - pad.bottom};
    const DWORD color = tip                ? m_dwTipValueColor
                        : IsEnabled()      ? m_owner.info.dwTextColor
                                           : m_owner.info.dwDisabledTextColor;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, GetAdjustColor(color), m_owner.info.nFont,
                            m_owner.info.uTextStyle);
}
