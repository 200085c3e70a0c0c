/*
 * Drives dialog controls without a real window and checks the state and the notifications that
 * result. A test adds controls to the fixture's root, builds input events by hand, passes them to
 * a control's Event and compares what the recorder caught, in order, as "type:name" strings. The
 * names given to controls are therefore part of what is checked. Tests that turn pixels into
 * values or check shared-out sizes call UpdateLayout before they read positions. The list and the
 * combo run through one parameterised set of tests, and the edit's limits are a table of typed
 * text and expected result.
 */
#include <string>
#include <utility>

#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/RichEditUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/ProgressUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/KeyState.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "tests/platform/dui/DuiFixture.h"

namespace {

using duitest::NotifyRecorder;

// A window-less paint manager with a vertical root; controls under test are added to it.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layout test computes its expected numbers from this 300 by 400 area, so another size
        // here changes them.
        manager.SetInitSize(300, 400);
        manager.AttachDialog(root);
        manager.AddNotifier(&recorder);
    }

    // Gives back the pointer with its own type, so a test can create, name and add a control in
    // one expression. The container owns the control from then on; a test deletes one itself only
    // after taking it out with the keep flag.
    template <class T>
    T* Add(T* control, LPCTSTR name) {
        control->SetName(name);
        root->Add(control);
        return control;
    }

    // Builds an event with just the fields these tests vary. Callers store the result in a named
    // variable, because a control's Event takes it by reference and a temporary would not bind.
    // Character tests fill chKey; the wheel test packs its distance into wParam.
    static TEventUI Event(int type, POINT pt = {}, WPARAM wParam = 0, wchar_t key = 0) {
        TEventUI e;
        e.Type = type;
        e.ptMouse = pt;
        e.wParam = wParam;
        e.chKey = key;
        return e;
    }

    CPaintManagerUI manager;
    // Handed to the manager in SetUp and not deleted by the fixture.
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    NotifyRecorder recorder;
};

// Two options with the same group name exclude each other. Selecting one clears the other, and the
// cleared one reports first, so a listener sees "a" change before "b".
TEST_F(ControlsTest, OptionGroupKeepsOneSelectedAndNotifiesOnlyWhenAsked) {
    auto* a = Add(new COptionUI, L"a");
    auto* b = Add(new COptionUI, L"b");
    a->SetGroup(L"g");
    b->SetGroup(L"g");

    // The second argument turns the notification off, so "a" becomes selected while the recorder
    // stays empty. What is recorded later comes from selecting "b" alone.
    a->Selected(true, false);
    EXPECT_TRUE(recorder.records.empty());
    b->Selected(true);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"selectchanged:a", L"selectchanged:b"}));

    recorder.records.clear();
    b->Selected(true);   // already selected: nothing changes, nothing is sent
    EXPECT_TRUE(recorder.records.empty());
}

// Without a group there is no other option to take over the selection, so a second activation
// clears it. The click is sent before the change on both activations, which gives four events for
// two clicks.
TEST_F(ControlsTest, OptionClickSendsClickThenSelectsAndALoneOptionToggles) {
    auto* alone = Add(new COptionUI, L"alone");
    alone->Activate();
    EXPECT_TRUE(alone->IsSelected());
    alone->Activate();
    EXPECT_FALSE(alone->IsSelected());
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"click:alone", L"selectchanged:alone", L"click:alone",
                                                            L"selectchanged:alone"}));
    // A disabled option refuses activation and says so through the return value.
    alone->SetEnabled(false);
    EXPECT_FALSE(alone->Activate());
}

// The button finds its tab layout by the name given to Add and switches it to the bound page.
// Index 1 is used because it is the second page, so a layout that simply stayed on its first page
// would fail.
TEST_F(ControlsTest, ButtonBoundToATabPageShowsItWhenClicked) {
    auto* tabs = Add(new CTabLayoutUI, L"switch");
    tabs->Add(new CControlUI);
    tabs->Add(new CControlUI);
    auto* button = Add(new CButtonUI, L"go");
    button->BindTabLayoutName(L"switch");
    button->BindTabIndex(1);
    button->Activate();
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(button->GetBindTabLayoutIndex(), 1);
    EXPECT_EQ(button->GetBindTabLayoutName(), L"switch");
}

