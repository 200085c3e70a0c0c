// The program's list rows: the combo-edit row built from its own skin file, the cloud-share row
// and the update row with its nine states.
#include <gtest/gtest.h>

#include "panels/CloudShareListItemUI.h"
#include "panels/ComboEditContainerElementUI.h"
#include "panels/NumberedRowUI.h"
#include "panels/UpdateInfoListItemUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "tests/panels/PanelTestSupport.h"
#include "tests/support/SourceSkin.h"

namespace {

using paneltest::Notices;
using paneltest::Send;
using Types = std::vector<std::wstring>;

// A list of the program's skin holding rows of one kind.
template <class Row>
class RowsInAList : public ::testing::Test {
protected:
    // The skin source and language come first because the controls built below may read both. Rows
    // are 30 high and stacked from the top, so the tests' y values of 10, 40 and 70 fall in rows
    // 0, 1 and 2.
    void SetUp() override {
        testsupport::UseSourceSkin();
        CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
        manager.SetInitSize(300, 200);
        // The list goes to the manager and the rows go to the list; the fixture deletes none of
        // them itself.
        manager.AttachDialog(list);
        manager.AddNotifier(&notices);
        for (int i = 0; i < 3; ++i) {
            rows[i] = new Row();
            rows[i]->SetFixedHeight(30);
            list->Add(rows[i]);
        }
        // Rows get their rectangles here. Without a layout, GetPos would give nothing useful to
        // compare drawn frames with.
        manager.UpdateLayout();
    }
    // Picks out one control's notices by comparing sender pointers and keeps their order of
    // arrival, so what the list or a child sends does not disturb a test about a row.
    std::vector<std::wstring> TypesFrom(CControlUI* sender) const {
        std::vector<std::wstring> types;
        for (const auto& notice : notices.all)
            if (notice.sender == sender)
                types.push_back(notice.type);
        return types;
    }

