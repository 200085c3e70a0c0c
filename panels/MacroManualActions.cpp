// Mouse actions put into a macro by hand, the editor's lock while a recording runs, and the
// fixed delay.
#include <cwchar>

#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win/Messages.h"
#include "profile/TextHelpers.h"

namespace {

// Index into MouseActionTable of the forward button's press. Its release is the next row, and the
// back button's pair follows in the same way.
constexpr int kForwardRow = 6;
constexpr int kBackRow = 8;
// The four move rows stand in the same order as kMoveEdits, so one variant picks both: variant 2
// takes row 12 and mouse_y_up_edit.
constexpr int kFirstMoveRow = 10;
const wchar_t* const kMoveEdits[] = {L"mouse_x_left_edit", L"mouse_x_right_edit", L"mouse_y_up_edit",
                                     L"mouse_y_down_edit"};

}  // namespace

// A missing edit counts as distance 0, which InsertMouseAction still inserts as a move, because
// only a negative distance means a button there.
int CMacroControlUI::MoveDistance(const wchar_t* editName) {
    CControlUI* edit = Find(editName);
    if (edit == nullptr)
        return 0;
    const int typed = LeadingDecimal(edit->GetText().str());
    // A move is one byte on the device: the edit shows the distance that is stored.
    const int distance = typed < 0 ? 0 : typed > 255 ? 255 : typed;
    // The text is rewritten only when the clamp changed the value: 300 becomes 255, while 40 stays
    // as typed.
    if (distance != typed)
        edit->SetText(macrorow::Decimal(distance));
    return distance;
}

// Picks the table row, inserts a list row behind the selected one, then fills its labels, its
// delay and the event text that saving parses.
void CMacroControlUI::InsertMouseAction(UINT message, int variant) {
    const MouseActionRow* action = nullptr;
    // Stays -1 for a button. A move has 0 to 255, so the tests for distance >= 0 below tell the
    // two apart.
    int distance = -1;
    if (message == WM_MOUSEMOVE) {
        // Checked before variant indexes the table and kMoveEdits.
        if (variant < 0 || variant > 3)
            return;
        action = &MouseActionTable[kFirstMoveRow + variant];
        distance = MoveDistance(kMoveEdits[variant]);
    } else if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) {
        // A back release is row 8 + 1 = 9. Any variant other than 0 counts as back.
        action = &MouseActionTable[(variant == 0 ? kForwardRow : kBackRow) + (message == WM_XBUTTONUP ? 1 : 0)];
    } else {
        // The six rows before the X buttons are told apart by message alone. A message found in
        // none of them leaves action null, and nothing is inserted.
        for (int row = 0; row < 6; ++row)
            if (MouseActionTable[row].message == message)
                action = &MouseActionTable[row];
    }
    CListUI* list = ActionList();
    // The test for a full list comes last because it appends a row; an unknown action must not
    // cause that.
    if (action == nullptr || list == nullptr || AddOverflowRowWhenFull(*list))
        return;
    // With row 4 selected the action goes to 5, into an empty list to 0, and with rows but no
    // selection to 1.
    const int s = list->GetCurSel() < 0 ? 0 : list->GetCurSel();
    const int at = list->GetCount() == 0 ? 0 : s + 1;
    CListContainerElementUI* row = macrorow::CreateRow(m_pManager, true);
    list->SelectItem(-1, false);
    list->AddAt(row, at);
    // Selecting the new row makes the next action land behind it, so a series keeps the order in
    // which it was entered.
    list->SelectItem(at, true);
    list->LineDown();

    // The top bit of code marks a press; the lower seven bits serve as the "Type" of a move.
    const bool down = (action->code & 0x80) != 0;
    CLabelUI* name = macrorow::NameLabel(row);
    name->SetAttribute(L"style", L"macro_label_mouse_style");
    name->SetText(action->textId);
    CLabelUI* actionLabel = macrorow::ActionLabel(row);
    if (distance >= 0) {
        actionLabel->SetAttribute(L"style", L"macro_label_text_style");
        actionLabel->SetText(macrorow::Decimal(distance));
    } else {
        actionLabel->SetAttribute(L"style", down ? L"macro_label_down_style" : L"macro_label_up_style");
    }
    const CDuiString delay = macrorow::Decimal(m_nFixedDelay);
    // Saving takes the delay from this edit, so the edit and the event must get the same text.
    macrorow::DelayEdit(row)->SetText(delay);

    Json::Value event(Json::objectValue);
    event["Action"] = down ? "down" : "up";
    // A move stores its distance as "Button". The clamp in MoveDistance keeps it within the 0 to
    // 255 that IsMacroEvent accepts when the macro is saved.
    event["Button"] = distance >= 0 ? distance : action->button;
    event["Type"] = distance >= 0 ? action->code & 0x7F : 1;
    event["Delay"] = WideToUtf8(delay.GetData());
    row->SetUserData(macrorow::EventText(event));
}

