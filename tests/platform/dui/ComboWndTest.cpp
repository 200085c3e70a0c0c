// A combo's drop-down on a window without a display: where it opens, what it lists, and each way
// it closes.
#include "platform/dui/ComboWnd.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dui/ComboUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/DuiFixture.h"

namespace {

using duitest::NotifyRecorder;

class ComboWindow : public WindowImplBase {
public:
    // m_pm is not open to the tests, so lookups by name go through here.
    CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

protected:
    CDuiString GetSkinFile() override { return L"XML/window.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"ComboWindow"; }
};

class ComboWndTest : public ::testing::Test {
protected:
    // The skin and the screen size are set before the window is created. Positions expected later
    // rest on the window's origin of 200,100 and on this screen size, which some tests shrink
    // afterwards.
    void SetUp() override {
        duitest::UseTestSkin();
        dui::SetScreenSize(SIZE{1920, 1080});
        ASSERT_TRUE(window.Create(nullptr, L"combo", WS_POPUP | WS_VISIBLE, 0, 200, 100, 0, 0));
        win::PumpPendingMessages();
        combo = new CComboUI;
        combo->SetName(L"choice");
        combo->SetFixedHeight(30);
        for (const wchar_t* text : {L"first", L"hidden", L"third"}) {
            auto* row = new CListLabelElementUI;
            row->SetResourceText(false);
            row->SetText(text);
            row->SetFixedHeight(20);
            combo->Add(row);
        }
        // Hiding the middle row separates row numbers from places in the drop-down: the second row
        // shown there is combo row 2.
        combo->GetItemAt(1)->SetVisible(false);
        static_cast<CContainerUI*>(window.Find(L"rows"))->Add(combo);
        Manager().AddNotifier(&recorder);
        // Without a layout the combo has no position yet, and the clicks are aimed at its centre.
        Layout();
    }
    void TearDown() override {
        // Destroys the window while the recorder, registered as its notifier, still exists; the
        // handle is empty if creation failed.
        if (window.GetHWND()) ::DestroyWindow(window.GetHWND());
        win::PumpPendingMessages();
    }
    void Layout() {
        ::InvalidateRect(window.GetHWND(), nullptr, FALSE);
        win::PumpPendingMessages();
    }

    CPaintManagerUI& Manager() { return *window.GetPaintManager(); }
    static POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    // A press and its release; `press` is WM_LBUTTONDBLCLK for the second press of a quick pair.
    static void ClickAt(HWND hwnd, POINT pt, UINT press = WM_LBUTTONDOWN) {
        // Client coordinates of the window that gets the click, x in the low word and y in the
        // high one.
        const LPARAM at = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        ::SendMessage(hwnd, press, MK_LBUTTON, at);
        ::SendMessage(hwnd, WM_LBUTTONUP, 0, at);
        // Runs whatever the click has posted, so the checks that follow see the settled state.
        win::PumpPendingMessages();
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop before they use a missing drop-down.
    void Open() {
        ClickAt(window.GetHWND(), Centre(combo->GetPos()));
        ASSERT_NE(combo->GetDropDownWindow(), nullptr);
    }
    // The drop-down's rows: the combo row each stands for, and where it is in the pop-up.
    std::vector<std::pair<int, RECT>> Rows() {
        std::vector<std::pair<int, RECT>> rows;
        CPaintManagerUI& list = combo->GetDropDownWindow()->GetPaintManager();
        // Each row is a button whose tag is its number in the combo. The positions hold only after
        // the pop-up has been laid out, so callers repaint it first.
        for (CControlUI* row : list.FindSubControlsByClass(list.GetRoot(), L"ButtonUI"))
            rows.emplace_back(static_cast<int>(row->GetTag()), row->GetPos());
        return rows;
    }

    ComboWindow window;
    CComboUI* combo = nullptr;
    NotifyRecorder recorder;
};

TEST_F(ComboWndTest, AClickOpensTheShownRowsBelowTheComboAndAClickedRowIsChosen) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"setfocus:choice", L"dropdown:choice"}));
    CComboWnd* drop = combo->GetDropDownWindow();
    EXPECT_TRUE(::IsWindowVisible(drop->GetHWND()));
    EXPECT_TRUE(::GetWindowLong(drop->GetHWND(), GWL_EXSTYLE) & WS_EX_NOACTIVATE) << "the combo keeps the focus";
    RECT placed{};
    ::GetWindowRect(drop->GetHWND(), &placed);
    const RECT at = combo->GetPos();
    // The combo's position is relative to the window, the pop-up's to the screen, so the window's
    // origin is added.
    EXPECT_EQ(placed.left, 200 + at.left);
    EXPECT_EQ(placed.top, 100 + at.bottom);
    EXPECT_EQ(placed.right - placed.left, at.right - at.left);
    EXPECT_EQ(placed.bottom - placed.top, 2 * 20 + 2) << "two shown rows inside a border";

    Layout();
    ::InvalidateRect(drop->GetHWND(), nullptr, FALSE);
    win::PumpPendingMessages();
    const std::vector<std::pair<int, RECT>> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, 0);
    EXPECT_EQ(rows[1].first, 2) << "the hidden row is left out";
    // Drops the events of the opening, leaving only what the click on the row causes.
    recorder.records.clear();
    ClickAt(drop->GetHWND(), Centre(rows[1].second));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetText(), L"third");
    EXPECT_EQ(recorder.Events(), std::vector<std::wstring>{L"itemselect:choice"});
    EXPECT_EQ(combo->GetDropDownWindow(), nullptr);
    EXPECT_FALSE(combo->IsDropped());
}

