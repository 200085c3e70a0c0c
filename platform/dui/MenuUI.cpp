/*
 * Works out how large a menu must be to show its items without scrolling: heights add up, while
 * the widest item sets the width.
 */
#include "platform/dui/MenuUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/MenuElementUI.h"

namespace {
constexpr int kDefaultWidth = 160;
}

// Scrolling is off because EstimateSize asks for room for every visible item.
CMenuUI::CMenuUI() { m_bVScrollEnabled = false; }

LPCTSTR CMenuUI::GetClass() const { return L"MenuUI"; }

void* CMenuUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"Menu")) return static_cast<CMenuUI*>(this);
    return CListUI::GetInterface(pstrName);
}

SIZE CMenuUI::EstimateSize(SIZE szAvailable) {
    const RECT inset = GetInset();
    int height = inset.top + inset.bottom;
    int widest = GetFixedWidth() > 0 ? GetFixedWidth() : Scale(kDefaultWidth);
    for (CControlUI* item : m_items) {
        if (!item->IsVisible()) continue;
        const RECT p = item->GetPadding();
        height += item->EstimateSize(szAvailable).cy + p.top + p.bottom;
        // Items of other kinds still add their height above but have no say in the width. A menu
        // item 100 wide with paddings and insets of 5 on both sides asks for 120.
        if (auto* element = static_cast<CMenuElementUI*>(item->GetInterface(L"MenuElement")))
            widest = std::max(widest, inset.left + static_cast<int>(p.left) + element->NeededWidth() +
                                          static_cast<int>(p.right) + inset.right);
    }
    return SIZE{widest, height};
}