struct SelectCase {
    bool notify;
    bool expectNotification;
};

// The parameter picks the control: true makes a combo, false a list. Both must follow the same
// selection rules, so a change to one that breaks the shared behaviour shows up under its own test
// name.
class ListOwnersTest : public ControlsTest, public ::testing::WithParamInterface<bool> {
protected:
    // The list or the combo, by the parameter, with three rows.
    IListOwnerUI* MakeOwner() {
        // The two branches have different pointer types, and the cast on one gives the conditional
        // expression the common container type.
        CContainerUI* owner = GetParam() ? static_cast<CContainerUI*>(new CComboUI) : new CListUI;
        Add(owner, L"owner");
        for (const wchar_t* text : {L"zero", L"one", L"two"}) {
            auto* row = new CListLabelElementUI;
            row->SetText(text);
            row->SetName(text);
            owner->Add(row);
        }
        container = owner;
        // Asked for by name because the variable only knows the control as a container, which does
        // not offer the selection methods.
        return static_cast<IListOwnerUI*>(owner->GetInterface(L"IListOwner"));
    }
    // The same object as the returned owner, seen as a container. It is set by MakeOwner, so it
    // must not be used before that call.
    CContainerUI* container = nullptr;
};

// Follows one selection through silent, notified, repeated and out-of-range calls. The return
// value tells whether the index is valid, not whether anything changed.
TEST_P(ListOwnersTest, SelectItemNotifiesOnlyWithTheFlagAndOnlyOnChange) {
    IListOwnerUI* owner = MakeOwner();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->GetCurSel(), -1);
    // The first flag set to false keeps the notification back, so the later count of one record
    // belongs to the next call.
    EXPECT_TRUE(owner->SelectItem(1, false, false));
    EXPECT_TRUE(recorder.records.empty());
    EXPECT_TRUE(owner->SelectItem(2));
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].type, L"itemselect");
    // The record carries the new index in wParam and the previous one in lParam: going from row 1
    // to row 2 gives 2 and 1.
    EXPECT_EQ(recorder.records[0].wParam, 2u);
    EXPECT_EQ(recorder.records[0].lParam, 1);
    // Selecting the current row again succeeds but adds no record.
    EXPECT_TRUE(owner->SelectItem(2));
    EXPECT_EQ(recorder.records.size(), 1u);
    // With three rows the valid indexes are 0 to 2. Index 7 is refused and the old selection
    // stays.
    EXPECT_FALSE(owner->SelectItem(7));
    EXPECT_EQ(owner->GetCurSel(), 2);
    EXPECT_TRUE(dui::AsListItem(container->GetItemAt(2))->IsSelected());
    EXPECT_FALSE(dui::AsListItem(container->GetItemAt(1))->IsSelected());
}

// The selection belongs to a row, not to a number, so removing a row above it must lower the
// index. With "one" selected at 1, removing "zero" makes it 0, and "two" moves from 2 to 1. Rows
// store their own index, which has to be renumbered as well.
TEST_P(ListOwnersTest, RemovingRowsKeepsTheSelectionOnItsRowOrClearsIt) {
    IListOwnerUI* owner = MakeOwner();
    owner->SelectItem(1, false, false);
    container->RemoveAt(0);   // a row above: the same row stays selected
    EXPECT_EQ(owner->GetCurSel(), 0);
    EXPECT_EQ(container->GetItemAt(0)->GetName(), L"one");
    EXPECT_EQ(dui::AsListItem(container->GetItemAt(1))->GetIndex(), 1);
    container->RemoveAt(1);   // a row below: unchanged
    EXPECT_EQ(owner->GetCurSel(), 0);
    container->RemoveAt(0);   // the selected row: nothing is selected
    EXPECT_EQ(owner->GetCurSel(), -1);
    EXPECT_EQ(container->GetCount(), 0);
    // Removal stays silent, even when it clears the selection.
    EXPECT_TRUE(recorder.records.empty());
}

