/*
 * Gives list rows a common hover, context menu, activation and hot frame, as free functions that
 * work on the row passed in. HandleEvent tries HandleHover first and then the menu, and
 * DrawHotFrame reads the hot bit that HandleHover sets.
 */
#include "panels/HoverListRow.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

namespace hoverrow {

bool HandleHover(CListContainerElementUI& row, const TEventUI& event) {
    const UINT state = row.GetButtonState();
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        if (row.IsEnabled()) {
            row.SetButtonState(state | UISTATE_HOT);
            row.Invalidate();
        }
        // A disabled row does not turn hot, but the event still counts as handled.
        return true;
    case UIEVENT_MOUSELEAVE:
        // Leaving does not ask whether the row is enabled, so a row disabled while hot still loses
        // its hot state.
        if (state & UISTATE_HOT) {
            row.SetButtonState(state & ~UISTATE_HOT);
            row.Invalidate();
        }
        return true;
    default:
        return false;
    }
}

bool HandleEvent(CListContainerElementUI& row, const TEventUI& event) {
    if (HandleHover(row, event))
        return true;
    if (event.Type != UIEVENT_CONTEXTMENU)
        return false;
    if (row.IsContextMenuUsed() && row.GetManager() != nullptr)
        row.GetManager()->SendNotify(&row, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
    // The menu event is used up even when the row has no context menu and nothing was sent.
    return true;
}

bool Activate(CListContainerElementUI& row) {
    if (!row.CControlUI::Activate())
        return false;
    if (row.GetManager() != nullptr)
        row.GetManager()->SendNotify(&row, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void DrawHotFrame(CListContainerElementUI& row, HDC hDC, const RECT& rcItem, bool marked) {
    IListOwnerUI* owner = row.GetOwner();
    if (marked || !(row.GetButtonState() & UISTATE_HOT) || owner == nullptr || owner->GetListInfo()->sHotImage.IsEmpty())
        return;
    CRenderEngine::DrawRect(hDC, rcItem, 1, row.GetAdjustColor(owner->GetListInfo()->dwHotTextColor));
}

}  // namespace hoverrow