    CPaintManagerUI manager;
    CListUI* list = new CListUI();
    // Null until SetUp fills them.
    Row* rows[3]{};
    Notices notices;
};

using ComboEditRows = RowsInAList<CComboEditContainerElementUI>;

TEST_F(ComboEditRows, ContentComesFromItsSkinFileAlone) {
    for (auto* row : rows) {
        // Fatal, because the next line dereferences the first child.
        ASSERT_EQ(row->GetCount(), 1);
        EXPECT_EQ(row->GetItemAt(0)->GetName(), L"combo_edit_item_layout");
        EXPECT_NE(manager.FindSubControlByName(row, L"combo_edit_item_edit"), nullptr);
    }
    // The row's own interface must be the row's address. The list item part may sit elsewhere in
    // the object, so it is checked for non-null alone.
    EXPECT_EQ(rows[0]->GetInterface(L"ComboEditContainerElement"), rows[0]);
    EXPECT_NE(rows[0]->GetInterface(L"ListItem"), nullptr);
    EXPECT_STREQ(rows[0]->GetClass(), L"ComboEditContainerElement");
}

// Mixes skipped attributes with ones the container understands on one row, so skipping the first
// kind must not stop the second from being applied.
TEST_F(ComboEditRows, StateImagesAreIgnoredAndTheRestGoesToTheContainer) {
    auto* row = rows[1];
    row->SetAttribute(L"normalimage", L"file='x.png'");
    row->SetAttribute(L"selectedimage", L"file='x.png'");
    row->SetAttribute(L"hotimage", L"file='x.png'");
    row->SetAttribute(L"bkcolor", L"#FF102030");
    // The numbers are left, top, right and bottom, so a bottom of 4 shows the whole value was read
    // in order.
    row->SetAttribute(L"inset", L"1,2,3,4");
    row->SetAttribute(L"selected", L"true");
    EXPECT_EQ(row->GetBkColor(), 0xFF102030u);
    EXPECT_EQ(row->GetInset().bottom, 4);
    EXPECT_FALSE(row->IsSelected()) << "the list element's own attributes are skipped";
    EXPECT_EQ(row->GetBkImage(), L"");
}

// The press selects row 1 in the list without a notice from the row; the release, Enter, double
// click and timer then account for the five types, in the order they were sent.
TEST_F(ComboEditRows, ClicksKeysAndTimersOfAnEnabledRow) {
    auto* row = rows[1];
    Send(*row, UIEVENT_BUTTONDOWN, {10, 40});
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(TypesFrom(row).empty()) << "a press sends nothing from the row";
    Send(*row, UIEVENT_BUTTONUP, {10, 40});
    TEventUI enter = paneltest::Event(UIEVENT_KEYDOWN);
    enter.chKey = VK_RETURN;
    row->DoEvent(enter);
    Send(*row, UIEVENT_DBLCLICK, {10, 40});
    Send(*row, UIEVENT_TIMER, {0, 0}, 7, 9);
    EXPECT_EQ(TypesFrom(row), (Types{L"itemclick", L"itemactivate", L"return", L"itemactivate", L"timer"}));
    // The timer was sent last, so the newest notice is its own and must carry the 7 and 9 given to
    // the event.
    EXPECT_EQ(notices.all.back().wParam, 7u);
    EXPECT_EQ(notices.all.back().lParam, 9);
    Send(*row, UIEVENT_MOUSEENTER, {10, 40});
    EXPECT_TRUE(row->GetButtonState() & UISTATE_HOT);
    // The y of 400 lies below the 200-high window, so the pointer is outside the row when it
    // leaves.
    Send(*row, UIEVENT_MOUSELEAVE, {10, 400});
    EXPECT_FALSE(row->GetButtonState() & UISTATE_HOT);
}

// The same input as for an enabled row, with the opposite result: no hot state, no selection (-1)
// and no notice until the timer arrives.
TEST_F(ComboEditRows, ADisabledRowOnlyPassesItsTimersOn) {
    auto* row = rows[0];
    row->SetEnabled(false);
    TEventUI enter = paneltest::Event(UIEVENT_KEYDOWN);
    enter.chKey = VK_RETURN;
    row->DoEvent(enter);
    Send(*row, UIEVENT_BUTTONDOWN, {10, 10});
    Send(*row, UIEVENT_BUTTONUP, {10, 10});
    Send(*row, UIEVENT_DBLCLICK, {10, 10});
    Send(*row, UIEVENT_MOUSEENTER, {10, 10});
    EXPECT_EQ(row->GetButtonState(), 0u);
    EXPECT_EQ(list->GetCurSel(), -1);
    Send(*row, UIEVENT_TIMER, {0, 0}, 3, 0);
    EXPECT_EQ(TypesFrom(row), (Types{L"timer"}));
}

// Follows the selection through four clicks: row 0, then rows 0 and 2, then row 2 once Ctrl takes
// row 0 out again, then row 1 alone. The last argument of Send carries the Ctrl key state.
TEST_F(ComboEditRows, CtrlClickTogglesAMultipleSelection) {
    list->SetMultiSelect(true);
    Send(*rows[0], UIEVENT_BUTTONDOWN, {10, 10});
    Send(*rows[2], UIEVENT_BUTTONDOWN, {10, 70}, 0, 0, MK_CONTROL);
    EXPECT_TRUE(rows[0]->IsSelected());
    EXPECT_TRUE(rows[2]->IsSelected());
    Send(*rows[0], UIEVENT_BUTTONDOWN, {10, 10}, 0, 0, MK_CONTROL);
    EXPECT_FALSE(rows[0]->IsSelected());
    EXPECT_TRUE(rows[2]->IsSelected());
    Send(*rows[1], UIEVENT_BUTTONDOWN, {10, 40});
    EXPECT_TRUE(rows[1]->IsSelected());
    EXPECT_FALSE(rows[2]->IsSelected()) << "a plain click selects the row alone";
}

// The same event is sent twice, and the flag set in between is the one difference. The single menu
// notice therefore belongs to the second event.
TEST_F(ComboEditRows, ContextMenuOnlyWhenTheRowUsesOne) {
    Send(*rows[0], UIEVENT_CONTEXTMENU, {10, 10}, 1, 2);
    EXPECT_TRUE(TypesFrom(rows[0]).empty());
    rows[0]->SetContextMenuUsed(true);
    Send(*rows[0], UIEVENT_CONTEXTMENU, {10, 10}, 1, 2);
    EXPECT_EQ(TypesFrom(rows[0]), (Types{L"menu"}));
}

// The list's hot item settings that make a hot row draw its frame.
template <class Row>
class FramedRows : public RowsInAList<Row> {
protected:
    // The base builds the list and must run first. The list is reached through this because the
    // base class depends on Row, and the compiler does not look up plain names there.
    void SetUp() override {
        RowsInAList<Row>::SetUp();
        this->list->SetAttribute(L"itemhotimage", L"file='hot.png'");
        // This is the colour Frames looks for; change both together.
        this->list->SetAttribute(L"itemhottextcolor", L"#FFABCDEF");
    }
    // The one-pixel frames drawn over the row.
    int Frames(Row* row) {
        // Draws the row's background into a recorder instead of a window. A call counts when it is
        // a one-pixel outline in the hot text colour on exactly the row's rectangle; each match
        // adds 1 and all other drawing adds 0.
        CRecordingRender render;
        const RECT rc = row->GetPos();
        row->DrawItemBk(&render, rc);
        int frames = 0;
        for (const auto& call : render.Calls())
            frames += call.kind == CRecordingRender::Kind::DrawRect && call.size == 1 && call.color == 0xFFABCDEF &&
                      EqualRect(&call.rc, &rc);
        return frames;
    }
};

using CloudRows = FramedRows<CCloudShareListItemUI>;

// Takes away one condition at a time, putting the previous one back first, so each zero has a
// single cause: not hot, selected, no hot image, pointer gone, disabled.
TEST_F(CloudRows, AHotRowIsFramedUnlessSelected) {
    auto* row = rows[1];
    EXPECT_EQ(Frames(row), 0);
    Send(*row, UIEVENT_MOUSEENTER, {10, 40});
    EXPECT_EQ(Frames(row), 1);
    row->Select();
    EXPECT_EQ(Frames(row), 0);
    // Deselected again while still hot, so that the missing image is what removes the frame in the
    // next check.
    row->Select(false);
    list->SetAttribute(L"itemhotimage", L"");
    EXPECT_EQ(Frames(row), 0) << "no frame for a list without a hot image";
    list->SetAttribute(L"itemhotimage", L"file='hot.png'");
    Send(*row, UIEVENT_MOUSELEAVE, {10, 400});
    EXPECT_EQ(Frames(row), 0);
    // Disabled before the pointer enters, so the row must refuse the hot state rather than lose
    // it.
    row->SetEnabled(false);
    Send(*row, UIEVENT_MOUSEENTER, {10, 40});
    EXPECT_EQ(Frames(row), 0);
}

// The first menu event comes before the flag is set and leaves no trace, so the final list has one
// activation and one menu. A disabled row reports false from Activate.
TEST_F(CloudRows, ActivationIsAnnouncedOnceAndTheMenuOnRequest) {
    EXPECT_TRUE(rows[2]->Activate());
    EXPECT_EQ(TypesFrom(rows[2]), (Types{L"itemactivate"}));
    Send(*rows[2], UIEVENT_CONTEXTMENU, {10, 70}, 4, 5);
    rows[2]->SetContextMenuUsed(true);
    Send(*rows[2], UIEVENT_CONTEXTMENU, {10, 70}, 4, 5);
    EXPECT_EQ(TypesFrom(rows[2]), (Types{L"itemactivate", L"menu"}));
    EXPECT_EQ(notices.all.back().wParam, 4u);
    rows[2]->SetEnabled(false);
    EXPECT_FALSE(rows[2]->Activate());
    EXPECT_STREQ(rows[2]->GetClass(), L"CloudShareListItemUI");
}

// Update rows built from their skin file, as the settings window builds them.
class UpdateRows : public FramedRows<CUpdateInfoListItemUI> {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        FramedRows<CUpdateInfoListItemUI>::SetUp();
        // The cast is unchecked and relies on the root element of the skin file being an update
        // row. The base must have run by now, since the builder is given its manager.
        row = static_cast<CUpdateInfoListItemUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/device_Update_list_item.xml", nullptr, nullptr, &manager, nullptr));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use row
        // without checking it.
        ASSERT_NE(row, nullptr);
        // It becomes the fourth row, below the three plain ones, and so starts at y 90.
        list->Add(row);
        manager.UpdateLayout();
    }
    // Searches below the skin-built row alone. A name the skin lacks gives null, which most tests
    // here dereference directly, so renaming a part in the skin breaks them.
    CControlUI* Part(const wchar_t* name) { return manager.FindSubControlByName(row, name); }
    COptionUI* Check() { return static_cast<COptionUI*>(Part(L"check_name_select")); }