// Pressing the button is enough to select, without a release. The row reports the click under its
// own name first, then the owner reports the selection; the double click adds only the activation.
TEST_P(ListOwnersTest, ClickingARowSelectsItAndDoubleClickActivatesIt) {
    IListOwnerUI* owner = MakeOwner();
    CControlUI* row = container->GetItemAt(2);
    TEventUI down = Event(UIEVENT_BUTTONDOWN);
    row->Event(down);
    EXPECT_EQ(owner->GetCurSel(), 2);
    TEventUI dbl = Event(UIEVENT_DBLCLICK);
    row->Event(dbl);
    EXPECT_EQ(recorder.Events(),
              (std::vector<std::wstring>{L"itemclick:two", L"itemselect:owner", L"itemactivate:two"}));
}

// The returned word becomes the end of the test's name, so a failure tells which control it was.
INSTANTIATE_TEST_SUITE_P(ListAndCombo, ListOwnersTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Combo" : "List"; });

// The combo has no text of its own until a row is selected, then it gives that row's text.
TEST_F(ControlsTest, ComboShowsTheSelectedRowsText) {
    auto* combo = Add(new CComboUI, L"combo");
    auto* row = new CListLabelElementUI;
    row->SetText(L"first");
    combo->Add(row);
    EXPECT_EQ(combo->GetText(), L"");
    // The flags ask for the focus but not for a notification, so the only event is the focus one
    // and no itemselect appears.
    combo->SelectItem1(0, true, false);
    EXPECT_EQ(combo->GetText(), L"first");
    EXPECT_EQ(manager.GetFocus(), combo);
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"setfocus:combo"}));
}

TEST_F(ControlsTest, ListSelectItemActivateSelectsThenActivates) {
    auto* list = Add(new CListUI, L"list");
    for (int i = 0; i < 3; ++i) list->Add(new CListLabelElementUI);
    list->SelectItemActivate(2);
    EXPECT_EQ(list->GetCurSel(), 2);
    // Stops the test here if too little was recorded, since back() on an empty vector is
    // undefined.
    ASSERT_GE(recorder.records.size(), 2u);
    EXPECT_EQ(recorder.records.back().type, L"itemactivate");
}

// One row of the limits table. The name ends up in the test's name, so it must be unique and made
// of letters, digits or underscores. A maxValue of 0 sets no upper bound: "123" passes with it.
struct EditCase {
    const char* name;
    const wchar_t* typed;
    UINT maxChar;
    bool numberOnly;
    int maxValue;
    const wchar_t* expected;
};

class EditLimitsTest : public ControlsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLimitsTest, TypedTextKeepsTheLimits) {
    const EditCase& c = GetParam();
    auto* edit = Add(new CEditUI, L"edit");
    edit->SetMaxChar(c.maxChar);
    edit->SetNumberOnly(c.numberOnly);
    edit->SetMaxValue(c.maxValue);
    // Sends one character at a time, so a limit is applied after each key and not just to the
    // finished text.
    for (const wchar_t* p = c.typed; *p; ++p) {
        TEventUI e = Event(UIEVENT_CHAR, {}, 0, *p);
        edit->Event(e);
    }
    EXPECT_EQ(edit->GetText(), c.expected);
}