// Every way out but a row leaves the selection as it was.
TEST_F(ComboWndTest, TheDropDownClosesOnTheComboAClickElsewhereOrTheFocusLeaving) {
    struct Case {
        const char* name;
        // A std::function, since these lambdas capture the fixture, which a plain function pointer
        // cannot hold.
        std::function<void()> close;
    };
    const Case cases[] = {
        {"the combo clicked again", [this] { ClickAt(window.GetHWND(), Centre(combo->GetPos())); }},
        {"the combo clicked again at once (a double click)", [this] {
             ClickAt(window.GetHWND(), Centre(combo->GetPos()), WM_LBUTTONDBLCLK);
         }},
        {"a click elsewhere in the window", [this] {
             ClickAt(window.GetHWND(), Centre(window.Find(L"volume")->GetPos()));
         }},
        {"a click elsewhere in the window at once (a double click)", [this] {
             ClickAt(window.GetHWND(), Centre(window.Find(L"volume")->GetPos()), WM_LBUTTONDBLCLK);
         }},
        {"a right double click elsewhere in the window", [this] {
             const POINT pt = Centre(window.Find(L"volume")->GetPos());
             const LPARAM at = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
             ::SendMessage(window.GetHWND(), WM_RBUTTONDBLCLK, MK_RBUTTON, at);
             ::SendMessage(window.GetHWND(), WM_RBUTTONUP, 0, at);
             win::PumpPendingMessages();
         }},
        {"the focus going to another control", [this] {
             window.Find(L"name_edit")->SetFocus();
             win::PumpPendingMessages();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous way out may have moved the focus, so each turn starts again from a focused
        // combo.
        combo->SetFocus();
        ASSERT_NO_FATAL_FAILURE(Open());
        // The handle is copied now because the drop-down object is out of reach once it has
        // closed.
        const HWND drop = combo->GetDropDownWindow()->GetHWND();
        c.close();
        EXPECT_EQ(combo->GetDropDownWindow(), nullptr);
        EXPECT_FALSE(combo->IsDropped());
        EXPECT_FALSE(::IsWindow(drop)) << "the pop-up is gone";
        // No row was chosen in any turn, so there is still no selection.
        EXPECT_EQ(combo->GetCurSel(), -1);
    }
}

// The platform makes every second press of a quick series a double click: each press of the series
// opens or closes the list all the same, and none leaves a pop-up behind.
TEST_F(ComboWndTest, EveryPressOfAQuickSeriesOnTheComboOpensOrClosesTheDropDown) {
    const POINT pt = Centre(combo->GetPos());
    std::vector<HWND> opened;
    bool open = false;
    // Presses 1, 3 and 5 open the list and 2 and 4 close it, so three pop-ups are made and only
    // the last is still there.
    for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}) {
        SCOPED_TRACE(opened.size());
        ClickAt(window.GetHWND(), pt, press);
        open = !open;
        EXPECT_EQ(combo->IsDropped(), open);
        ASSERT_EQ(combo->GetDropDownWindow() != nullptr, open);
        if (open) opened.push_back(combo->GetDropDownWindow()->GetHWND());
    }
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_FALSE(::IsWindow(opened[0]));
    EXPECT_FALSE(::IsWindow(opened[1]));
    EXPECT_TRUE(::IsWindowVisible(opened[2]));
    // The focus event comes once, because the combo keeps the focus through the series, while each
    // opening reports a drop-down.
    EXPECT_EQ(recorder.Events(), (std::vector<std::wstring>{L"setfocus:choice", L"dropdown:choice",
                                                            L"dropdown:choice", L"dropdown:choice"}));
}

