/*
 * Keeps a text's style, colours, font and padding and draws the text inside the control's
 * rectangle. Attributes given as strings end in the same fields as the setters, and each change
 * asks for a repaint. Painting picks the colour first, then shrinks the rectangle by the scaled
 * padding and passes it to the plain or the HTML renderer.
 */
#include "platform/dui/LabelUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/RenderEngine.h"

using dui::EqualsNoCase;

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

void* CLabelUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, L"Label")) return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}

void CLabelUI::SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
    m_dwDisabledTextColor = dwTextColor;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

// The padding is stored unscaled and scaled at each read, so feeding this result back to
// SetTextPadding would scale it twice.
RECT CLabelUI::GetTextPadding() const { return ScaleRect(m_rcTextPadding); }

void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool bShowHtml) {
    m_bShowHtml = bShowHtml;
    Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    const UINT horizontal = DT_LEFT | DT_CENTER | DT_RIGHT;
    const UINT vertical = DT_TOP | DT_VCENTER | DT_BOTTOM;
    if (name == L"align") {
        // DT_LEFT is 0, so clearing the group already means left; "left" and unknown values need
        // no branch. Without the clearing, a change from center to right would leave both bits
        // set.
        m_uTextStyle &= ~horizontal;
        if (EqualsNoCase(pstrValue, L"center")) m_uTextStyle |= DT_CENTER;
        if (EqualsNoCase(pstrValue, L"right")) m_uTextStyle |= DT_RIGHT;
        Invalidate();
    } else if (name == L"valign") {
        // DT_TOP is 0 as well, so top is what remains when no name below matches.
        m_uTextStyle &= ~vertical;
        if (EqualsNoCase(pstrValue, L"vcenter") || EqualsNoCase(pstrValue, L"center")) m_uTextStyle |= DT_VCENTER;
        if (EqualsNoCase(pstrValue, L"bottom")) m_uTextStyle |= DT_BOTTOM;
        Invalidate();
    } else if (name == L"endellipsis") {
        SetTextStyle(dui::ParseBool(pstrValue) ? m_uTextStyle | DT_END_ELLIPSIS : m_uTextStyle & ~DT_END_ELLIPSIS);
    } else if (name == L"wordbreak") {
        // Word break and single line exclude each other, so switching word break on or off always
        // flips the other flag with it.
        SetTextStyle(dui::ParseBool(pstrValue) ? (m_uTextStyle | DT_WORDBREAK) & ~DT_SINGLELINE
                                               : (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE);
    } else if (name == L"font") {
        SetFont(dui::ParseInt(pstrValue));
    } else if (name == L"textcolor") {
        SetTextColor(dui::ParseColor(pstrValue));
    } else if (name == L"disabledtextcolor") {
        SetDisabledTextColor(dui::ParseColor(pstrValue));
    } else if (name == L"textpadding") {
        SetTextPadding(dui::ParseRect(pstrValue));
    } else if (name == L"showhtml") {
        SetShowHtml(dui::ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CLabelUI::DrawLabelText(HDC hDC, DWORD dwColor) {
    const CDuiString text = GetText();
    // An empty text skips the renderer altogether.
    if (text.IsEmpty()) return;
    const RECT pad = GetTextPadding();
    const RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
                  m_rcItem.bottom - pad.bottom};
    if (m_bShowHtml) {
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, dwColor, m_iFont, m_uTextStyle);
    } else {
        // The plain path alone takes m_textKeep; HTML text is drawn without it.
        CRenderEngine::DrawText(hDC, m_pManager, rc, text, dwColor, m_iFont, m_uTextStyle, &m_textKeep);
    }
}

void CLabelUI::PaintText(HDC hDC) {
    // A disabled colour of 0 means none was set, and the normal text colour stays in use.
    const DWORD color = IsEnabled() || m_dwDisabledTextColor == 0 ? m_dwTextColor : m_dwDisabledTextColor;
    DrawLabelText(hDC, GetAdjustColor(color));
}