    CUpdateInfoListItemUI* row = nullptr;
};

// One row passes through all nine states, so each state must also undo what the one before it
// showed: going from 4 to 5 has to hide the progress parts and show the tick. State 0 comes last
// because a new row is already in it, and setting the current state does nothing.
TEST_F(UpdateRows, EachStateShowsItsRow) {
    const struct {
        int state;
        const wchar_t* text;
        bool progress, ok, enabled;
        DWORD color, selected, disabled;
    } cases[] = {
        {1, L"NeedUpdateText", false, false, true, 0xFF0099FF, 0xFF0099FF, 0xFF0078C8},
        {4, L"DownloadIngText", true, false, false, 0xFF0099FF, 0xFF0099FF, 0xFF0078C8},
        {5, L"DownloadOkText", false, true, false, 0xFF0099FF, 0xFF0099FF, 0xFF0078C8},
        {7, L"UpdateOkText", false, false, false, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFE6E8EC},
        {3, L"DownloadWaitText", false, false, false, 0xFF0099FF, 0xFF0099FF, 0xFF0078C8},
        {6, L"UpdateIngText", true, false, false, 0xFF0099FF, 0xFF0099FF, 0xFF0078C8},
        {8, L"UpdateFailText", false, false, true, 0xFF0099FF, 0xFF0099FF, 0xFF0078C8},
        {2, L"NeedUpdateText", false, false, true, 0xFF0099FF, 0xFF0099FF, 0xFF0078C8},
        {0, L"LessUpdateText", false, false, false, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFE6E8EC},
    };
    for (const auto& c : cases) {
        row->SetUpdateStatus(c.state);
        EXPECT_EQ(row->GetUpdateStatus(), c.state);
        // Compares the text's id, which does not depend on the loaded language.
        EXPECT_EQ(Part(L"update_status_text")->GetTextId(), c.text) << c.state;
        EXPECT_EQ(Part(L"update_status_ing")->IsVisible(), c.progress) << c.state;
        EXPECT_EQ(Part(L"update_progress_value")->IsVisible(), c.progress) << c.state;
        EXPECT_EQ(Part(L"update_status_ok")->IsVisible(), c.ok) << c.state;
        EXPECT_EQ(Check()->IsEnabled(), c.enabled) << c.state;
        EXPECT_EQ(Check()->GetTextColor(), c.color) << c.state;
        EXPECT_EQ(Check()->GetSelectedTextColor(), c.selected) << c.state;
        EXPECT_EQ(Check()->GetDisabledTextColor(), c.disabled) << c.state;
    }
}

