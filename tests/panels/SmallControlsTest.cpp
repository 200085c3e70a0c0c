// The program's own small controls without drawing: presses, drags, hover, attributes and the
// hosted window.
#include <gtest/gtest.h>

#include "panels/HandImgButtonUI.h"
#include "panels/HandImgSelectButtonUI.h"
#include "panels/RedioMacroButtonUI.h"
#include "panels/WndUI.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/WindowWnd.h"
#include "platform/win/Window.h"
#include "tests/panels/PanelTestSupport.h"

namespace {

using paneltest::Notices;
using paneltest::Send;

using Types = std::vector<std::wstring>;

// A control as the only content of a paint manager without a window, at a place of its own.
template <class Control>
class Placed : public ::testing::Test {
protected:
    // The control floats, so the layout does not place it, and its rectangle is set last, after
    // the layout pass. The tests count on that rectangle: (20,20) and (30,30) lie inside it,
    // (100,20) and (100,100) outside.
    void SetUp() override {
        manager.SetInitSize(200, 200);
        manager.AttachDialog(root);
        root->Add(control);
        control->SetFloat(true);
        manager.AddNotifier(&notices);
        manager.UpdateLayout();
        control->SetPos(RECT{10, 10, 60, 50});
    }

    CPaintManagerUI manager;
    // The fixture never deletes root or control itself: SetUp hands root to the manager and
    // control to root.
    CHorizontalLayoutUI* root = new CHorizontalLayoutUI();
    Control* control = new Control();
    Notices notices;
};

using HandButton = Placed<CHandImgButtonUI>;

// Follows one press through its states. Capture lasts from the press to the release, while the
// pushed bit comes and goes with the pointer; the click is sent on the release and needs the
// pointer to be back inside.
TEST_F(HandButton, PressAndReleaseInsideClick) {
    Send(*control, UIEVENT_BUTTONDOWN, {20, 20});
    EXPECT_EQ(control->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), UISTATE_PUSHED | UISTATE_CAPTURED);
    Send(*control, UIEVENT_MOUSEMOVE, {100, 100});
    EXPECT_FALSE(control->GetButtonState() & UISTATE_PUSHED) << "pushed only while the pointer is over it";
    Send(*control, UIEVENT_MOUSEMOVE, {30, 30});
    EXPECT_TRUE(control->GetButtonState() & UISTATE_PUSHED);
    Send(*control, UIEVENT_BUTTONUP, {30, 30});
    EXPECT_EQ(control->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u);
    EXPECT_EQ(notices.Types(), (Types{L"click"}));
    // A release outside the button, or one without a press, clicks nothing.
    Send(*control, UIEVENT_DBLCLICK, {20, 20});
    Send(*control, UIEVENT_BUTTONUP, {100, 20});
    Send(*control, UIEVENT_BUTTONUP, {20, 20});
    // This press misses the control, as x = 100 is beyond its right edge at 60. The zero state
    // below also shows that the release outside has ended the capture.
    Send(*control, UIEVENT_BUTTONDOWN, {100, 100});
    EXPECT_EQ(control->GetButtonState(), 0u);
    EXPECT_EQ(notices.Types(), (Types{L"click"}));
}

// The events go to the control although it is disabled, so it has to turn them down by itself: no
// state bit may be set and no notice sent, not even for hover.
TEST_F(HandButton, ADisabledButtonTakesNoPressAndNoHover) {
    control->SetEnabled(false);
    Send(*control, UIEVENT_BUTTONDOWN, {20, 20});
    Send(*control, UIEVENT_BUTTONUP, {20, 20});
    Send(*control, UIEVENT_MOUSEENTER, {20, 20});
    EXPECT_EQ(control->GetButtonState(), 0u);
    EXPECT_TRUE(notices.all.empty());
}

TEST_F(HandButton, HoverIsHotAndToldToTheWindow) {
    Send(*control, UIEVENT_MOUSEENTER, {20, 20});
    EXPECT_TRUE(control->GetButtonState() & UISTATE_HOT);
    Send(*control, UIEVENT_MOUSELEAVE, {100, 100});
    EXPECT_FALSE(control->GetButtonState() & UISTATE_HOT);
    EXPECT_EQ(notices.Types(), (Types{L"msenter", L"msleave"}));
    // Listeners tell the buttons apart by the sender, so it has to be the control itself.
    EXPECT_EQ(notices.all[0].sender, control);
}