// Going over the maximum replaces the text with the maximum instead of refusing the key. Typing
// 70000 passes through 7000 and becomes 65535 at the last digit; 655351 reaches 65535 after five
// digits and stays there, although six characters would be allowed. In the Backspace row the text
// goes 1, 12, 1, 13.
INSTANTIATE_TEST_SUITE_P(Limits, EditLimitsTest,
                         ::testing::Values(EditCase{"MaxChar", L"hello", 3, false, 0, L"hel"},
                                           EditCase{"DigitsOnly", L"1a2b3", 10, true, 0, L"123"},
                                           EditCase{"AboveMaxValue", L"70000", 6, true, 65535, L"65535"},
                                           EditCase{"StaysAtMaxValue", L"655351", 6, true, 65535, L"65535"},
                                           EditCase{"Backspace", L"12\b3", 6, true, 0, L"13"},
                                           EditCase{"NoLimits", L"abc", 255, false, 0, L"abc"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A rule on the whole text (here: at most four bytes of UTF-8) refuses what would break it,
// typed or pasted, and takes what keeps it.
TEST_F(ControlsTest, EditTextLimitRefusesWhatWouldBreakIt) {
    auto* edit = Add(new CEditUI, L"edit");
    // The function is given the text as it would be after the key. "ab" takes two bytes and the
    // accented letter two more, which makes four; "c" would make five and is refused, and so is
    // "d".
    edit->SetTextLimit([](const CDuiString& text) { return win::WideToUtf8(text.str()).size() <= 4; });
    for (wchar_t ch : std::wstring(L"ab\u00e9cd")) {
        TEventUI e = Event(UIEVENT_CHAR, {}, 0, ch);
        edit->Event(e);
    }
    EXPECT_EQ(edit->GetText(), L"ab\u00e9") << "the two bytes of the accent fit, nothing after them";
}

// Ctrl+A (character 1) selects the whole text; what comes next takes its place or leaves it.
TEST_F(ControlsTest, EditCtrlASelectsAllAndTheNextKeyReplacesOrKeepsIt) {
    // Ctrl with a letter arrives as a character holding the letter's place in the alphabet: A is 1
    // and V is 22, or 0x16.
    constexpr wchar_t kSelectAll = 0x01, kPaste = 0x16;
    struct Case {
        const char* name;
        std::wstring keys;   // after Ctrl+A
        const wchar_t* expected;
        bool stillSelected;
    };
    // In the first row just the first key replaces the selection; the rest are added behind it.
    // The "x" is refused because the edit takes digits only, and a refused key must leave the
    // selection as it was.
    const Case cases[] = {
        {"typing replaces", L"1200", L"1200", false},
        {"Backspace clears", L"\b", L"", false},
        {"a refused key keeps the text and the selection", L"x", L"12800", true},
        {"pasting replaces", std::wstring(1, kPaste), L"42", false},
        {"a second Ctrl+A keeps it selected", std::wstring(1, kSelectAll), L"12800", true},
    };
    auto* edit = Add(new CEditUI, L"edit");
    edit->SetNumberOnly(true);
    auto key = [&](wchar_t ch) {
        TEventUI e = Event(UIEVENT_CHAR, {}, 0, ch);
        edit->Event(e);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, together with the text, so that no case depends on what an
        // earlier one left behind.
        dui::SetClipboardText(L"42");
        edit->SetText(L"12800");
        key(kSelectAll);
        ASSERT_TRUE(edit->IsAllSelected());
        for (wchar_t ch : c.keys) key(ch);
        EXPECT_EQ(edit->GetText(), c.expected);
        EXPECT_EQ(edit->IsAllSelected(), c.stillSelected);
    }
    edit->SetText(L"12800");
    key(kSelectAll);
    TEventUI click = Event(UIEVENT_BUTTONDOWN, POINT{edit->GetPos().left + 1, edit->GetPos().top + 1});
    edit->Event(click);
    EXPECT_FALSE(edit->IsAllSelected()) << "a click ends the selection";
    // With the selection gone the digit is added behind 12800. Had the click left it in place, the
    // result would be just "5".
    key(L'5');
    EXPECT_EQ(edit->GetText(), L"128005") << "typing goes to the end again";
    edit->SetText(L"");
    // An empty edit cannot count as all selected, so Ctrl+A has no effect on it.
    key(kSelectAll);
    EXPECT_FALSE(edit->IsAllSelected()) << "nothing to select";
}

// Typing sends textchanged and Enter sends return. The same character event is sent a second time
// once the edit is read-only, and the text stays "x".
TEST_F(ControlsTest, EditNotifiesTextChangesAndReturnAndKeepsTextsUntranslated) {
    auto* edit = Add(new CEditUI, L"edit");
    TEventUI ch = Event(UIEVENT_CHAR, {}, 0, L'x');
    edit->Event(ch);
    TEventUI ret = Event(UIEVENT_KEYDOWN, {}, 0, VK_RETURN);
    edit->Event(ret);
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"textchanged:edit", L"return:edit"}));
    EXPECT_FALSE(edit->IsResourceText());
    edit->SetReadOnly(true);
    edit->Event(ch);
    EXPECT_EQ(edit->GetText(), L"x");
}