// A marker text stands in for the layout's own. State 0 would disable the check if it were
// applied, so a check still enabled shows the call returned early. States 9 and -1 are remembered,
// yet leave text and check as they were.
TEST_F(UpdateRows, TheCurrentStateAndStatesOutsideTheTableChangeNothing) {
    Part(L"update_status_text")->SetText(L"layout_text");
    row->SetUpdateStatus(0);
    EXPECT_EQ(Part(L"update_status_text")->GetTextId(), L"layout_text");
    EXPECT_TRUE(Check()->IsEnabled());
    for (int state : {9, -1}) {
        row->SetUpdateStatus(state);
        EXPECT_EQ(row->GetUpdateStatus(), state);
        EXPECT_EQ(Part(L"update_status_text")->GetTextId(), L"layout_text") << state;
        EXPECT_TRUE(Check()->IsEnabled()) << state;
    }
}

// Entering a state with progress resets the figure: the 42 reached in state 4 does not carry over
// into state 6.
TEST_F(UpdateRows, ProgressStartsAtZeroAndShowsItsFigure) {
    row->SetUpdateStatus(4);
    EXPECT_EQ(Part(L"update_progress_value")->GetText(), L"0%");
    row->SetProgressValue(42);
    EXPECT_EQ(Part(L"update_progress_value")->GetText(), L"42%");
    EXPECT_EQ(row->GetProgressValue(), 42);
    row->SetUpdateStatus(6);
    EXPECT_EQ(Part(L"update_progress_value")->GetText(), L"0%");
}

