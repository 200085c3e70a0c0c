#include "platform/dui/EditUI.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/KeyState.h"
#include "platform/win/Messages.h"

using dui::EqualsNoCase;

CEditUI::CEditUI() { m_bResourceText = false; }

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }

void* CEditUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, L"Edit")) return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR | (m_bWantReturn ? UIFLAG_WANTRETURN : 0) : 0;
}

void CEditUI::SetMaxChar(UINT uMax) { m_uMaxChar = uMax; }

void CEditUI::SetNumberOnly(bool bNumberOnly) { m_bNumberOnly = bNumberOnly; }

void CEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    Invalidate();
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
    m_bPasswordMode = bPasswordMode;
    Invalidate();
}

void CEditUI::SetTipValue(LPCTSTR pStrTipValue) {
    m_sTipValue = pStrTipValue;
    Invalidate();
}

CDuiString CEditUI::GetTipValue() const { return CResourceManager::GetInstance()->GetText(m_sTipValue); }

CDuiString CEditUI::Typed(const CDuiString& text, wchar_t ch) const {
    if (ch == L'\b') return text.Left(text.GetLength() - 1);
    if (ch < L' ') return text;
    if (m_bNumberOnly && !std::iswdigit(static_cast<wint_t>(ch))) return text;
    if (static_cast<UINT>(text.GetLength()) >= m_uMaxChar) return text;
    CDuiString typed = text + CDuiString(ch);
    if (m_textLimit && !m_textLimit(typed)) return text;
    if (m_bNumberOnly && m_iMaxValue > 0 && dui::ParseInt(typed) > m_iMaxValue) typed.Format(L"%d", m_iMaxValue);
    return typed;
}

CDuiString CEditUI::Edited(wchar_t ch) const {
    constexpr wchar_t kCut = 0x18, kPaste = 0x16;
    if (ch == kCut) {
        if (m_bPasswordMode) return m_sText;
        dui::SetClipboardText(m_sText);
        return CDuiString();
    }
    // A selected text goes for what is typed or pasted in its place; a refused key keeps it.
    const CDuiString base = m_bAllSelected ? CDuiString() : m_sText;
    if (ch == L'\b') return base == m_sText ? Typed(m_sText, ch) : base;
    if (ch != kPaste) {
        const CDuiString typed = Typed(base, ch);
        return typed == base ? m_sText : typed;
    }
    CDuiString text = base;
    const CDuiString clipboard = dui::GetClipboardText();
    for (wchar_t pasted : clipboard.str()) {
        // A line break ends what a one-line box takes.
        if (pasted == L'\r' || pasted == L'\n') break;
        text = Typed(text, pasted == L'\t' ? L' ' : pasted);
    }
    return text == base ? m_sText : text;
}