// Enter leaves the edit, so that what leaving commits is committed; Tab and Shift+Tab go round
// the window's edits that take typing; an edit that wants the keys keeps them.
TEST_F(ControlsTest, EnterLeavesAnEditAndTabMovesAmongThePagesEdits) {
    auto* outside = Add(new CEditUI, L"outside");
    auto* tabs = Add(new CTabLayoutUI, L"tabs");
    auto* page = new CVerticalLayoutUI;
    tabs->Add(page);
    // Adds to any container, unlike Add, because these edits sit on a tab page and inside a row of
    // it.
    auto edit = [&](CContainerUI* parent, const wchar_t* name) {
        auto* added = new CEditUI;
        added->SetName(name);
        parent->Add(added);
        return added;
    };
    // The order of creation is the order Tab follows: outside, r, g, capture, with the row's edit
    // reached in its place among the page's. The hidden, read-only and disabled edits lie between
    // them so that skipping is tested.
    CEditUI* r = edit(page, L"r");
    CEditUI* hidden = edit(page, L"hidden");
    CEditUI* readOnly = edit(page, L"readonly");
    auto* row = new CHorizontalLayoutUI;
    page->Add(row);
    CEditUI* g = edit(row, L"g");
    CEditUI* disabled = edit(row, L"disabled");
    CEditUI* capture = edit(page, L"capture");
    hidden->SetVisible(false);
    readOnly->SetReadOnly(true);
    disabled->SetEnabled(false);
    capture->SetAttribute(L"wantreturn", L"true");
    capture->SetAttribute(L"wanttab", L"true");
    // Called once the page and its row are filled, since the children were added to a page that
    // was already in the tabs.
    manager.InitControls(tabs, root);
    // An edit without text cannot be all selected, so g needs some for the check after Tab.
    g->SetText(L"42");
    // Sends the key to whichever control has the focus, so there must be one. Shift is passed as
    // global modifier state, not in the event, and is cleared afterwards so that the next key does
    // not see it.
    auto key = [&](wchar_t vk, bool shift = false) {
        win::SetModifierKeys(shift, false, false);
        TEventUI e = Event(UIEVENT_KEYDOWN, {}, vk, vk);
        manager.GetFocus()->Event(e);
        win::SetModifierKeys(false, false, false);
    };
    r->SetFocus();
    key(VK_TAB);
    EXPECT_EQ(manager.GetFocus(), g) << "hidden, read-only and disabled edits are passed over";
    EXPECT_TRUE(g->IsAllSelected()) << "the edit Tab reaches has its text selected";
    key(VK_TAB);
    EXPECT_EQ(manager.GetFocus(), capture);
    for (const bool shift : {false, true}) {
        key(VK_TAB, shift);
        EXPECT_EQ(manager.GetFocus(), capture) << "an edit that wants Tab keeps it";
    }
    key(VK_RETURN);
    EXPECT_EQ(manager.GetFocus(), capture) << "an edit that wants Enter keeps it";
    capture->SetAttribute(L"wanttab", L"false");
    key(VK_TAB);
    EXPECT_EQ(manager.GetFocus(), outside) << "from the last edit round to the window's first";
    key(VK_TAB, true);
    EXPECT_EQ(manager.GetFocus(), capture) << "and back";
    // Drops the focus events of the Tab moves, leaving only those of the final Enter.
    recorder.records.clear();
    r->SetFocus();
    key(VK_RETURN);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    // The return notification comes before the focus is lost, so a listener handles Enter while
    // the edit still has the focus.
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"killfocus:capture", L"setfocus:r", L"return:r", L"killfocus:r"}));
}

