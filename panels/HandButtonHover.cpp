/*
 * Turns the pointer entering or leaving an enabled button into a change of its hot bit, a
 * notification through its paint manager and a redraw. Both hand-image buttons call it from the
 * default branch of their DoEvent.
 */
#include "panels/HandButtonHover.h"

#include "platform/dui/ButtonUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace handbutton {

bool IsHoverEvent(const TEventUI& event) {
    return event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE;
}

void NotifyHover(CButtonUI& button, const TEventUI& event) {
    if (!IsHoverEvent(event) || !button.IsEnabled())
        return;
    const bool enter = event.Type == UIEVENT_MOUSEENTER;
    const UINT state = button.GetButtonState();
    // Only the hot bit differs in the state passed on, so a press under way keeps its pushed and
    // captured bits.
    button.SetButtonState(enter ? state | UISTATE_HOT : state & ~UISTATE_HOT);
    if (CPaintManagerUI* manager = button.GetManager())
        manager->SendNotify(&button, enter ? DUI_MSGTYPE_MOUSEENTER : DUI_MSGTYPE_MOUSELEAVE);
    button.Invalidate();
}

}  // namespace handbutton
