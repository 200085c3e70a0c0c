/*
 * Turns key and mouse events into edits of one line of text and draws it with its selection and
 * caret. The state shared throughout is m_sText with two indexes into it, m_nAnchor and m_nCaret,
 * which SetSel keeps within the text. A typed character goes from DoEvent to Edited, which works
 * out a new text and caret through TypeAt without changing the edit; DoEvent then stores both and
 * sends the change message. Clicks and painting both measure through TextX, so the caret is drawn
 * at the boundary a click finds.
 */
#include "platform/dui/EditUI.h"

#include <algorithm>
#include <cwctype>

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
    // The cast fixes which base address the void* holds, so the receiver must cast it back to
    // CEditUI*.
    if (EqualsNoCase(pstrName, L"Edit")) return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const {
    // A disabled edit reports no flags at all; a read-only one loses just the tab stop.
    if (!IsEnabled()) return 0;
    return (m_bReadOnly ? 0 : UIFLAG_TABSTOP) | UIFLAG_SETCURSOR | (m_bWantReturn ? UIFLAG_WANTRETURN : 0);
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

// The stored value is looked up on each call, so the result follows whatever the resource manager
// returns at that time.
CDuiString CEditUI::GetTipValue() const { return CResourceManager::GetInstance()->GetText(m_sTipValue); }

// Works on the caller's Typing and writes to it only after every limit has passed, so a refusal
// leaves it whole. Edited passes a text with the selection already taken out, so a full edit still
// accepts a character in place of selected ones.
bool CEditUI::TypeAt(Typing& typing, wchar_t ch) const {
    if (ch < L' ') return false;
    if (m_bNumberOnly && !std::iswdigit(static_cast<wint_t>(ch))) return false;
    if (static_cast<UINT>(typing.text.GetLength()) >= m_uMaxChar) return false;
    CDuiString typed = typing.text.Left(typing.caret) + CDuiString(ch) + typing.text.Mid(typing.caret);
    // The rule judges the whole text with the new character in it, before the highest value is
    // applied.
    if (m_textLimit && !m_textLimit(typed)) return false;
    int caret = typing.caret + 1;
    // Too high a number becomes the highest value instead of being refused: with a limit of 100,
    // typing 5 after "50" gives 505, so the text becomes "100" with the caret at 3.
    if (m_bNumberOnly && m_iMaxValue > 0 && dui::ParseInt(typed) > m_iMaxValue) {
        typed.Format(L"%d", m_iMaxValue);
        caret = typed.GetLength();
    }
    typing = Typing{typed, caret};
    return true;
}

// Computes only; apart from the clipboard nothing changes until DoEvent stores the result.
CEditUI::Typing CEditUI::Edited(wchar_t ch) const {
    constexpr wchar_t kCut = 0x18, kPaste = 0x16;
    const Typing unchanged{m_sText, m_nCaret};
    // Cut takes the whole text, whatever is selected. A password stays as it is and does not reach
    // the clipboard.
    if (ch == kCut) {
        if (m_bPasswordMode) return unchanged;
        dui::SetClipboardText(m_sText);
        return Typing{CDuiString(), 0};
    }
    // A selected text goes for what is typed or pasted in its place; a refused key keeps it.
    const int start = GetSelStart();
    // In "hello" with 1 to 3 selected this gives "hlo" with the caret at 1.
    Typing base{m_sText.Left(start) + m_sText.Mid(GetSelEnd()), start};
    // Backspace with a selection removes just that; otherwise it takes the character before the
    // caret, so "abc" with the caret at 2 becomes "ac" with the caret at 1.
    if (ch == L'\b') {
        if (start != GetSelEnd()) return base;
        if (start == 0) return unchanged;
        return Typing{m_sText.Left(start - 1) + m_sText.Mid(start), start - 1};
    }
    if (ch != kPaste) return TypeAt(base, ch) ? base : unchanged;
    bool pasted = false;
    const CDuiString clipboard = dui::GetClipboardText();
    for (wchar_t piece : clipboard.str()) {
        // A line break ends what a one-line box takes.
        if (piece == L'\r' || piece == L'\n') break;
        // TypeAt stands before the || so that it runs for each character, even after one was
        // accepted. Refused characters are skipped: "12-34" pasted into an empty numbers-only edit
        // gives "1234".
        pasted = TypeAt(base, piece == L'\t' ? L' ' : piece) || pasted;
    }
    return pasted ? base : unchanged;
}

// Returns true for its four keys even when the caret is already at the edge, so DoEvent does not
// hand them on to the label.
bool CEditUI::MoveCaret(wchar_t key, bool select) {
    const int start = GetSelStart();
    const int end = GetSelEnd();
    int to = m_nCaret;
    switch (key) {
    // Without Shift, Left and Right first end a selection at its own side.
    case VK_LEFT: to = !select && start != end ? start : std::max(0, m_nCaret - 1); break;
    case VK_RIGHT: to = !select && start != end ? end : std::min(m_sText.GetLength(), m_nCaret + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = m_sText.GetLength(); break;
    default: return false;
    }
    // With Shift the anchor stays and only the caret moves: from anchor 1 and caret 4, Left
    // selects 1 to 3. Without Shift both land on the same place and nothing is selected.
    SetSel(select ? m_nAnchor : to, to);
    return true;
}

// A case that returns has used up the event; one that breaks lets CLabelUI handle it as well.
void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN: {
        const int at = IndexAt(event.ptMouse.x);
        SetSel(at, at);
        if (IsEnabled()) SetFocus();
        return;
    }
    case UIEVENT_DBLCLICK: {
        if (!IsEnabled()) return;
        SetFocus();
        const auto [from, to] = WordAt(IndexAt(event.ptMouse.x));
        SetSel(from, to);
        return;
    }
    case UIEVENT_SETFOCUS:
        // IsChangedSinceFocus compares against this copy.
        m_focusText = m_sText;
        break;
    case UIEVENT_KILLFOCUS:
        // The selection collapses to the caret, which keeps its place for the next focus.
        SetSel(m_nCaret, m_nCaret);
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
            // The receiver of the message may have moved the focus itself, so it is given up only
            // while this edit still holds it.
            if (!m_bWantReturn && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
            return;
        }
        // Tab moves the focus on (the toolkit's), unless the edit takes it as a key.
        if (event.chKey == VK_TAB && m_bWantTab) return;
        // The high bit of GetKeyState tells that the key is down.
        if (MoveCaret(event.chKey, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) return;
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
        // Select-all and copy are handled above this check, so they also work in a read-only edit.
        // Enter was dealt with as a key press.
        if (m_bReadOnly || !IsEnabled() || event.chKey == L'\r') return;
        const Typing typed = Edited(event.chKey);
        // An edit that ends in the same text sends no message: at a limit of 100, a 5 typed after
        // "100" gives "100" again.
        if (typed.text == m_sText) return;
        // The label's SetText is called because the edit's own would put the caret at the end. The
        // text must be stored before SetSel, which clamps to the current length, and the message
        // goes last so its receiver finds text and caret in step.
        CLabelUI::SetText(typed.text);
        SetSel(typed.caret, typed.caret);
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
        return;
    }
    default:
        break;
    }
    CLabelUI::DoEvent(event);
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
    const bool other = CDuiString(pstrText) != m_sText;
    // The comparison above has to come before this call replaces the old text. Setting an equal
    // text keeps caret and selection.
    CLabelUI::SetText(pstrText);
    if (other) SetSel(m_sText.GetLength(), m_sText.GetLength());
}

