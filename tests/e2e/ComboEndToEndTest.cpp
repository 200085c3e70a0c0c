// End to end: a combo under a real window manager, clicked as quickly as a user clicks again (the
// platform makes the second press of a quick pair a double click; the combo takes it as a press),
// and its drop-down at the window's scale, scrolled with the wheel and driven by the keys.
#include <string>
#include <vector>

#include "panels/LightControlUI.h"
#include "tests/e2e/ManagerWatch.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

// The double clicks a window is sent and the times a combo drops down, while it lives.
class ComboWatch final : public e2etest::ManagerWatch {
public:
    ComboWatch(CPaintManagerUI& manager, CComboUI& combo) : ManagerWatch(manager), combo_(combo) {}

    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override
    {
        if (uMsg == WM_LBUTTONDBLCLK)
            ++doubleClicks;
        return 0;
    }
    void Notify(TNotifyUI& msg) override
    {
        if (msg.pSender == &combo_ && msg.sType == DUI_MSGTYPE_DROPDOWN)
            ++dropDowns;
    }

    int doubleClicks = 0;
    int dropDowns = 0;

private:
    CComboUI& combo_;
};

class ComboEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    // The keyboard's light modes, on its lighting tab opened with clicks.
    CComboUI* LightModes()
    {
        CZelvaronUSBDevice* board = window->Keyboards().front();
        CPaintManagerUI* pm = window->GetPaintManager();
        Click(DeviceSelect(board));
        EXPECT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == board; }));
        Click(pm->FindSubControlByName(board->GetProfilePanel(), L"deng_Op_tab"));
        EXPECT_TRUE(e2etest::PumpUntil([&] { return board->GetFunctionPanel() == 1 && !pm->IsUpdateNeeded(); }));
        auto* modes = dynamic_cast<CComboUI*>(pm->FindSubControlByName(board->GetLightPanel(), L"light_combo_modeSelect"));
        EXPECT_NE(modes, nullptr);
        return modes;
    }
    // Two clicks on the control, the second straight after the first.
    void DoubleClick(CControlUI* control)
    {
        MoveTo(control);
        for (int click = 0; click < 2; ++click) {
            XTestFakeButtonEvent(input, 1, True, 0);
            XTestFakeButtonEvent(input, 1, False, 0);
        }
        XFlush(input);
    }
    static bool Dropped(CComboUI* combo)
    {
        return combo->GetDropDownWindow() != nullptr && ::IsWindowVisible(combo->GetDropDownWindow()->GetHWND()) &&
               !combo->GetDropDownWindow()->GetPaintManager().IsUpdateNeeded();
    }
    // The drop-down's row that stands for the combo's row.
    static CControlUI* ListRow(CComboUI* combo, int row)
    {
        CPaintManagerUI& list = combo->GetDropDownWindow()->GetPaintManager();
        for (CControlUI* shown : list.FindSubControlsByClass(list.GetRoot(), L"ButtonUI"))
            if (static_cast<int>(shown->GetTag()) == row)
                return shown;
        return nullptr;
    }
    // Whether the open drop-down shows the combo's row whole.
    static bool InView(CComboUI* combo, int row)
    {
        CControlUI* shown = ListRow(combo, row);
        CPaintManagerUI& list = combo->GetDropDownWindow()->GetPaintManager();
        const RECT view = static_cast<CContainerUI*>(list.GetRoot())->GetChildArea();
        return shown != nullptr && shown->GetPos().top >= view.top && shown->GetPos().bottom <= view.bottom;
    }
    // The first combo row the open drop-down shows whole; -1: none.
    static int FirstRowInView(CComboUI* combo)
    {
        CPaintManagerUI& list = combo->GetDropDownWindow()->GetPaintManager();
        for (CControlUI* shown : list.FindSubControlsByClass(list.GetRoot(), L"ButtonUI"))
            if (InView(combo, static_cast<int>(shown->GetTag())))
                return static_cast<int>(shown->GetTag());
        return -1;
    }
    // The combo row the drop-down lists `step` rows after (before, when negative) the row; -1: none.
    static int ListedAfter(CComboUI* combo, int row, int step)
    {
        CPaintManagerUI& list = combo->GetDropDownWindow()->GetPaintManager();
        auto* rows = static_cast<CContainerUI*>(list.GetRoot());
        CControlUI* next = rows->GetItemAt(rows->GetItemIndex(ListRow(combo, row)) + step);
        return next != nullptr ? static_cast<int>(next->GetTag()) : -1;
    }
};

