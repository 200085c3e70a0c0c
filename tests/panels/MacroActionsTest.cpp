// Editing the selected macro's actions: moves, deletes, manual mouse actions, the fixed delay.
#include <algorithm>

#include "platform/dui/OptionUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/win/Messages.h"
#include "tests/panels/MacroPanelFixture.h"

namespace {

using macrotest::Event;
using macrotest::Events;
using macrotest::MacroPanelFixture;

// The tests call the panel's methods directly and read the result back from the rows' stored
// events, from the visible controls, or from the saved macro.
class MacroActions : public MacroPanelFixture {
protected:
    // Ten key rows whose Button is their position.
    void TenRows() {
        // Buttons run from 4 to 13, so every row can be told apart after a move.
        Json::Value events(Json::arrayValue);
        for (int i = 0; i < 10; ++i)
            events.append(Event("down", 4 + i, 10, "20"));
        MacroWithEvents(events);
    }
    // Takes the 4 off again, so an untouched list reads 0 to 9 and any change of order shows
    // directly.
    std::vector<int> Buttons() {
        std::vector<int> buttons;
        for (int i = 0; i < Actions().GetCount(); ++i)
            buttons.push_back(RowEvent(i)["Button"].asInt() - 4);
        return buttons;
    }
};

TEST_F(MacroActions, MovesPutTheSelectedRowInPlaceAndKeepItSelected) {
    using Move = void (*)(CMacroControlUI&);
    // Lambdas without captures convert to plain function pointers, which lets the four moves sit
    // in one table.
    const Move up = [](CMacroControlUI& p) { p.MoveActionUp(); };
    const Move down = [](CMacroControlUI& p) { p.MoveActionDown(); };
    const Move top = [](CMacroControlUI& p) { p.MoveActionToTop(); };
    const Move bottom = [](CMacroControlUI& p) { p.MoveActionToBottom(); };
    struct Case {
        Move move;
        int selected;
        std::vector<int> order;
        int selectedAfter;
    };
    // Each case gives the move, the selected row, the resulting order and the selection
    // afterwards. Moving row 2 up swaps it with row 1 and the selection follows to 1; moving row 5
    // to the bottom shifts rows 6 to 9 up by one.
    const Case cases[] = {
        {up, 2, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9}, 1},
        {down, 2, {0, 1, 3, 2, 4, 5, 6, 7, 8, 9}, 3},
        {top, 5, {5, 0, 1, 2, 3, 4, 6, 7, 8, 9}, 0},
        {bottom, 5, {0, 1, 2, 3, 4, 6, 7, 8, 9, 5}, 9},
        // At the list's ends, and without a selection, nothing moves.
        {up, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {top, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {down, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
        {bottom, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
        {up, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -1},
        {down, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -1},
    };
    for (const Case& c : cases) {
        // Fresh rows for each case, so no case starts from the order the last one left.
        TenRows();
        Actions().SelectItem(c.selected, false, false);
        c.move(*panel);
        EXPECT_EQ(Buttons(), c.order) << "from " << c.selected;
        EXPECT_EQ(Actions().GetCurSel(), c.selectedAfter) << "from " << c.selected;
    }
}

// The typed 33 is in the edit when the row moves, so the move must carry the edit's text and not
// the 20 the row was loaded with. The other row was loaded with 7 and is saved as 10.
TEST_F(MacroActions, AMovedRowKeepsTheDelayItsEditShows) {
    MacroWithEvents(Events({Event("down", 4, 10, "7"), Event("up", 4, 10, "20")}));
    macrorow::DelayEdit(Actions().GetItemAt(1))->SetText(L"33");
    Actions().SelectItem(1, false, false);
    panel->MoveActionUp();
    EXPECT_EQ(RowDelay(0), L"33");
    panel->OnSaveMacro();
    EXPECT_EQ(SavedEvents()[0]["Delay"], Json::Value("33"));
    EXPECT_EQ(SavedEvents()[1]["Delay"], Json::Value("10"));
}

TEST_F(MacroActions, EnterOnARowOrADoubleClickOnItsDelayOpensTheDelayForTyping) {
    TenRows();
    // Each character goes to whichever control has the focus at that moment, so the focus must
    // already be in an edit.
    auto typed = [&](const wchar_t* text) {
        for (const wchar_t* p = text; *p; ++p) {
            TEventUI ch;
            ch.Type = UIEVENT_CHAR;
            ch.chKey = *p;
            manager->GetFocus()->Event(ch);
        }
    };
    // Enter reaches the panel from the row's label, which a click on the row focuses.
    Actions().SelectItem(3, false, false);
    CControlUI* label = macrorow::NameLabel(Actions().GetItemAt(3));
    label->SetFocus();
    TEventUI enter;
    enter.Type = UIEVENT_KEYDOWN;
    enter.chKey = VK_RETURN;
    // The event is handed straight to the control, so the sender has to be filled in by hand.
    enter.pSender = label;
    label->Event(enter);
    CEditUI* delay = macrorow::DelayEdit(Actions().GetItemAt(3));
    ASSERT_EQ(manager->GetFocus(), delay);
    // With all of it selected, typing 250 replaces the old delay instead of adding to it.
    EXPECT_TRUE(delay->IsAllSelected());
    typed(L"250");
    EXPECT_EQ(RowDelay(3), L"250");
    // The open delay shows that it takes the typing: framed in the accent, with its caret.
    const auto drawn = [&](CRecordingRender::Kind kind, DWORD colour) {
        CRecordingRender render;
        manager->SetInitSize(1500, 960);
        manager->UpdateLayout();
        // The row has to be scrolled into view and laid out again before painting, as the edit's
        // rectangle is both the area painted and the area searched.
        Actions().EnsureVisible(3);
        manager->UpdateLayout();
        manager->Paint(&render, &delay->GetPos());
        return std::count_if(render.Calls().begin(), render.Calls().end(), [&](const CRecordingRender::Call& call) {
            RECT inside;
            return call.kind == kind && call.color == colour && IntersectRect(&inside, &call.rc, &delay->GetPos()) != FALSE;
        });
    };
    constexpr DWORD kAccent = 0xFFFF7A2E, kText = 0xFFE6E8EC;
    EXPECT_EQ(drawn(CRecordingRender::Kind::DrawRoundRect, kAccent), 1) << "the frame";
    EXPECT_EQ(drawn(CRecordingRender::Kind::FillRect, kText), 1) << "the caret";

    // Enter outside the action list is no row's: the edit it was typed in only commits.
    manager->SetFocus(&Control(L"macro_fixed_time_edit"));
    // The same event is reused, so its sender must change from the label to this edit.
    enter.pSender = manager->GetFocus();
    manager->GetFocus()->Event(enter);
    // Committing gives up the focus, and no row's delay takes it.
    EXPECT_EQ(manager->GetFocus(), nullptr);

    // A different row from the one Enter opened, so the focus has to move here.
    CEditUI* other = macrorow::DelayEdit(Actions().GetItemAt(6));
    TEventUI twice;
    twice.Type = UIEVENT_DBLCLICK;
    twice.pSender = other;
    other->Event(twice);
    ASSERT_EQ(manager->GetFocus(), other);
    typed(L"70000");
    EXPECT_EQ(RowDelay(6), L"65535") << "held to the longest delay";
}

TEST_F(MacroActions, DeleteTakesTheSelectedRowAndDeleteAllTakesEvery) {
    TenRows();
    // Nothing is selected yet, so nothing is deleted.
    panel->DeleteAction();
    EXPECT_EQ(Actions().GetCount(), 10);
    Actions().SelectItem(3, false, false);
    panel->DeleteAction();
    EXPECT_EQ(Buttons(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
    // Index 3 now holds button 4, which is why the next delete takes 4 without a new selection.
    EXPECT_EQ(Actions().GetCurSel(), 3) << "the next row is selected";
    panel->DeleteAction();
    EXPECT_EQ(Buttons(), (std::vector<int>{0, 1, 2, 5, 6, 7, 8, 9})) << "a second Remove takes that next row";
    // Two deletes left eight rows, so 7 is the last index; deleting it leaves seven rows with 6 as
    // the last.
    Actions().SelectItem(7, false, false);
    panel->DeleteAction();
    EXPECT_EQ(Actions().GetCurSel(), 6) << "the last row gone, the one before it is selected";
    panel->DeleteAllActions();
    EXPECT_EQ(Actions().GetCount(), 0);
    EXPECT_EQ(Actions().GetCurSel(), -1);
    // One row: moves do nothing, delete empties the list.
    MacroWithEvents(Events({Event("down", 4, 10, "20")}));
    Actions().SelectItem(0, false, false);
    // A single row is both first and last, so neither move has anywhere to put it.
    panel->MoveActionDown();
    panel->MoveActionToBottom();
    EXPECT_EQ(Actions().GetCount(), 1);
    panel->DeleteAction();
    EXPECT_EQ(Actions().GetCount(), 0);
}

// Follows the insert position: into an empty list at 0, after the first row when nothing is
// selected, otherwise after the selected row. Each new row becomes the selection, so back down
// lands at 1, back up follows at 2, and forward is pushed from 1 to 3.
TEST_F(MacroActions, ManualActionsGoAfterTheSelectionAndBecomeIt) {
    MacroWithEvents(Json::Value(Json::arrayValue));
    panel->InsertRightDown();
    ASSERT_EQ(Actions().GetCount(), 1);
    EXPECT_EQ(Actions().GetCurSel(), 0);
    EXPECT_EQ(RowName(0), L"mouse_key_right");
    EXPECT_EQ(RowEvent(0)["Button"], Json::Value(0x02));
    // A manual action takes the panel's fixed delay, which starts at 50.
    EXPECT_EQ(RowEvent(0)["Delay"], Json::Value("50"));
    EXPECT_EQ(RowDelay(0), L"50");
    // Rows but no selection: after the first row.
    Actions().SelectItem(-1, false, false);
    panel->InsertForwardDown();
    EXPECT_EQ(RowName(1), L"mouse_key_forward");
    EXPECT_EQ(RowEvent(1)["Button"], Json::Value(0x10));
    // A click is a press and a release after the selected row.
    Actions().SelectItem(0, false, false);
    panel->InsertBackDown();
    panel->InsertBackUp();
    EXPECT_EQ(RowEvent(1)["Action"], Json::Value("down"));
    EXPECT_EQ(RowEvent(2)["Action"], Json::Value("up"));
    EXPECT_EQ(RowEvent(2)["Button"], Json::Value(0x08));
    EXPECT_EQ(RowName(3), L"mouse_key_forward");
    EXPECT_EQ(Actions().GetCurSel(), 2);
}

// The distance is held to 0 to 255, and the edit is rewritten to match: 300 becomes 255 and -5
// becomes 0. An empty edit stores 0 but stays empty.
TEST_F(MacroActions, AMoveDistanceIsClampedToAByteAndShownAsStored) {
    struct Case {
        const wchar_t* typed;
        int stored;
        const wchar_t* shown;
    };
    MacroWithEvents(Json::Value(Json::arrayValue));
    for (const Case& c : {Case{L"300", 255, L"255"}, Case{L"255", 255, L"255"}, Case{L"", 0, L""},
                          Case{L"-5", 0, L"0"}, Case{L"12", 12, L"12"}}) {
        Control(L"mouse_x_left_edit").SetText(c.typed);
        panel->InsertMouseMoveX(true);
        // The new row becomes the selection, so the current index finds it.
        const int row = Actions().GetCurSel();
        EXPECT_EQ(RowEvent(row)["Button"], Json::Value(c.stored)) << win::WideToUtf8(c.typed);
        EXPECT_EQ(RowEvent(row)["Type"], Json::Value(4));
        EXPECT_EQ(RowEvent(row)["Action"], Json::Value("down"));
        EXPECT_EQ(Control(L"mouse_x_left_edit").GetText(), c.shown);
        EXPECT_EQ(macrorow::ActionLabel(Actions().GetItemAt(row))->GetText(), macrorow::Decimal(c.stored));
    }
    Control(L"mouse_y_down_edit").SetText(L"9");
    panel->InsertMouseMoveY(false);
    const int row = Actions().GetCurSel();
    EXPECT_EQ(RowEvent(row)["Type"], Json::Value(5));
    // The stored action is not the pointer's direction: false is stored as up, while the row is
    // named as a move down.
    EXPECT_EQ(RowEvent(row)["Action"], Json::Value("up"));
    EXPECT_EQ(RowName(row), L"mouse_move_to_down_text");
}

// Delays are held to 10 to 65535. A value that is too small, empty or not a number becomes 10 with
// a message box; 70000 is cut to 65535 without one.
TEST_F(MacroActions, TheFixedDelayIsCheckedWhenARecordingStartsInFixedMode) {
    struct Case {
        const wchar_t* typed;
        int fixed;
        const wchar_t* shown;
        bool told;
    };
    MacroWithEvents(Json::Value(Json::arrayValue));
    EXPECT_EQ(panel->GetFixedDelay(), 50);
    for (const Case& c : {Case{L"5", 10, L"10", true}, Case{L"", 10, L"10", true}, Case{L"10", 10, L"10", false}, Case{L"70000", 65535, L"65535", false},
                          Case{L"200", 200, L"200", false}, Case{L"abc", 10, L"10", true}}) {
        // The box count is taken before each case, since boxes from earlier cases stay in the
        // record.
        const std::size_t told = boxes.Calls().size();
        Control(L"macro_fixed_time_edit").SetText(c.typed);
        // Starting runs the check; the stop lets the next case start a recording of its own.
        panel->StartRecord(CMacroControlUI::kDelayFixed);
        panel->StopRecord();
        EXPECT_EQ(panel->GetFixedDelay(), c.fixed) << win::WideToUtf8(c.typed);
        EXPECT_EQ(Control(L"macro_fixed_time_edit").GetText(), c.shown) << win::WideToUtf8(c.typed);
        EXPECT_EQ(boxes.Calls().size(), told + (c.told ? 1 : 0)) << win::WideToUtf8(c.typed);
    }
    panel->InsertLeftDown();
    // The last case, abc, left the fixed delay at 10, and the new row takes it.
    EXPECT_EQ(RowDelay(Actions().GetCurSel()), L"10");
}

// The same controls are read while recording and after the stop, so a lock that is never released
// fails too. Exactly one of the start and stop buttons shows at a time.
TEST_F(MacroActions, ARecordingLocksTheEditorUntilItStops) {
    MacroWithEvents(Json::Value(Json::arrayValue));
    panel->StartRecord(CMacroControlUI::kDelayNone);
    EXPECT_FALSE(Control(L"macro_action_list").IsMouseEnabled());
    EXPECT_FALSE(Control(L"macro_tab_macroaction_edit").IsEnabled());
    EXPECT_FALSE(Control(L"macro_btn_starredio").IsVisible());
    EXPECT_TRUE(Control(L"macro_btn_stopredio").IsVisible());
    panel->StopRecord();
    EXPECT_TRUE(Control(L"macro_action_list").IsMouseEnabled());
    EXPECT_TRUE(Control(L"macro_tab_macrodelay_edit").IsEnabled());
    EXPECT_TRUE(Control(L"macro_btn_starredio").IsVisible());
    EXPECT_FALSE(Control(L"macro_btn_stopredio").IsVisible());
    // The mode given to StartRecord is still set after the stop.
    EXPECT_EQ(panel->GetDelayMode(), CMacroControlUI::kDelayNone);
}

// Below the limit a new action goes after the selected row and becomes the selection. With 250
// rows it goes to the end with no event data, and row 3 stays selected.
TEST_F(MacroActions, AtTwoHundredFiftyRowsAnActionOnlyAddsAnEmptyRow) {
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < 250; ++i)
        events.append(Event("down", 4, 10, "20"));
    MacroWithEvents(events);
    Actions().SelectItem(3, false, false);
    panel->InsertLeftDown();
    ASSERT_EQ(Actions().GetCount(), 251);
    EXPECT_EQ(Actions().GetItemAt(250)->GetUserData(), L"");
    EXPECT_EQ(Actions().GetCurSel(), 3);
    panel->OnSaveMacro();
    // One box in all, counting both the insert and the save.
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"message_text_17"});
    // The empty row does not reach the saved macro.
    EXPECT_EQ(SavedEvents().size(), 250u);
}

}  // namespace