bool CEditUI::IsAllSelected() const { return !m_sText.IsEmpty() && GetSelStart() == 0 && GetSelEnd() == m_sText.GetLength(); }

// Clamps both ends, so SetSel(2, 99) on "hello" selects 2 to 5. It must follow any change of
// m_sText that could leave the indexes beyond the end.
void CEditUI::SetSel(int anchor, int caret) {
    const int length = m_sText.GetLength();
    anchor = std::clamp(anchor, 0, length);
    caret = std::clamp(caret, 0, length);
    if (anchor == m_nAnchor && caret == m_nCaret) return;
    m_nAnchor = anchor;
    m_nCaret = caret;
    Invalidate();
}

CDuiString CEditUI::ShownText() const {
    // One star per character keeps every index into m_sText valid for the shown text.
    return m_bPasswordMode ? CDuiString(std::wstring(static_cast<size_t>(m_sText.GetLength()), L'*')) : m_sText;
}

namespace {

RECT Inside(const RECT& rc, const RECT& pad) {
    return RECT{rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom};
}

}  // namespace

// As the text is drawn: aligned in the text padding, measured in the edit's font.
int CEditUI::TextX(HDC hDC, int index) const {
    const RECT rc = Inside(m_rcItem, GetTextPadding());
    if (!hDC) hDC = m_pManager ? m_pManager->GetRenderTarget() : nullptr;
    const CDuiString shown = ShownText();
    const int whole = CRenderEngine::GetTextSize(hDC, m_pManager, shown, m_iFont).cx;
    int left = rc.left;
    if (m_uTextStyle & DT_CENTER) {
        // In a room from 10 to 110, a text 40 wide starts at 40 when centred and at 70 when
        // right-aligned.
        left += (rc.right - rc.left - whole) / 2;
    } else if (m_uTextStyle & DT_RIGHT) {
        left = rc.right - whole;
    }
    return left + CRenderEngine::GetTextSize(hDC, m_pManager, shown.Left(index), m_iFont).cx;
}

