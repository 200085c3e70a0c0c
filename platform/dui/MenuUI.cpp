#include "platform/dui/MenuUI.h"

#include "platform/dui/AttributeParser.h"

namespace {
constexpr int kDefaultWidth = 160;
}

CMenuUI::CMenuUI() { m_bVScrollEnabled = false; }

LPCTSTR CMenuUI::GetClass() const { return L"MenuUI"; }

void* CMenuUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"Menu")) return static_cast<CMenuUI*>(this);
    return CListUI::GetInterface(pstrName);
}

SIZE CMenuUI::EstimateSize(SIZE szAvailable) {
    const RECT inset = GetInset();
    int height = inset.top + inset.bottom;
    for (CControlUI* item : m_items) {
        if (!item->IsVisible()) continue;
        const RECT p = item->GetPadding();
        height += item->EstimateSize(szAvailable).cy + p.top + p.bottom;
    }
    const int width = GetFixedWidth() > 0 ? GetFixedWidth() : Scale(kDefaultWidth);
    return SIZE{width, height};
}