// With nothing selected, copy and cut take the whole text and paste adds at the end. SetText and
// copying send no notification, so the first paste accounts for the single textchanged.
TEST_F(ControlsTest, EditCopiesCutsAndPastesThroughTheClipboardWithinItsLimits) {
    auto* edit = Add(new CEditUI, L"edit");
    auto key = [&](wchar_t ch) {
        TEventUI e = Event(UIEVENT_CHAR, {}, 0, ch);
        edit->Event(e);
    };
    constexpr wchar_t kCopy = 0x03, kCut = 0x18, kPaste = 0x16;
    edit->SetText(L"12");
    key(kCopy);
    EXPECT_EQ(dui::GetClipboardText(), L"12");
    key(kPaste);
    EXPECT_EQ(edit->GetText(), L"1212") << "pasted at the end";
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"textchanged:edit"}));

    // Four of the six characters are already used. Of the first line the digits 3, 4 and 5
    // qualify, but only 3 and 4 fit; the 6 stands after the line break and is not taken.
    dui::SetClipboardText(L"3a4\t5\n6");
    edit->SetNumberOnly(true);
    edit->SetMaxChar(6);
    key(kPaste);
    EXPECT_EQ(edit->GetText(), L"121234") << "digits only, up to the limit, the first line";
    key(kCut);
    EXPECT_EQ(edit->GetText(), L"");
    EXPECT_EQ(dui::GetClipboardText(), L"121234");

    // Text set by code is not held to the digits-only rule, which applies to typing and pasting.
    edit->SetText(L"secret");
    edit->SetPasswordMode(true);
    key(kCopy);
    key(kCut);
    EXPECT_EQ(dui::GetClipboardText(), L"121234") << "a password never reaches the clipboard";
    EXPECT_EQ(edit->GetText(), L"secret");
    edit->SetPasswordMode(false);
    edit->SetReadOnly(true);
    key(kCut);
    key(kPaste);
    EXPECT_EQ(edit->GetText(), L"secret") << "read-only";
    key(kCopy);
    EXPECT_EQ(dui::GetClipboardText(), L"secret") << "read-only text can still be copied";
}

// A track of 110 pixels with a 10 pixel thumb leaves 100 pixels of travel for the values 0 to 100,
// so one pixel is one step. Points are measured to the thumb's centre, hence the extra 5: 55
// stands for 50 and 105 for 100.
TEST_F(ControlsTest, SliderDragSendsMovesThenTheChangeAndCodeSendsNothing) {
    auto* slider = Add(new CSliderUI, L"slider");
    slider->SetFixedHeight(20);
    slider->SetFixedWidth(110);
    slider->SetThumbSize(SIZE{10, 10});
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    manager.UpdateLayout();
    const RECT pos = slider->GetPos();
    slider->SetValue(30);
    EXPECT_TRUE(recorder.records.empty());

    TEventUI down = Event(UIEVENT_BUTTONDOWN, POINT{pos.left + 5, pos.top + 5});
    slider->Event(down);   // the thumb's centre at the track's start: 0
    TEventUI move = Event(UIEVENT_MOUSEMOVE, POINT{pos.left + 55, pos.top + 5});
    slider->Event(move);
    TEventUI up = Event(UIEVENT_BUTTONUP, POINT{pos.left + 105, pos.top + 5});
    slider->Event(up);
    EXPECT_EQ(slider->GetValue(), 100);
    // Values passed on the way are reported as moves; the final change is reported once, at the
    // end of the drag.
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"movevaluechanged:slider", L"movevaluechanged:slider",
                                                            L"valuechanged:slider"}));

    recorder.records.clear();
    // The wheel distance is the signed high word of wParam. Going through uint16_t first keeps the
    // sign bits of -120 from spreading above that word. One notch down lowers the value by one.
    TEventUI wheel = Event(UIEVENT_SCROLLWHEEL, {}, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16);
    slider->Event(wheel);
    EXPECT_EQ(slider->GetValue(), 99);
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"valuechanged:slider"}));
}