void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        SelectAll(false);
        if (IsEnabled()) SetFocus();
        return;
    case UIEVENT_DBLCLICK:
        if (!IsEnabled()) return;
        SetFocus();
        SetSelAll();
        return;
    case UIEVENT_KILLFOCUS:
        SelectAll(false);
        break;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        return;
    case UIEVENT_KEYDOWN:
        if (event.chKey == VK_RETURN) {
            if (!m_pManager) return;
            m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
            if (!m_bWantReturn && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
            return;
        }
        if (event.chKey == VK_TAB && !m_bWantTab) {
            FocusNextEdit((GetKeyState(VK_SHIFT) & 0x8000) == 0);
            return;
        }
        break;
    case UIEVENT_CHAR: {
        constexpr wchar_t kCopy = 0x03, kSelectAll = 0x01;
        if (event.chKey == kSelectAll) {
            SetSelAll();
            return;
        }
        if (event.chKey == kCopy) {
            if (!m_bPasswordMode && !m_sText.IsEmpty()) dui::SetClipboardText(m_sText);
            return;
        }
        if (m_bReadOnly || !IsEnabled() || event.chKey == L'\r') return;
        const CDuiString typed = Edited(event.chKey);
        if (typed == m_sText) return;
        SetText(typed);
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
        return;
    }
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

namespace {

bool Shown(CControlUI* control) {
    for (; control != nullptr; control = control->GetParent())
        if (!control->IsVisible()) return false;
    return true;
}

// The page of the nearest tab layout holding the control, else the window's root.
CControlUI* PanelOf(CControlUI* control) {
    CControlUI* panel = control;
    for (CControlUI* parent = control->GetParent(); parent != nullptr; panel = parent, parent = parent->GetParent())
        if (parent->GetInterface(L"TabLayout")) return panel;
    return panel;
}

}  // namespace

void CEditUI::FocusNextEdit(bool forward) {
    if (!m_pManager) return;
    std::vector<CEditUI*> edits;
    PanelOf(this)->FindControl(
        [&](CControlUI* control) -> CControlUI* {
            auto* edit = static_cast<CEditUI*>(control->GetInterface(L"Edit"));
            if (edit == this || (edit && edit->IsEnabled() && !edit->IsReadOnly() && Shown(edit))) edits.push_back(edit);
            return nullptr;
        },
        UIFIND_ALL | UIFIND_ME_FIRST);
    const auto self = std::find(edits.begin(), edits.end(), this);
    if (edits.size() < 2 || self == edits.end()) return;
    const size_t at = static_cast<size_t>(self - edits.begin());
    CEditUI* next = edits[(at + (forward ? 1 : edits.size() - 1)) % edits.size()];
    next->SetFocus();
    next->SetSelAll();
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"maxchar") {
        SetMaxChar(static_cast<UINT>(dui::ParseInt(pstrValue)));
    } else if (name == L"numberonly") {
        SetNumberOnly(dui::ParseBool(pstrValue));
    } else if (name == L"maxvalue") {
        SetMaxValue(dui::ParseInt(pstrValue));
    } else if (name == L"readonly") {
        SetReadOnly(dui::ParseBool(pstrValue));
    } else if (name == L"wantreturn") {
        SetWantReturn(dui::ParseBool(pstrValue));
    } else if (name == L"wanttab") {
        SetWantTab(dui::ParseBool(pstrValue));
    } else if (name == L"password") {
        SetPasswordMode(dui::ParseBool(pstrValue));
    } else if (name == L"tipvalue") {
        SetTipValue(pstrValue);
    } else if (name == L"tipvaluecolor") {
        SetTipValueColor(dui::ParseColor(pstrValue));
    } else if (name == L"selectedbkcolor") {
        SetSelectedBkColor(dui::ParseColor(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CEditUI::SetText(LPCTSTR pstrText) {
    // A text set from outside is not the one the user selected.
    if (CDuiString(pstrText) != m_sText) m_bAllSelected = false;
    CLabelUI::SetText(pstrText);
}

void CEditUI::SelectAll(bool bSelected) {
    if (m_bAllSelected == bSelected) return;
    m_bAllSelected = bSelected;
    Invalidate();
}

void CEditUI::PaintText(HDC hDC) {
    if (m_bAllSelected && m_dwSelectedBkColor != 0 && hDC) {
        // The selection's mark: behind the text, as wide as it, within the text padding.
        const RECT pad = GetTextPadding();
        const CDuiString shown =
            m_bPasswordMode ? CDuiString(std::wstring(static_cast<size_t>(m_sText.GetLength()), L'*')) : m_sText;
        const SIZE extent = CRenderEngine::GetTextSize(hDC, m_pManager, shown, m_iFont);
        const int left = m_rcItem.left + pad.left;
        const int width = std::min(static_cast<int>(extent.cx), static_cast<int>(m_rcItem.right - pad.right - left));
        const int middle = (m_rcItem.top + pad.top + m_rcItem.bottom - pad.bottom) / 2;
        const int height = std::min(static_cast<int>(extent.cy), static_cast<int>(m_rcItem.bottom - m_rcItem.top));
        RECT mark{left, middle - height / 2, left + width, middle - height / 2 + height};
        RECT visible;
        if (IntersectRect(&visible, &mark, &m_rcPaint)) {
            CRenderEngine::DrawColor(hDC, visible, GetAdjustColor(m_dwSelectedBkColor));
        }
    }
    if (m_sText.IsEmpty()) {
        if (m_sTipValue.IsEmpty()) return;
        const CDuiString saved = m_sText;
        m_sText = GetTipValue();
        DrawLabelText(hDC, GetAdjustColor(m_dwTipValueColor));
        m_sText = saved;
        return;
    }
    if (m_bPasswordMode) {
        const CDuiString saved = m_sText;
        m_sText = CDuiString(std::wstring(static_cast<size_t>(saved.GetLength()), L'*'));
        CLabelUI::PaintText(hDC);
        m_sText = saved;
        return;
    }
    CLabelUI::PaintText(hDC);
}