// A row takes the press that reaches it, a double click's too (a row clicked soon after the press
// that opened the list), and the combo opens again on a press soon after a row was chosen.
TEST_F(ComboWndTest, ARowIsChosenByAnyPressAndTheComboOpensAgainAtOnce) {
    for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
        SCOPED_TRACE(press);
        // Back to row 0, so that taking row 2 is a change in the second turn as well.
        combo->SelectItem(0, false, false);
        ASSERT_NO_FATAL_FAILURE(Open());
        CComboWnd* drop = combo->GetDropDownWindow();
        ::InvalidateRect(drop->GetHWND(), nullptr, FALSE);
        win::PumpPendingMessages();
        const std::vector<std::pair<int, RECT>> rows = Rows();
        ASSERT_EQ(rows.size(), 2u);
        recorder.records.clear();
        ClickAt(drop->GetHWND(), Centre(rows[1].second), press);
        EXPECT_EQ(combo->GetCurSel(), 2);
        EXPECT_EQ(recorder.Events(), std::vector<std::wstring>{L"itemselect:choice"});
        EXPECT_EQ(combo->GetDropDownWindow(), nullptr);

        // Arrives as a double click because it follows the press on the row; it must still count
        // as an opening press.
        ClickAt(window.GetHWND(), Centre(combo->GetPos()), WM_LBUTTONDBLCLK);
        EXPECT_TRUE(combo->IsDropped()) << "open again";
        ASSERT_NE(combo->GetDropDownWindow(), nullptr);
        ClickAt(window.GetHWND(), Centre(combo->GetPos()));
        EXPECT_EQ(combo->GetDropDownWindow(), nullptr);
        EXPECT_EQ(combo->GetCurSel(), 2) << "reopening chose nothing";
    }
}

TEST_F(ComboWndTest, AComboRemovedWhileOpenTakesItsDropDownWithIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND drop = combo->GetDropDownWindow()->GetHWND();
    // The combo is not used after its removal. The pop-up is checked before the messages are
    // pumped, so it has to go within Remove itself and not through a message handled later.
    static_cast<CContainerUI*>(window.Find(L"rows"))->Remove(combo);
    EXPECT_FALSE(::IsWindow(drop));
    win::PumpPendingMessages();
}

TEST_F(ComboWndTest, WithoutRoomBelowTheDropDownOpensAboveTheCombo) {
    const RECT at = combo->GetPos();
    // Leaves 10 pixels under the combo where the drop-down needs 42, so its bottom edge must meet
    // the combo's top.
    dui::SetScreenSize(SIZE{1920, 100 + at.bottom + 10});
    ASSERT_NO_FATAL_FAILURE(Open());
    RECT placed{};
    ::GetWindowRect(combo->GetDropDownWindow()->GetHWND(), &placed);
    EXPECT_EQ(placed.bottom, 100 + at.top);
    EXPECT_EQ(placed.bottom - placed.top, 2 * 20 + 2);
}

}  // namespace