// With "emptyvalue" the value is the part left empty: the fill covers the rest from the start.
TEST_F(ControlsTest, ProgressWithAnEmptyValueFillsWhatIsLeft) {
    // The using declaration makes the rectangle callable from the test, so the fill can be checked
    // without painting.
    struct Shown : CProgressUI {
        using CProgressUI::FilledRect;
    };
    auto* progress = Add(new Shown, L"progress");
    progress->SetAttribute(L"emptyvalue", L"true");
    progress->SetPos(RECT{10, 0, 210, 10});
    // The bar is 200 pixels wide: a value of 25 leaves 75 percent, or 150 pixels. The left edge
    // stays at 10 throughout, even when nothing is filled.
    for (const auto& [value, filled] : {std::pair{0, 200}, std::pair{25, 150}, std::pair{100, 0}}) {
        progress->SetValue(value);
        const RECT rc = progress->FilledRect();
        EXPECT_EQ(rc.left, 10) << value;
        EXPECT_EQ(rc.right - rc.left, filled) << value;
    }
}

// Values outside the range are moved to the nearer end instead of being refused: 9 becomes 4 and
// -1 becomes 0.
TEST_F(ControlsTest, ProgressValuesStayInRange) {
    auto* progress = Add(new CProgressUI, L"progress");
    progress->SetMaxValue(4);
    progress->SetValue(9);
    EXPECT_EQ(progress->GetValue(), 4);
    progress->SetValue(-1);
    EXPECT_EQ(progress->GetValue(), 0);
}

