/*
 * Checks when a window's tooltip appears, what it says, where it lands and what takes it away. The
 * fixture makes a real window from the test skin, sends it mouse messages and then moves a fake
 * clock on, so no test waits for real time. Moving the clock is not enough by itself: the message
 * queue must be pumped afterwards for the rest timer to act. The tip is then read through the
 * window's paint manager.
 */
#include "platform/dui/ToolTipWnd.h"

#include <functional>

#include "platform/dui/ContainerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/DuiFixture.h"
#include "tests/platform/win/InstalledFakeClock.h"

using namespace std::chrono_literals;

namespace {

class TipWindow : public WindowImplBase {
public:
    CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }
    // Returning false leaves the control's own title and text in use. Without a callback in
    // replace the tests therefore see the plain tips, and a callback that returns true has its
    // strings shown.
    bool GetToolTipText(CControlUI* control, CDuiString& title, CDuiString& text) override {
        return replace ? replace(control, title, text) : false;
    }
    std::function<bool(CControlUI*, CDuiString&, CDuiString&)> replace;

protected:
    CDuiString GetSkinFile() override { return L"XML/window.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"TipWindow"; }
};

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        duitest::UseTestSkin();
        // Fixes the screen to a known size before the window exists, so that the position tests
        // can compare against 1920 x 1080.
        dui::SetScreenSize(SIZE{1920, 1080});
        // Width and height are zero because the skin supplies the size. The origin 200,100 is what
        // the tests add to client coordinates to get screen ones.
        ASSERT_TRUE(window.Create(nullptr, L"tips", WS_POPUP | WS_VISIBLE, 0, 200, 100, 0, 0));
        win::PumpPendingMessages();
    }
    void TearDown() override {
        if (window.GetHWND()) ::DestroyWindow(window.GetHWND());
        win::PumpPendingMessages();
    }

    CPaintManagerUI& Manager() { return *window.GetPaintManager(); }
    POINT Centre(LPCTSTR name) {
        const RECT rc = window.Find(name)->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    void Move(POINT pt) {
        ::SendMessage(window.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    // The order matters: the clock must pass the due time first, and the pump then delivers the
    // timer that has become due.
    void Rest(std::chrono::milliseconds time) {
        fake.clock.Advance(time);
        win::PumpPendingMessages();
    }
    // The manager may hold no tip window yet, so the pointer is tested before it is asked. Tip()
    // and TipRect() skip that test and are for use after Shown() was true.
    bool Shown() {
        CToolTipWnd* tip = Manager().GetToolTipWindow();
        return tip != nullptr && tip->IsShown();
    }
    CToolTipWnd& Tip() { return *Manager().GetToolTipWindow(); }
    RECT TipRect() {
        RECT rc{};
        ::GetWindowRect(Tip().GetHWND(), &rc);
        return rc;
    }

    // Declared before the window so that it is built first and destroyed last; the window's timers
    // run on this clock for its whole life.
    wintest::InstalledFakeClock fake;
    TipWindow window;
};

TEST_F(ToolTipTest, TheTipShowsOnceThePointerRestsAndGoesWhenItLeavesTheControl) {
    Move(Centre(L"go_btn"));
    // One millisecond short of the 400 ms rest, so the next step of 1 ms finds the exact limit.
    Rest(399ms);
    EXPECT_FALSE(Shown());
    Rest(1ms);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Tip().GetText(), L"go_tip");
    EXPECT_EQ(Tip().GetTitle(), L"");
    EXPECT_EQ(::GetParent(Tip().GetHWND()), window.GetHWND());
    EXPECT_TRUE(::GetWindowLong(Tip().GetHWND(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    // Below the pointer, which the window's place puts on the screen.
    const POINT go = Centre(L"go_btn");
    const RECT rc = TipRect();
    EXPECT_EQ(rc.left, 200 + go.x);
    // The pointer's client position plus the window's origin gives the screen position, and the
    // tip starts 20 pixels below it.
    EXPECT_EQ(rc.top, 100 + go.y + 20);
    EXPECT_GT(rc.right - rc.left, 0);
    EXPECT_GT(rc.bottom - rc.top, 0);

    Move(POINT{go.x + 3, go.y + 1});
    Rest(1000ms);
    EXPECT_TRUE(Shown()) << "moving within the control keeps the tip";
    Move(Centre(L"name_edit"));
    EXPECT_FALSE(Shown());
    Rest(1000ms);
    EXPECT_FALSE(Shown()) << "a control without a tip shows none";
}

TEST_F(ToolTipTest, EveryMoveStartsTheRestAgain) {
    const POINT go = Centre(L"go_btn");
    Move(go);
    Rest(300ms);
    Move(POINT{go.x + 1, go.y});
    Rest(300ms);
    // 600 ms have passed since the first move but only 300 ms since the second, so the rest is not
    // complete.
    EXPECT_FALSE(Shown());
    Rest(100ms);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, LeavingTheWindowPressingAButtonOrHidingTheWindowHidesTheTip) {
    const POINT go = Centre(L"go_btn");
    const std::function<void()> hides[] = {
        [&] { ::SendMessage(window.GetHWND(), WM_MOUSELEAVE, 0, 0); },
        [&] { ::SendMessage(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(go.x, go.y)); },
        [&] { ::ShowWindow(window.GetHWND(), SW_HIDE); },
    };
    // Each round first shows the window and releases the left button, undoing what the round
    // before left behind. A button still down from the second entry would keep the tip away in the
    // third.
    for (const auto& hide : hides) {
        ::ShowWindow(window.GetHWND(), SW_SHOW);
        ::SendMessage(window.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(go.x, go.y));
        // Goes to the window's lower left corner first, so that the move to the button enters it
        // anew and starts a fresh rest.
        Move(POINT{0, 199});
        Move(go);
        Rest(400ms);
        ASSERT_TRUE(Shown());
        hide();
        EXPECT_FALSE(Shown());
        Rest(1000ms);
        EXPECT_FALSE(Shown()) << "nothing comes back without a new rest";
    }
}

TEST_F(ToolTipTest, AButtonHeldDownShowsNoTip) {
    const POINT go = Centre(L"go_btn");
    ::SendMessage(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(go.x, go.y));
    // Move sends no button flags, so the window has to remember the press from WM_LBUTTONDOWN
    // alone.
    Move(POINT{go.x + 1, go.y});
    Rest(1000ms);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, UserTitleAndTextComeFirstAndTheCallbackMayReplaceThem) {
    CControlUI* go = window.Find(L"go_btn");
    go->SetUserToolTitle(L"Esc");
    go->SetUserToolText(L"Esc: Volume up");
    Move(Centre(L"go_btn"));
    Rest(400ms);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Tip().GetTitle(), L"Esc");
    EXPECT_EQ(Tip().GetText(), L"Esc: Volume up");
    // Title and text are rows of the tip: the title and each line of the text.
    go->SetUserToolText(L"Lighting\nWhole mouse: Wave");
    // Leaves the button and comes back, because the new text is wanted in a newly shown tip.
    Move(Centre(L"name_edit"));
    Move(Centre(L"go_btn"));
    Rest(400ms);
    ASSERT_TRUE(Shown());
    // One row for the title Esc and two for the text split at its line break make three.
    EXPECT_EQ(static_cast<CContainerUI*>(Tip().GetPaintManager().GetRoot())->GetCount(), 3);

    window.replace = [](CControlUI* control, CDuiString& title, CDuiString& text) {
        title = L"from";
        text = control->GetName() + L" callback";
        return true;
    };
    Move(Centre(L"name_edit"));
    Move(Centre(L"go_btn"));
    Rest(400ms);
    EXPECT_EQ(Tip().GetTitle(), L"from");
    EXPECT_EQ(Tip().GetText(), L"go_btn callback");
}

TEST_F(ToolTipTest, TheTipFollowsTheLanguageAndStaysOnTheScreen) {
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
    // The tip is set as a language key, and the text shown is what the loaded language file gives
    // for it.
    window.Find(L"go_btn")->SetToolTip(L"hello_text");
    ::SetWindowPos(window.GetHWND(), nullptr, 1900, 1060, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Move(Centre(L"go_btn"));
    Rest(400ms);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Tip().GetText(), L"Hello");
    const RECT rc = TipRect();
    EXPECT_LE(rc.right, 1920);
    EXPECT_LE(rc.bottom, 1060 + Centre(L"go_btn").y) << "above the pointer where below has no room";
}

TEST_F(ToolTipTest, RemovingTheControlHidesItsTip) {
    auto* rows = static_cast<CContainerUI*>(window.Find(L"rows"));
    auto* row = new CControlUI;
    row->SetToolTip(L"row tip");
    rows->Add(row);
    // The new row has no place until the layout runs, and the mouse can only find it by its place.
    Manager().UpdateLayout();
    const RECT rc = row->GetPos();
    ASSERT_GT(rc.bottom, rc.top);
    Move(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    Rest(400ms);
    ASSERT_TRUE(Shown());
    // The tip is up for this very row, so the manager must let go of it here; row is not used
    // after this line.
    rows->Remove(row);
    EXPECT_FALSE(Shown());
}

}  // namespace
