/*
 * Routes a row's activation and events through the shared hoverrow helpers, leaving to the list
 * element the events they do not handle.
 */
#include "panels/CloudShareListItemUI.h"

#include "panels/HoverListRow.h"

CControlUI* CCloudShareListItemUI::CreateControl() { return new CCloudShareListItemUI(); }

LPCTSTR CCloudShareListItemUI::GetClass() const { return L"CloudShareListItemUI"; }

bool CCloudShareListItemUI::Activate() { return hoverrow::Activate(*this); }

void CCloudShareListItemUI::DoEvent(TEventUI& event) {
    if (!hoverrow::HandleEvent(*this, event))
        CListContainerElementUI::DoEvent(event);
}

void CCloudShareListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    // The base background goes first, or it would cover the frame.
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    hoverrow::DrawHotFrame(*this, hDC, rcItem, IsSelected());
}