namespace {

// A long list shows ten rows and scrolls; near the monitor's side the drop-down stays on it.
TEST_F(ComboWndTest, ALongListShowsTenRowsAndScrollsAndTheDropDownStaysOnTheMonitor) {
    // With the two rows already shown this makes fourteen, four more than the drop-down shows at
    // once.
    for (int i = 0; i < 12; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetResourceText(false);
        row->SetText(L"more");
        row->SetFixedHeight(20);
        combo->Add(row);
    }
    const RECT at = combo->GetPos();
    // Puts the screen's right edge at the middle of the combo. A drop-down of full width has to
    // move left to fit, and may not become narrower instead.
    dui::SetScreenSize(SIZE{200 + at.left + (at.right - at.left) / 2, 1080});
    ASSERT_NO_FATAL_FAILURE(Open());
    CComboWnd* drop = combo->GetDropDownWindow();
    RECT placed{};
    ::GetWindowRect(drop->GetHWND(), &placed);
    EXPECT_EQ(placed.bottom - placed.top, 10 * 20 + 2) << "ten of the fourteen shown rows";
    EXPECT_EQ(placed.right - placed.left, at.right - at.left) << "still as wide as the combo";
    EXPECT_EQ(placed.right, dui::GetScreenSize().cx) << "moved left onto the monitor";
    Layout();
    ::InvalidateRect(drop->GetHWND(), nullptr, FALSE);
    win::PumpPendingMessages();
    auto* list = static_cast<CContainerUI*>(drop->GetPaintManager().GetRoot());
    // The range is the hidden part only: 14 rows less the 10 in view, at 20 pixels each.
    EXPECT_EQ(list->GetScrollRange().cy, 4 * 20) << "the other four rows scroll into view";
}

}  // namespace