void CMacroControlUI::InsertLeftDown() { InsertMouseAction(WM_LBUTTONDOWN, 0); }
void CMacroControlUI::InsertLeftUp() { InsertMouseAction(WM_LBUTTONUP, 0); }
void CMacroControlUI::InsertRightDown() { InsertMouseAction(WM_RBUTTONDOWN, 0); }
void CMacroControlUI::InsertRightUp() { InsertMouseAction(WM_RBUTTONUP, 0); }
void CMacroControlUI::InsertMiddleDown() { InsertMouseAction(WM_MBUTTONDOWN, 0); }
void CMacroControlUI::InsertMiddleUp() { InsertMouseAction(WM_MBUTTONUP, 0); }
void CMacroControlUI::InsertForwardDown() { InsertMouseAction(WM_XBUTTONDOWN, 0); }
void CMacroControlUI::InsertForwardUp() { InsertMouseAction(WM_XBUTTONUP, 0); }
void CMacroControlUI::InsertBackDown() { InsertMouseAction(WM_XBUTTONDOWN, 1); }
void CMacroControlUI::InsertBackUp() { InsertMouseAction(WM_XBUTTONUP, 1); }
void CMacroControlUI::InsertMouseMoveX(bool left) { InsertMouseAction(WM_MOUSEMOVE, left ? 0 : 1); }
void CMacroControlUI::InsertMouseMoveY(bool up) { InsertMouseAction(WM_MOUSEMOVE, up ? 2 : 3); }

void CMacroControlUI::EnableMacroEditing(bool enable) {
    for (const wchar_t* name : {L"macro_name_tab", L"macro_action_list"}) {
        CControlUI* control = Find(name);
        if (control == nullptr)
            continue;
        // This switches the control itself; the children of a container are switched separately
        // below.
        control->SetMouseEnabled(enable);
        if (auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container")); container != nullptr)
            container->SetMouseChildEnabled(enable);
    }
    for (const wchar_t* name : {L"macro_tab_macroaction_edit", L"macro_tab_macrodelay_edit"})
        if (CControlUI* control = Find(name); control != nullptr)
            control->SetEnabled(enable);
    // The start and stop buttons take turns: start shows while editing is allowed, stop while it
    // is locked.
    if (CControlUI* start = Find(L"macro_btn_starredio"); start != nullptr)
        start->SetVisible(enable);
    if (CControlUI* stop = Find(L"macro_btn_stopredio"); stop != nullptr)
        stop->SetVisible(!enable);
}

bool CMacroControlUI::IsFixedDelayChecked() {
    CControlUI* found = Find(L"macro_check_time");
    auto* option = found != nullptr ? static_cast<COptionUI*>(found->GetInterface(L"Option")) : nullptr;
    return option != nullptr && option->IsSelected();
}

// The edit's text takes effect only through this call. Text without digits reads as 0, and "-5"
// wraps to a huge unsigned number that ends as the longest delay.
void CMacroControlUI::ApplyFixedDelay() {
    CControlUI* edit = Find(L"macro_fixed_time_edit");
    if (edit == nullptr)
        return;
    const unsigned long typed = std::wcstoul(edit->GetText().GetData(), nullptr, 10);
    // An unchanged value ends here, with neither a notice nor a rewritten edit.
    if (typed == static_cast<unsigned long>(m_nFixedDelay))
        return;
    // Compared while still unsigned, so that the value fits an int before the cast.
    int value = typed > static_cast<unsigned long>(macrorow::kLongestDelay) ? macrorow::kLongestDelay
                                                                           : static_cast<int>(typed);
    // Only a delay that is too short brings a notice; one that is too long is cut silently.
    if (value < macrorow::kShortestDelay) {
        value = macrorow::kShortestDelay;
        ShowNotice(L"message_text_31");
    }
    edit->SetText(macrorow::Decimal(value));
    m_nFixedDelay = value;
}