TEST_F(UpdateRows, VersionsNameAndCheck) {
    row->SetCheckName(L"Mouse");
    row->SetOldRev(L"V0100");
    EXPECT_EQ(Check()->GetText(), L"Mouse");
    EXPECT_EQ(Part(L"OldRev")->GetText(), L"V0100");
    row->SetUpdateRev(L"V0200");
    EXPECT_TRUE(Part(L"updateRev")->IsVisible());
    EXPECT_EQ(row->GetUpdateRev(), L"V0200");
    // An empty version hides its label instead of leaving a blank one on show.
    row->SetUpdateRev(L"");
    EXPECT_FALSE(Part(L"updateRev")->IsVisible());
    EXPECT_EQ(row->GetUpdateRev(), L"");
    // Drops what building and filling the row sent, so the next list holds the notice from
    // checking alone.
    notices.Clear();
    row->SetChecked(true);
    EXPECT_TRUE(row->IsChecked());
    // The notice comes from the check inside the row, not from the row.
    EXPECT_EQ(TypesFrom(Check()), (Types{L"selectchanged"}));
    row->EnableCheck(false);
    EXPECT_FALSE(Check()->IsEnabled());
}

// A version's code reads beside it as a version number; a text of another form has no reading.
TEST_F(UpdateRows, TheInstalledVersionReadsAsANumberBesideItsCode) {
    // A readable code is V and four hex digits. The first two lose a leading zero and the last two
    // stay as they are: V0102 gives 1.02 and V0010 gives 0.10. V010 is a digit short, 1.0.5 has no
    // V and xyzw is not hex, so these give an empty reading.
    const struct {
        const wchar_t* code;
        const wchar_t* readable;
    } cases[] = {
        {L"V0100", L"1.00"}, {L"V0102", L"1.02"}, {L"V1a2b", L"1a.2b"}, {L"V0010", L"0.10"},
        {L"V010", L""},      {L"1.0.5", L""},     {L"Vxyzw", L""},      {L"", L""},
    };
    for (const auto& c : cases) {
        // The row is reused, so V010 must also clear the 0.10 left by the code before it.
        row->SetOldRev(c.code);
        EXPECT_EQ(Part(L"OldRev")->GetText(), c.code);
        EXPECT_EQ(Part(L"OldRevReadable")->GetText(), c.readable) << win::WideToUtf8(c.code);
    }
}