namespace {

// A list of 30 rows of 20 px (ten shown), the combo's choice far down.
class LongComboTest : public ComboWndTest {
protected:
    void SetUp() override {
        ComboWndTest::SetUp();
        // The three rows of the base set-up go, so that a row's number, its text and its place in
        // the combo agree.
        combo->RemoveAll();
        for (int i = 0; i < 30; ++i) {
            auto* row = new CListLabelElementUI;
            row->SetResourceText(false);
            row->SetText(std::to_wstring(i).c_str());
            row->SetFixedHeight(20);
            combo->Add(row);
        }
        // One gap near the top, which keys must step over and which the drop-down leaves out, so
        // 29 rows are shown.
        combo->GetItemAt(5)->SetVisible(false);
        Layout();
    }
    // Keys go to the main window even while the list is open, because the pop-up does not take the
    // activation and the combo keeps the focus.
    void Key(WPARAM vk) {
        ::SendMessage(window.GetHWND(), WM_KEYDOWN, vk, 0);
        win::PumpPendingMessages();
    }
    // Positive notches scroll down, while Windows counts a turn away from the user as positive,
    // hence the minus: 1 becomes -120. The amount sits in the upper word of WPARAM, and the cast
    // to WORD keeps a negative one to 16 bits.
    void Wheel(int notches) {
        // Wheel messages carry screen coordinates, unlike clicks, so the point is taken from the
        // pop-up's place on the screen.
        RECT placed{};
        ::GetWindowRect(combo->GetDropDownWindow()->GetHWND(), &placed);
        const WPARAM delta = static_cast<WORD>(static_cast<int16_t>(-notches * WHEEL_DELTA));
        ::SendMessage(combo->GetDropDownWindow()->GetHWND(), WM_MOUSEWHEEL, delta << 16,
                      MAKELPARAM(static_cast<WORD>(placed.left + 10), static_cast<WORD>(placed.top + 10)));
        win::PumpPendingMessages();
    }
    CListUI* List() { return static_cast<CListUI*>(combo->GetDropDownWindow()->GetPaintManager().GetRoot()); }
    // The combo rows the drop-down shows whole, first to last.
    std::pair<int, int> RowsInView() {
        CPaintManagerUI& list = combo->GetDropDownWindow()->GetPaintManager();
        // Brings the positions up to date after a scroll, without waiting for a paint.
        list.UpdateLayout();
        const RECT view = List()->GetChildArea();
        int first = -1, last = -1;
        for (CControlUI* row : list.FindSubControlsByClass(list.GetRoot(), L"ButtonUI")) {
            const RECT rc = row->GetPos();
            // Rows cut by the upper or lower edge are not counted; with none whole, the result is
            // -1 for both.
            if (rc.top < view.top || rc.bottom > view.bottom) continue;
            if (first < 0) first = static_cast<int>(row->GetTag());
            last = static_cast<int>(row->GetTag());
        }
        return {first, last};
    }
};

TEST_F(LongComboTest, TheDropDownOpensWithTheChosenRowInViewAndScrollsThreeRowsANotch) {
    combo->SelectItem(25, false, false);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(combo->GetDropDownWindow()->GetChoice(), 25);
    const auto [first, last] = RowsInView();
    EXPECT_LE(first, 25);
    EXPECT_GE(last, 25) << "the chosen row is shown";
    // Row numbers can be subtracted here because the hidden row 5 is out of the way: ten rows that
    // include 25 start at 16 or later, and a notch up from there at 13 or later.
    EXPECT_EQ(last - first, 9) << "ten whole rows";

    Wheel(-1);
    EXPECT_EQ(RowsInView().first, first - 3) << "a notch up scrolls three rows";
    Wheel(1);
    EXPECT_EQ(RowsInView().first, first);
    // Twenty notches would be sixty rows, more than the list has, so the scroll must stop at row
    // 0.
    Wheel(-20);
    EXPECT_EQ(RowsInView().first, 0) << "at most to the top";
}

TEST_F(LongComboTest, KeysMoveTheChoiceInTheOpenListEnterTakesItAndEscapeLeavesIt) {
    // Each key starts from the row the one before it reached. Down goes from 4 to 6 past the
    // hidden 5, a page from 4 to 14 and back, and at either end a further key changes nothing.
    struct Step {
        WPARAM key;
        int choice;
    };
    // Row 5 is hidden: the list leaves it out.
    const Step steps[] = {{VK_DOWN, 4}, {VK_DOWN, 6}, {VK_UP, 4}, {VK_NEXT, 14}, {VK_PRIOR, 4},
                          {VK_END, 29}, {VK_DOWN, 29}, {VK_HOME, 0}, {VK_UP, 0}};
    combo->SelectItem(3, false, false);
    combo->SetFocus();
    ASSERT_NO_FATAL_FAILURE(Open());
    // Opening reports events of its own; with those gone, any entry found later comes from the
    // keys.
    recorder.records.clear();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Key(step.key);
        // Fatal, since the following lines call through the drop-down.
        ASSERT_NE(combo->GetDropDownWindow(), nullptr);
        EXPECT_EQ(combo->GetDropDownWindow()->GetChoice(), step.choice);
        const auto [first, last] = RowsInView();
        EXPECT_TRUE(first <= step.choice && step.choice <= last) << "the choice is in view";
    }
    EXPECT_EQ(combo->GetCurSel(), 3) << "moving the choice selects nothing yet";
    EXPECT_TRUE(recorder.Events().empty());
    // Moves the choice to row 29 first, so Escape has something to give up.
    Key(VK_END);
    Key(VK_ESCAPE);
    EXPECT_EQ(combo->GetDropDownWindow(), nullptr) << "Escape closes the list";
    EXPECT_EQ(combo->GetCurSel(), 3) << "without a change";
    EXPECT_TRUE(recorder.Events().empty());

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(combo->GetDropDownWindow()->GetChoice(), 3) << "the list opens at the selection again";
    recorder.records.clear();
    // Two steps from 3 reach 4 and then 6; Enter turns that choice into the selection and reports
    // it once.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_EQ(combo->GetDropDownWindow(), nullptr) << "Enter closes the list";
    EXPECT_EQ(combo->GetCurSel(), 6) << "and takes the choice";
    EXPECT_EQ(recorder.Events(), std::vector<std::wstring>{L"itemselect:choice"});
}

TEST_F(LongComboTest, KeysMoveTheSelectionOfAClosedCombo) {
    struct Step {
        WPARAM key;
        int selected;
    };
    // The same keys and rows as in the open list, but without a drop-down each step changes the
    // selection at once.
    const Step steps[] = {{VK_DOWN, 4}, {VK_DOWN, 6}, {VK_UP, 4}, {VK_NEXT, 14}, {VK_PRIOR, 4},
                          {VK_END, 29}, {VK_DOWN, 29}, {VK_HOME, 0}, {VK_UP, 0}};
    combo->SelectItem(3, false, false);
    combo->SetFocus();
    // Cleared after the focus is set, so the count below covers key presses alone.
    recorder.records.clear();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Key(step.key);
        EXPECT_EQ(combo->GetCurSel(), step.selected);
        EXPECT_EQ(combo->GetDropDownWindow(), nullptr);
    }
    // Nine keys but seven changes: Down on row 29 and Up on row 0 stay where they are and report
    // nothing.
    EXPECT_EQ(recorder.Events().size(), 7u) << "an itemselect for each change";
}

}  // namespace