int CEditUI::IndexAt(int x) const {
    // Without a drawing to measure with, nothing tells the boundaries apart: the end.
    if (!m_pManager || !m_pManager->GetRenderTarget()) return m_sText.GetLength();
    int best = 0;
    // The strict comparison keeps the left boundary on a tie: with boundaries at 10 and 18, x 14
    // gives 0 and x 15 gives 1.
    for (int i = 1; i <= m_sText.GetLength(); ++i)
        if (std::abs(TextX(nullptr, i) - x) < std::abs(TextX(nullptr, best) - x)) best = i;
    return best;
}

std::pair<int, int> CEditUI::WordAt(int index) const {
    // The local keeps the string alive for the reference taken from it. For a password these are
    // stars, so the whole of it counts as one run.
    const CDuiString shown = ShownText();
    const std::wstring& text = shown.str();
    if (text.empty()) return {0, 0};
    // The boundary at the end belongs to the last character: in "ab 12", index 5 looks at the 2
    // and gives 3 to 5, while index 2 gives just the space.
    const size_t at = std::min(static_cast<size_t>(index), text.size() - 1);
    const auto wordy = [](wchar_t ch) { return std::iswalnum(static_cast<wint_t>(ch)) != 0; };
    const bool kind = wordy(text[at]);
    size_t from = at;
    size_t to = at + 1;
    while (from > 0 && wordy(text[from - 1]) == kind) --from;
    while (to < text.size() && wordy(text[to]) == kind) ++to;
    return {static_cast<int>(from), static_cast<int>(to)};
}

RECT CEditUI::GetCaretRect() const { return CaretRect(m_pManager ? m_pManager->GetRenderTarget() : nullptr); }

RECT CEditUI::CaretRect(HDC hDC) const {
    const RECT rc = Inside(m_rcItem, GetTextPadding());
    const int width = std::max(1, Scale(1));
    // A caret beyond the room is held at its edge. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    const int x = std::clamp(TextX(hDC, m_nCaret), static_cast<int>(rc.left), std::max<int>(rc.left, rc.right - width));
    // A line of the font, in the middle of the text's room.
    const int line = std::min(static_cast<int>(CRenderEngine::GetTextSize(hDC, m_pManager, L"0", m_iFont).cy),
                              static_cast<int>(rc.bottom - rc.top));
    const int top = (rc.top + rc.bottom - line) / 2;
    return RECT{x, top, x + width, top + line};
}

// The order is the layering: selection mark, then text, then caret on top. A selection colour of 0
// means no mark.
void CEditUI::PaintText(HDC hDC) {
    if (GetSelStart() != GetSelEnd() && m_dwSelectedBkColor != 0 && hDC) {
        // The selection's mark: behind its characters, within the text padding.
        const RECT rc = Inside(m_rcItem, GetTextPadding());
        const CDuiString shown = ShownText();
        const SIZE extent = CRenderEngine::GetTextSize(hDC, m_pManager, shown, m_iFont);
        const int middle = (rc.top + rc.bottom) / 2;
        const int height = std::min(static_cast<int>(extent.cy), static_cast<int>(m_rcItem.bottom - m_rcItem.top));
        const int left = std::max(static_cast<int>(rc.left), TextX(hDC, GetSelStart()));
        const int right = std::min(static_cast<int>(rc.right), TextX(hDC, GetSelEnd()));
        // Adding the full height back keeps odd heights whole: middle 20 and height 15 give 13 to
        // 28.
        RECT mark{left, middle - height / 2, right, middle - height / 2 + height};
        RECT visible;
        if (IntersectRect(&visible, &mark, &m_rcPaint)) {
            CRenderEngine::DrawColor(hDC, visible, GetAdjustColor(m_dwSelectedBkColor));
        }
    }
    PaintShownText(hDC);
    // Steady, not blinking: an idle window has nothing to wake up for.
    if (hDC && IsFocused() && IsEnabled() && !m_bReadOnly) {
        RECT caret = CaretRect(hDC);
        if (IntersectRect(&caret, &caret, &m_rcPaint)) CRenderEngine::DrawColor(hDC, caret, GetAdjustColor(m_dwTextColor));
    }
}

// The tip or the stars stand in m_sText only while they are drawn. The member is assigned
// directly, since SetText would move the caret, and it must be restored before returning because
// PaintText measures the caret from it next.
void CEditUI::PaintShownText(HDC hDC) {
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
        m_sText = ShownText();
        CLabelUI::PaintText(hDC);
        m_sText = saved;
        return;
    }
    CLabelUI::PaintText(hDC);
}