// All four attributes are set before the first is read, so one that overwrote another would show.
// The image text is kept whole, with its file and dest parts; hotimage checks that an ordinary
// button attribute still gets through beside the three special ones.
TEST_F(HandButton, AttributesKeepTheImagesAndTheButtonsOwn) {
    control->SetAttribute(L"handimage", L"file='hand.png' dest='0,0,8,8'");
    control->SetAttribute(L"deletenormalimage", L"del.png");
    control->SetAttribute(L"deletehotimage", L"del_hot.png");
    control->SetAttribute(L"hotimage", L"hot.png");
    EXPECT_EQ(control->GetHandImage(), L"file='hand.png' dest='0,0,8,8'");
    EXPECT_EQ(control->GetDeleteNormalImage(), L"del.png");
    EXPECT_EQ(control->GetDeleteHotImage(), L"del_hot.png");
    EXPECT_EQ(control->GetHotImage(), L"hot.png");
    EXPECT_STREQ(control->GetClass(), L"HandImgButton");
}

// Needs no paint manager, since attributes are only stored and read back. The Button interface
// lets code that knows only plain buttons work with this one.
TEST(RedioMacroButton, KeepsItsImageAndIsAButton) {
    CRedioMacroButtonUI button;
    button.SetAttribute(L"redioimage", L"record.png");
    button.SetAttribute(L"normalimage", L"normal.png");
    EXPECT_EQ(button.GetRedioImage(), L"record.png");
    EXPECT_EQ(button.GetNormalImage(), L"normal.png");
    EXPECT_STREQ(button.GetClass(), L"RedioMacroButton");
    EXPECT_NE(button.GetInterface(L"Button"), nullptr);
}

using SelectButton = Placed<CHandImgSelectButtonUI>;

// All rows run on the same control, in this order. "bogus" and "Hand" follow "sizewe" and expect
// the cursor to be IDC_SIZEWE still, which also shows that names are matched by case. Keep those
// rows behind "sizewe" when adding others.
TEST_F(SelectButton, CursorAttributeNamesAStandardCursor) {
    const struct {
        const wchar_t* name;
        int cursor;
    } cases[] = {{L"hand", IDC_HAND}, {L"sizewe", IDC_SIZEWE}, {L"bogus", IDC_SIZEWE}, {L"Hand", IDC_SIZEWE},
                 {L"arrow", IDC_ARROW}, {L"no", IDC_NO}, {L"ibeam", IDC_IBEAM}, {L"sizeall", IDC_SIZEALL}};
    for (const auto& c : cases) {
        control->SetAttribute(L"cursor", c.name);
        EXPECT_EQ(control->GetCursor(), c.cursor) << c.name;
    }
}

// Press and release both fall inside the control, which on the hand button would give a click.
// Here the notices hold the two hover messages and nothing else.
TEST_F(SelectButton, HoverIsToldToTheWindowAndAReleaseDoesNotClick) {
    Send(*control, UIEVENT_MOUSEENTER, {20, 20});
    Send(*control, UIEVENT_BUTTONDOWN, {20, 20});
    Send(*control, UIEVENT_BUTTONUP, {20, 20});
    Send(*control, UIEVENT_MOUSELEAVE, {100, 20});
    EXPECT_EQ(notices.Types(), (Types{L"msenter", L"msleave"}));
    EXPECT_STREQ(control->GetClass(), L"HandImgSelectButton");
}

// An image that cannot be loaded gives no size to fit or to move within. The drawn image stays
// empty, and the drag from (20,20) to (10,10) leaves the right edge of the source rectangle at 0.
TEST_F(SelectButton, WithoutAnImageNothingIsFittedOrDragged) {
    control->SetHandImage(L"missing.png");
    EXPECT_EQ(control->GetDrawnImage(), L"");
    Send(*control, UIEVENT_BUTTONDOWN, {20, 20});
    Send(*control, UIEVENT_MOUSEMOVE, {10, 10});
    EXPECT_EQ(control->GetSourceRect().right, 0);
}

