/*
 * Keeps the "redioimage" attribute in the button itself and passes every other attribute on to
 * CButtonUI.
 */
#include "panels/RedioMacroButtonUI.h"

CControlUI* CRedioMacroButtonUI::CreateControl() { return new CRedioMacroButtonUI(); }

LPCTSTR CRedioMacroButtonUI::GetClass() const { return L"RedioMacroButton"; }

void CRedioMacroButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (CDuiString(pstrName) == L"redioimage")
        m_sRedioImage = pstrValue;
    else
        CButtonUI::SetAttribute(pstrName, pstrValue);
}
