// Reordering and deleting the selected macro's actions. The main window saves after each.
#include <algorithm>

#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListUI.h"
#include "profile/TextHelpers.h"

void CMacroControlUI::MoveAction(CListUI& list, int from, int to, int visible) {
    CControlUI* old = list.GetItemAt(from);
    Json::Value event = macrorow::ParseEvent(old->GetUserData());
    // The row is rebuilt from its event: the delay its edit shows goes along, so a move never
    // changes what the user sees or what the next save writes.
    if (CEditUI* delay = macrorow::DelayEdit(old); delay != nullptr)
        event["Delay"] = WideToUtf8(delay->GetText().GetData());
    list.RemoveAt(from);
    CListContainerElementUI* row = macrorow::CreateRow(m_pManager, true);
    list.AddAt(row, to);
    list.SelectItem(to, false);
    if (visible < 0)
        list.HomeUp();
    else if (visible >= list.GetCount())
        list.EndDown();
    else
        list.EnsureVisible(visible);
    macrorow::ShowEvent(row, event);
    row->SetUserData(macrorow::EventText(event));
}

void CMacroControlUI::MoveActionToTop() {
    CListUI* list = ActionList();
    const int s = list != nullptr ? list->GetCurSel() : -1;
    if (s > 0)
        MoveAction(*list, s, 0, -1);
}

void CMacroControlUI::MoveActionToBottom() {
    CListUI* list = ActionList();
    const int s = list != nullptr ? list->GetCurSel() : -1;
    if (s != -1 && s != list->GetCount() - 1)
        MoveAction(*list, s, list->GetCount() - 1, list->GetCount());
}

void CMacroControlUI::MoveActionUp() {
    CListUI* list = ActionList();
    const int s = list != nullptr ? list->GetCurSel() : -1;
    if (s > 0)
        MoveAction(*list, s, s - 1, s + 5);
}

void CMacroControlUI::MoveActionDown() {
    CListUI* list = ActionList();
    const int s = list != nullptr ? list->GetCurSel() : -1;
    if (s != -1 && s != list->GetCount() - 1)
        MoveAction(*list, s, s + 1, s + 7);
}

void CMacroControlUI::DeleteAction() {
    CListUI* list = ActionList();
    const int s = list != nullptr ? list->GetCurSel() : -1;
    if (s == -1)
        return;
    list->RemoveAt(s);
    // The row that took its place stays selected (the one before at the end), so Remove again
    // goes on down the list.
    if (const int count = list->GetCount(); count > 0)
        list->SelectItem(std::min(s, count - 1), false);
}

void CMacroControlUI::DeleteAllActions() {
    if (CListUI* list = ActionList(); list != nullptr) {
        list->RemoveAll();
        list->SelectItem(-1, false);
    }
}
