/*
 * Answers to its own interface name before the base list's, and raises a column count below 1 to
 * 1, leaving larger counts alone.
 */
#include "platform/dui/ListExUI.h"

#include "platform/dui/AttributeParser.h"

LPCTSTR CListExUI::GetClass() const { return L"ListExUI"; }

void* CListExUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"ListEx")) return static_cast<CListExUI*>(this);
    return CListUI::GetInterface(pstrName);
}

void CListExUI::InitListCtrl() {
    if (m_owner.info.nColumns < 1) m_owner.info.nColumns = 1;
}