// Reports its own destruction through a flag of the test. The flag is a local variable, so the
// object must be gone before the test's body ends.
class Tracked : public CControlUI {
public:
    explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

TEST_F(ControlsTest, RemoveAtDestroysTheChildUnlessToldNotTo) {
    bool destroyed = false;
    auto* tracked = Add(new Tracked(&destroyed), L"tracked");
    // Gives the control the focus first, to show that removing it leaves the manager with no
    // pointer to it, either as the focus or by name.
    tracked->SetFocus();
    EXPECT_TRUE(root->RemoveAt(root->GetItemIndex(tracked)));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(manager.FindControl(L"tracked"), nullptr);

    bool kept = false;
    auto* other = Add(new Tracked(&kept), L"kept");
    // The second argument keeps the control alive, and ownership goes back to the caller, who has
    // to delete it.
    EXPECT_TRUE(root->Remove(other, true));
    EXPECT_FALSE(kept);
    delete other;
    EXPECT_FALSE(root->RemoveAt(42));
}

// Of the 400 pixels, 100 are fixed and 10 are b's padding above and below; the other 290 are split
// into 145 each. So a ends at 245 and b starts 5 lower, at 250. The left padding moves b to 10 and
// narrows it to 290.
TEST_F(ControlsTest, LayoutsShareWhatIsLeftAmongChildrenWithoutAFixedSize) {
    auto* fixed = Add(new CControlUI, L"fixed");
    fixed->SetFixedHeight(100);
    auto* a = Add(new CControlUI, L"a");
    auto* b = Add(new CControlUI, L"b");
    b->SetPadding(RECT{10, 5, 0, 5});
    manager.UpdateLayout();
    EXPECT_EQ(fixed->GetPos().bottom, 100);
    EXPECT_EQ(a->GetHeight(), 145);
    EXPECT_EQ(b->GetPos().top, 250);
    EXPECT_EQ(b->GetPos().left, 10);
    EXPECT_EQ(b->GetWidth(), 290);
    // A hidden child gives up its share and its padding, so a gets the full 300.
    b->SetVisible(false);
    manager.UpdateLayout();
    EXPECT_EQ(a->GetHeight(), 300);
}

// 144 dots per inch against the usual 96 is 150 percent, so a width of 100 reads as 150 and 10
// scales to 15. An unsupported 100 leaves 144 in force. SetAllDPI is static, yet it reaches this
// manager too.
TEST_F(ControlsTest, SizesFollowTheDisplayScaleAndUnsupportedScalesChangeNothing) {
    auto* box = Add(new CControlUI, L"box");
    box->SetFixedWidth(100);
    manager.SetDPI(144);
    EXPECT_EQ(manager.GetDPIObj()->GetScale(), 150);
    EXPECT_EQ(box->GetFixedWidth(), 150);
    EXPECT_EQ(manager.GetDPIObj()->Scale(10), 15);
    manager.SetDPI(100);
    EXPECT_EQ(manager.GetDPIObj()->GetDPI(), 144);
    CPaintManagerUI::SetAllDPI(96);
    EXPECT_EQ(box->GetFixedWidth(), 100);
}

TEST_F(ControlsTest, ColorPaletteKeepsAColourSetAndPicksWithColorChanged) {
    auto* palette = Add(new CColorPaletteUI, L"palette");
    // The given alpha is ignored and the colour is kept as opaque: 0x00123456 comes back with FF
    // in front.
    palette->SetSelectColor(0x00123456);
    EXPECT_EQ(palette->GetSelectColor(), 0xFF123456u);
    palette->SetSelectColor(0xFFFFFFFF);
    manager.UpdateLayout();
    const RECT pos = palette->GetPos();
    // The top left corner stands for pure red. Pressing and releasing there gives one
    // colorchanged, and the colours set by code above gave none.
    TEventUI down = Event(UIEVENT_BUTTONDOWN, POINT{pos.left, pos.top});   // hue 0, full saturation
    palette->Event(down);
    TEventUI up = Event(UIEVENT_BUTTONUP, POINT{pos.left, pos.top});
    palette->Event(up);
    EXPECT_EQ(palette->GetSelectColor(), 0xFFFF0000u);
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"colorchanged:palette"}));
}

// The tip is kept apart from the text and comes back as it was given. In multi-line mode Enter
// adds a line break and counts as a text change, so two keys give two notifications.
TEST_F(ControlsTest, RichEditShowsItsTipWhileEmptyAndTakesNewLinesWhenMultiLine) {
    auto* rich = Add(new CRichEditUI, L"rich");
    rich->SetTipValue(L"tip_id");
    EXPECT_EQ(rich->GetTipValue(), L"tip_id");
    rich->SetMultiLine(true);
    TEventUI ch = Event(UIEVENT_CHAR, {}, 0, L'a');
    rich->Event(ch);
    TEventUI ret = Event(UIEVENT_KEYDOWN, {}, 0, VK_RETURN);
    rich->Event(ret);
    EXPECT_EQ(rich->GetText(), L"a\n");
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"textchanged:rich", L"textchanged:rich"}));
}

// Works on a row that has no list. Columns may be filled in any order, and a column not yet set,
// or far beyond the last one set, reads as empty text.
TEST_F(ControlsTest, TextRowsKeepOneTextPerColumn) {
    CListTextElementUI row;
    row.SetText(1, L"second");
    EXPECT_EQ(row.GetText(0), L"");
    EXPECT_EQ(row.GetText(1), L"second");
    EXPECT_EQ(row.GetText(5), L"");
    row.SetText(0, L"first");
    EXPECT_EQ(row.GetText(0), L"first");
}

}  // namespace
