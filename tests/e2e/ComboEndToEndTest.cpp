// End to end: a combo under a real window manager, clicked as quickly as a user clicks again. The
// platform makes the second press of a quick pair a double click; the combo takes it as a press.
#include <string>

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
        return combo->GetDropDownWindow() != nullptr && ::IsWindowVisible(combo->GetDropDownWindow()->GetHWND());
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

}  // namespace
