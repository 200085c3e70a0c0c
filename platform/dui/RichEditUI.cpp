/*
 * Adds a multi-line mode to CEditUI: while it is on, the control claims the return key and DoEvent
 * adds the line break itself, and other events go to the base class.
 */
#include "platform/dui/RichEditUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Messages.h"

LPCTSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }

void* CRichEditUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"RichEdit")) return static_cast<CRichEditUI*>(this);
    return CEditUI::GetInterface(pstrName);
}

UINT CRichEditUI::GetControlFlags() const { return CEditUI::GetControlFlags() | (m_bMultiLine ? UIFLAG_WANTRETURN : 0); }

void CRichEditUI::DoEvent(TEventUI& event) {
    if (m_bMultiLine && event.Type == UIEVENT_KEYDOWN && event.chKey == VK_RETURN) {
        // The key is used up even when nothing can be added, so it does not reach CEditUI. At a
        // limit of 10, a text of 10 characters takes no further break.
        if (IsReadOnly() || !IsEnabled() || static_cast<UINT>(m_sText.GetLength()) >= GetMaxChar()) return;
        SetText(m_sText + CDuiString(L'\n'));
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
        return;
    }
    CEditUI::DoEvent(event);
}

void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (CDuiString(pstrName) == L"multiline") {
        SetMultiLine(dui::ParseBool(pstrValue));
    } else {
        CEditUI::SetAttribute(pstrName, pstrValue);
    }
}
