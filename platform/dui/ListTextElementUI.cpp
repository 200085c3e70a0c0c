/*
 * Keeps a text per column and paints them side by side in equal cells, as many as the owner has
 * columns, each drawn by the label row's DrawItemText.
 */
#include "platform/dui/ListTextElementUI.h"

#include "platform/dui/AttributeParser.h"

LPCTSTR CListTextElementUI::GetClass() const { return L"ListTextElementUI"; }

void* CListTextElementUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"ListTextElement")) return static_cast<CListTextElementUI*>(this);
    return CListLabelElementUI::GetInterface(pstrName);
}

CDuiString CListTextElementUI::GetText(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_columns.size())) return {};
    return m_columns[static_cast<size_t>(iIndex)];
}

void CListTextElementUI::SetText(int iIndex, LPCTSTR pstrText) {
    if (iIndex < 0) return;
    // A column past the end fills the gap with empty texts: index 3 on an empty row makes four
    // entries.
    if (iIndex >= static_cast<int>(m_columns.size())) m_columns.resize(static_cast<size_t>(iIndex) + 1);
    m_columns[static_cast<size_t>(iIndex)] = pstrText;
    Invalidate();
}

void CListTextElementUI::PaintText(HDC hDC) {
    const int columns = m_item.owner ? m_item.owner->GetListInfo()->nColumns : 1;
    if (columns <= 0 || m_columns.empty()) return;
    // Whole pixels only: a row 100 wide with 3 columns gets cells of 33 and leaves one pixel at
    // the right.
    const int width = GetWidth() / columns;
    for (int i = 0; i < columns && i < static_cast<int>(m_columns.size()); ++i) {
        const RECT cell{m_rcItem.left + i * width, m_rcItem.top, m_rcItem.left + (i + 1) * width, m_rcItem.bottom};
        DrawItemText(hDC, cell, m_columns[static_cast<size_t>(i)]);
    }
}