TEST_F(ComboEndToEndTest, ASecondClickAtOnceClosesTheListAndAQuickPickIsKept)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CComboUI* modes = LightModes();
    ASSERT_NE(modes, nullptr);
    ComboWatch watch(*window->GetPaintManager(), *modes);

    DoubleClick(modes);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return watch.doubleClicks == 1 && watch.dropDowns == 1 && !modes->IsDropped(); }))
        << "the first click opened the list and the second, a double click, closed it; double clicks "
        << watch.doubleClicks << ", opened " << watch.dropDowns << " times";
    EXPECT_EQ(modes->GetDropDownWindow(), nullptr);

    // At once again: open and pick a row, then open the list anew straight after the pick.
    const int row = modes->GetCurSel() == 3 ? 4 : 3;
    ChooseComboRow(modes, row);
    Click(modes);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return Dropped(modes); })) << "a quick click after the pick opens the list";
    EXPECT_EQ(modes->GetCurSel(), row);
    Click(modes);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return modes->GetDropDownWindow() == nullptr; }));
    EXPECT_EQ(modes->GetCurSel(), row);
    EXPECT_EQ(watch.dropDowns, 3);
}

// A long list whose selection is far down, in the window at 150 %: the drop-down opens with
// the selection in view, in the window's font and scale; a wheel notch scrolls it three rows;
// Up and Down choose, Escape closes without a change and Enter takes the choice.
TEST_F(ComboEndToEndTest, ADropDownOpensAtTheSelectionAtTheWindowsScaleAndTakesTheWheelAndKeys)
{
    // Settled: the keyboard's record, once read, sets the mode it keeps.
    ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
    CPaintManagerUI* pm = window->GetPaintManager();
    ASSERT_EQ(pm->GetDPIObj()->GetScale(), 150) << "the 1920 x 1080 screen shows the window at 150 %";
    CComboUI* modes = LightModes();
    ASSERT_NE(modes, nullptr);
    std::vector<int> shown;
    for (int i = 0; i < modes->GetCount(); ++i)
        if (modes->GetItemAt(i)->IsVisible())
            shown.push_back(i);
    ASSERT_GT(shown.size(), 12u) << "a long list";
    // The shown row before the last.
    const int far = shown[shown.size() - 2];
    modes->SelectItem(far);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return modes->GetCurSel() == far && !pm->IsUpdateNeeded(); }));

    Click(modes);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return Dropped(modes); })) << "the modes drop down";
    CPaintManagerUI& list = modes->GetDropDownWindow()->GetPaintManager();
    EXPECT_EQ(list.GetDPIObj()->GetDPI(), pm->GetDPIObj()->GetDPI()) << "the list at the window's scale";
    EXPECT_EQ(list.GetFontInfo(-1).iSize, pm->GetFontInfo(modes->GetListInfo()->nFont).iSize)
        << "its rows in the combo's font as the window draws it";
    ASSERT_NE(ListRow(modes, far), nullptr);
    EXPECT_TRUE(InView(modes, far)) << "the selected row is in view; the first shown is " << FirstRowInView(modes);
    const int first = FirstRowInView(modes);
    const int threeUp = ListedAfter(modes, first, -3);
    ASSERT_GE(threeUp, 0);

    MoveTo(ListRow(modes, far));
    XTestFakeButtonEvent(input, 4, True, 0);
    XTestFakeButtonEvent(input, 4, False, 0);
    XFlush(input);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return Dropped(modes) && FirstRowInView(modes) == threeUp; }))
        << "a notch up scrolls three rows; the first shown is " << FirstRowInView(modes);

    const int above = ListedAfter(modes, far, -1);
    const int below = ListedAfter(modes, far, 1);
    ASSERT_TRUE(above >= 0 && below >= 0);
    TypeKey(XK_Up);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return modes->GetDropDownWindow()->GetChoice() == above; }))
        << "Up chooses the row above";
    TypeKey(XK_Escape);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return modes->GetDropDownWindow() == nullptr; })) << "Escape closes the list";
    EXPECT_EQ(modes->GetCurSel(), far) << "without a change";

    Click(modes);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return Dropped(modes); }));
    TypeKey(XK_Down);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return modes->GetDropDownWindow()->GetChoice() == below; }));
    TypeKey(XK_Return);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return modes->GetDropDownWindow() == nullptr && modes->GetCurSel() == below; }))
        << "Enter takes the choice and closes the list";
    EXPECT_TRUE(e2etest::PumpUntil([&] { return window->Keyboards().front()->GetLightInfo().SelectItem == below; })) << "the keyboard takes the mode";
}

}  // namespace