// A window that the control can host, or host it.
class PlainWindow : public CWindowWnd {
protected:
    LPCTSTR GetWindowClassName() const override { return L"PlainWindow"; }
};

// Gives the control a real host window at (100, 50) on the screen, so that places relative to the
// host and places on the screen differ. Each test creates the window it needs and attaches it; the
// control floats, so SetPos alone decides its rectangle.
class HostedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 100, 50, 400, 300));
        manager.Init(host.GetHWND());
        manager.SetInitSize(400, 300);
        manager.AttachDialog(root);
        root->Add(control);
        control->SetFloat(true);
    }
    void TearDown() override {
        // The host goes last because destroying an owner also destroys the windows it owns, and
        // the child's handle would then be stale. The null check is needed since no test creates
        // both child and other.
        for (HWND window : {child.GetHWND(), other.GetHWND(), host.GetHWND()})
            if (window != nullptr)
                ::DestroyWindow(window);
        // Handles what the destroyed windows left in the queue, so that the next test does not get
        // it.
        win::PumpPendingMessages();
    }
    // GetWindowRect answers in screen coordinates, which is what the expected numbers of both
    // placement tests are measured in.
    static RECT Place(HWND window) {
        RECT rc{};
        ::GetWindowRect(window, &rc);
        return rc;
    }

    PlainWindow host;
    PlainWindow child;
    PlainWindow other;
    CPaintManagerUI manager;
    CHorizontalLayoutUI* root = new CHorizontalLayoutUI();
    CWndUI* control = new CWndUI();
};

// For a window created under the host the control's rectangle is used as it stands: (10, 20) stays
// (10, 20), without the host's (100, 50) added.
TEST_F(HostedWindow, FollowsThePlaceAndVisibilityOfTheControl) {
    ASSERT_TRUE(child.Create(host.GetHWND(), L"child", WS_POPUP, 0, 0, 0, 10, 10));
    control->Attach(child.GetHWND());
    control->SetPos(RECT{10, 20, 60, 80});
    EXPECT_EQ(control->GetPos().right, 60);
    const RECT placed = Place(child.GetHWND());
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right, 60);
    EXPECT_EQ(placed.bottom, 80);
    // The window was created without WS_VISIBLE, so it is the control that has shown it by now.
    EXPECT_TRUE(::IsWindowVisible(child.GetHWND()));
    control->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(child.GetHWND()));
    control->SetVisible(true);
    // Visible and intern visible are separate switches, and the window shows only while both are
    // on: here the first is on and the second alone hides it.
    control->SetInternVisible(false);
    EXPECT_FALSE(::IsWindowVisible(child.GetHWND()));
    control->SetInternVisible(true);
    EXPECT_TRUE(::IsWindowVisible(child.GetHWND()));
}

TEST_F(HostedWindow, AWindowOfAnotherOwnerIsPlacedOnTheScreen) {
    ASSERT_TRUE(other.Create(nullptr, L"other", WS_POPUP, 0, 0, 0, 10, 10));
    control->Attach(other.GetHWND());
    control->SetPos(RECT{10, 20, 60, 80});
    const RECT placed = Place(other.GetHWND());
    // The host's corner is added to the control's: 100 + 10 = 110 and 50 + 20 = 70. The size is
    // unchanged at 50 by 60.
    EXPECT_EQ(placed.left, 110);
    EXPECT_EQ(placed.top, 70);
    EXPECT_EQ(placed.right - placed.left, 50);
    EXPECT_EQ(placed.bottom - placed.top, 60);
}

// Nothing is attached, so SetPos and SetVisible have no window to move or hide; they must still
// work on the control's own state.
TEST_F(HostedWindow, WithoutAWindowOnlyTheControlChanges) {
    control->SetPos(RECT{1, 2, 3, 4});
    control->SetVisible(false);
    EXPECT_FALSE(control->IsVisible());
    EXPECT_EQ(control->GetHostedWindow(), nullptr);
    EXPECT_STREQ(control->GetClass(), L"Wnd");
}

}  // namespace