// The state stays in its column whether a new version is shown or not.
TEST_F(UpdateRows, TheStateKeepsItsColumnWithOrWithoutANewVersion) {
    manager.SetInitSize(600, 200);
    row->SetUpdateRev(L"");
    manager.UpdateLayout();
    // Measured while the new version is hidden. Positions change at a layout, hence the
    // UpdateLayout after each change of version.
    const LONG hidden = Part(L"update_status_text")->GetPos().left;
    row->SetUpdateRev(L"V0200");
    manager.UpdateLayout();
    EXPECT_EQ(Part(L"update_status_text")->GetPos().left, hidden);
    // An equal position alone would allow an overlap, so the state must also start at or after the
    // version's right edge.
    EXPECT_GE(hidden, Part(L"updateRev")->GetPos().right);
}

TEST_F(UpdateRows, AHotRowIsFramedUnlessItsCheckIsSelected) {
    // The three plain rows take y 0 to 90, so 100 falls in this one.
    Send(*row, UIEVENT_MOUSEENTER, {10, 100});
    EXPECT_EQ(Frames(row), 1);
    row->SetChecked(true);
    EXPECT_EQ(Frames(row), 0);
    row->SetChecked(false);
    row->SetContextMenuUsed(true);
    Send(*row, UIEVENT_CONTEXTMENU, {10, 100}, 1, 2);
    EXPECT_TRUE(row->Activate());
    // Checking and unchecking above also sends notices, but from the check, so they are not in the
    // row's list.
    EXPECT_EQ(TypesFrom(row), (Types{L"menu", L"itemactivate"}));
}

// A row made without its skin has no children to write to. State and progress are kept in the row
// and come back as set; the version and the check are read from the parts, so they give an empty
// text and false.
TEST(UpdateRowAlone, MissingPartsGiveTheDefaults) {
    CUpdateInfoListItemUI row;
    row.SetUpdateStatus(4);
    row.SetCheckName(L"x");
    row.SetUpdateRev(L"V1");
    row.SetChecked(true);
    row.SetProgressValue(5);
    EXPECT_EQ(row.GetUpdateStatus(), 4);
    EXPECT_EQ(row.GetUpdateRev(), L"");
    EXPECT_FALSE(row.IsChecked());
    EXPECT_EQ(row.GetProgressValue(), 5);
}

using NumberedRows = RowsInAList<CNumberedRowUI>;

// The number is drawn once, centred over the badge's place, and only while the row has one.
TEST_F(NumberedRows, TheNumberSitsOverTheBadge) {
    auto* row = rows[1];
    // The dest rectangle is relative to the row, and the number has to follow it.
    row->SetAttribute(L"foreimage", L"file='badge.svg' dest='6,2,26,22'");
    row->SetAttribute(L"textcolor", L"#FF123456");
    // Copies the text calls out, since the recorder ends with the lambda.
    const auto numbers = [&] {
        CRecordingRender render;
        row->PaintText(&render);
        std::vector<CRecordingRender::Call> texts;
        for (const auto& call : render.Calls())
            if (call.kind == CRecordingRender::Kind::DrawText) texts.push_back(call);
        return texts;
    };
    EXPECT_TRUE(numbers().empty());
    row->SetText(L"10");
    const auto drawn = numbers();
    // Fatal, because the checks below read the first call.
    ASSERT_EQ(drawn.size(), 1u);
    const RECT pos = row->GetPos();
    // Moves the badge into window coordinates. Row 1 starts at y 30, so the badge runs from 32 to
    // 52.
    const RECT badge{pos.left + 6, pos.top + 2, pos.left + 26, pos.top + 22};
    EXPECT_TRUE(EqualRect(&drawn[0].rc, &badge));
    EXPECT_EQ(drawn[0].text, CDuiString(L"10"));
    EXPECT_EQ(drawn[0].color, 0xFF123456u);
    EXPECT_NE(drawn[0].style & DT_CENTER, 0u);
    EXPECT_NE(row->GetInterface(L"ListItem"), nullptr);
}

}  // namespace
