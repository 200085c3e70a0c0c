/*
 * Drives real toolkit windows with window messages and checks what comes out: notifications,
 * timers, focus, modal loops, menus, the tray icon and painting. TestWindow records each
 * notification before passing it on, and the tests read those records by type through EventsOf.
 * Sent messages act at once, while posted messages and timers wait for the message pump. Time
 * comes from a fake clock, so a timer test advances the clock and then pumps.
 */
#include "platform/dui/WindowImplBase.h"

#include <algorithm>
#include <atomic>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/MenuWnd.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TextExtent.h"
#include "platform/dui/TrayIcon.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/DuiFixture.h"
#include "tests/platform/win/InstalledFakeClock.h"

using namespace std::chrono_literals;

namespace {

// A window built from the test skin that records notifications and the messages it is handed.
class TestWindow : public WindowImplBase {
public:
    explicit TestWindow(LPCTSTR skin = L"XML/window.xml") : skin_(skin) {}

    // Recorded before the base class routes it, so the record is there even when a handler closes
    // the window or removes the sender.
    void Notify(TNotifyUI& msg) override {
        recorder.Notify(msg);
        WindowImplBase::Notify(msg);
    }
    CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

    duitest::NotifyRecorder recorder;
    std::vector<UINT> custom;
    std::wstring menuChoice;
    std::function<void(TNotifyUI&)> onClick;

protected:
    CDuiString GetSkinFile() override { return skin_; }
    LPCTSTR GetWindowClassName() const override { return L"TestWindow"; }
    // The test's hook runs before the window's own OnClick, so it sees the state before the window
    // reacts. Hooks that care which button was clicked compare the sender's name.
    DuiMessageMap GetMessageMap() override {
        DuiMessageMap map{{DUI_MSGTYPE_CLICK, L"", [this](TNotifyUI& msg) {
                               if (onClick) onClick(msg);
                               OnClick(msg);
                           }}};
        return map;
    }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        // Keeps each message number handed to this method, handled or not; the move test counts
        // WM_MOVE in this list.
        custom.push_back(uMsg);
        if (uMsg == WM_MENUCLICK) {
            // The wParam carries a MenuCmd that the receiver has to free. Its name is copied out
            // before DeletePtr, and bHandled stops the message here so that nobody else uses the
            // freed command.
            auto* cmd = reinterpret_cast<MenuCmd*>(wParam);
            if (cmd) menuChoice = cmd->szName;
            CPaintManagerUI::DeletePtr(cmd);
            bHandled = TRUE;
            return 0;
        }
        // The tray puts the mouse message into lParam. It is only noted here, and the message
        // still goes on to the base class.
        if (uMsg == WM_TRAY_NOTIFY) trayMouse = static_cast<UINT>(lParam);
        return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }

public:
    UINT trayMouse = 0;

private:
    CDuiString skin_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        duitest::UseTestSkin();
        // No size is given, so the window takes the 300 x 200 of its skin.
        ASSERT_TRUE(window.Create(nullptr, L"test", WS_POPUP | WS_VISIBLE, 0));
        // Lets the first paint happen, which is what sends windowinit; tests start with that
        // record already present.
        win::PumpPendingMessages();
    }
    void TearDown() override {
        // A test may have closed the window itself, so the handle is checked first. The pump then
        // clears what is still queued, so that it does not reach the next test.
        if (window.GetHWND()) ::DestroyWindow(window.GetHWND());
        win::PumpPendingMessages();
    }

    POINT Centre(LPCTSTR name) {
        const RECT rc = window.Find(name)->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // The point is in client coordinates of the target, which is the fixture's window unless
    // another handle is passed. Both messages are sent, not posted, so the click has been handled
    // on return.
    void Click(POINT pt, HWND hwnd = nullptr) {
        const HWND target = hwnd ? hwnd : window.GetHWND();
        ::SendMessage(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        ::SendMessage(target, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    // Gives the sender names of one type in the order they arrived. Order between different types
    // is lost, so a test can only compare sequences within a type.
    std::vector<std::wstring> EventsOf(const std::wstring& type) {
        std::vector<std::wstring> out;
        for (const auto& r : window.recorder.records) {
            if (r.type == type) out.push_back(r.sender);
        }
        return out;
    }

    // Built before the window and destroyed after it, so the window never outlives the clock its
    // timers use.
    wintest::InstalledFakeClock fake;
    TestWindow window;
};

TEST_F(WindowTest, TheSkinSizesTheWindowAndWindowInitComesWithTheFirstPaint) {
    RECT rc;
    ASSERT_TRUE(::GetClientRect(window.GetHWND(), &rc));
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(rc.bottom, 200);
    EXPECT_EQ(EventsOf(L"windowinit"), (std::vector<std::wstring>{L"root"}));
    EXPECT_EQ(window.Find(L"go_btn")->GetPos().right, 100);
}

TEST_F(WindowTest, MouseMessagesMakeAClickOnlyWhenReleasedOverTheButton) {
    Click(Centre(L"go_btn"));
    EXPECT_EQ(EventsOf(L"click"), (std::vector<std::wstring>{L"go_btn"}));

    // The press is on the button but the release at 250,150 is beyond its right edge at 100, so
    // the count below must stay at the one click made above.
    const POINT start = Centre(L"go_btn");
    ::SendMessage(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(start.x), static_cast<WORD>(start.y)));
    ::SendMessage(window.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(250, 150));
    EXPECT_EQ(EventsOf(L"click").size(), 1u);
}

TEST_F(WindowTest, ClickingAnotherControlMovesTheFocus) {
    Click(Centre(L"name_edit"));
    Click(Centre(L"go_btn"));
    EXPECT_EQ(EventsOf(L"setfocus"), (std::vector<std::wstring>{L"name_edit", L"go_btn"}));
    // The first click finds nothing focused and so takes focus from nobody; only the second one
    // produces a killfocus.
    EXPECT_EQ(EventsOf(L"killfocus"), (std::vector<std::wstring>{L"name_edit"}));
}

TEST_F(WindowTest, KeysAndCharactersGoToTheFocusedEdit) {
    // The characters are sent to the window, not to a control, so the edit must have the focus
    // first.
    Click(Centre(L"name_edit"));
    ::SendMessage(window.GetHWND(), WM_CHAR, L'o', 0);
    ::SendMessage(window.GetHWND(), WM_CHAR, L'k', 0);
    ::SendMessage(window.GetHWND(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(window.Find(L"name_edit")->GetText(), L"ok");
    // One notification for each of the two characters; Return changes no text and adds none.
    EXPECT_EQ(EventsOf(L"textchanged").size(), 2u);
    // The window's default key response takes Escape and leaves Return to the controls.
    EXPECT_EQ(EventsOf(L"return").size(), 1u);
}

TEST_F(WindowTest, HoverWheelAndContextMenuReachTheControlUnderThePointer) {
    const POINT go = Centre(L"go_btn");
    ::SendMessage(window.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(go.x), static_cast<WORD>(go.y)));
    auto* button = static_cast<CButtonUI*>(window.Find(L"go_btn"));
    EXPECT_TRUE(button->GetButtonState() & UISTATE_HOT);
    POINT screen = go;
    ::GetCursorPos(&screen);
    EXPECT_EQ(screen.x, go.x);
    ::SendMessage(window.GetHWND(), WM_MOUSELEAVE, 0, 0);
    // Leaving the window sends no move to the button, so the hot state must be cleared by
    // WM_MOUSELEAVE itself.
    EXPECT_FALSE(button->GetButtonState() & UISTATE_HOT);

    // The wheel distance is in the high word of wParam, where 120 is one notch away from the user.
    // The slider takes it without having been clicked, because the pointer is over it.
    const POINT slider = Centre(L"volume");
    ::SendMessage(window.GetHWND(), WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16,
                  MAKELPARAM(static_cast<WORD>(slider.x), static_cast<WORD>(slider.y)));
    EXPECT_EQ(static_cast<CSliderUI*>(window.Find(L"volume"))->GetValue(), 6);
    EXPECT_EQ(EventsOf(L"valuechanged"), (std::vector<std::wstring>{L"volume"}));

    const POINT menu = Centre(L"menu_label");
    ::SendMessage(window.GetHWND(), WM_CONTEXTMENU, 0, MAKELPARAM(static_cast<WORD>(menu.x), static_cast<WORD>(menu.y)));
    EXPECT_EQ(EventsOf(L"menu"), (std::vector<std::wstring>{L"menu_label"}));
}

TEST_F(WindowTest, TheCloseButtonDoesNotCloseTheWindowByItself) {
    Click(Centre(L"closebtn"));
    // A close that was posted would only take effect in the pump, so the window is checked after
    // it.
    win::PumpPendingMessages();
    EXPECT_TRUE(::IsWindow(window.GetHWND()));
    EXPECT_EQ(EventsOf(L"click"), (std::vector<std::wstring>{L"closebtn"}));
}

TEST_F(WindowTest, ControlTimersFireOnTheFakeClockUntilKilled) {
    CPaintManagerUI* pm = window.GetPaintManager();
    CControlUI* label = window.Find(L"text_test");
    ASSERT_TRUE(pm->SetTimer(label, 7, 50));
    // One millisecond before the 50 ms are up nothing may fire; the next single millisecond makes
    // it due.
    fake.clock.Advance(49ms);
    win::PumpPendingMessages();
    EXPECT_TRUE(EventsOf(L"timer").empty());
    fake.clock.Advance(1ms);
    win::PumpPendingMessages();
    ASSERT_EQ(EventsOf(L"timer").size(), 1u);
    // The notification carries the timer's id in wParam, which is how a control with several
    // timers tells them apart.
    EXPECT_EQ(window.recorder.records.back().wParam, 7u);
    pm->SetTimer(label, 7, 100);   // re-arming replaces, counted from now
    // With the old period of 50 ms the timer would fire now. The new one needs 100 ms, so it fires
    // only after the second step.
    fake.clock.Advance(50ms);
    win::PumpPendingMessages();
    EXPECT_EQ(EventsOf(L"timer").size(), 1u);
    fake.clock.Advance(50ms);
    win::PumpPendingMessages();
    EXPECT_EQ(EventsOf(L"timer").size(), 2u);
    pm->KillTimer(label, 7);
    // Long enough for five more periods of 100 ms, had the timer survived.
    fake.clock.Advance(500ms);
    win::PumpPendingMessages();
    EXPECT_EQ(EventsOf(L"timer").size(), 2u);
}

TEST_F(WindowTest, ATimerArmedFromAnotherThreadFiresOnTheWindowsThread) {
    CPaintManagerUI* pm = window.GetPaintManager();
    CControlUI* label = window.Find(L"text_test");
    // Written on the worker and read here, hence atomic.
    std::atomic<bool> armed{false};
    const HANDLE worker = win::StartThread([&] { armed = pm->SetTimer(label, 1002, 50); });
    // The wait has a limit, so a SetTimer that blocked on the window's thread would fail the test
    // instead of hanging it: this thread pumps no messages while it waits.
    ASSERT_EQ(WaitForSingleObject(worker, 5000), WAIT_OBJECT_0);
    CloseHandle(worker);
    EXPECT_TRUE(armed);
    win::PumpPendingMessages();   // the request is handled here, on the window's thread
    // The clock has not moved since the request was made, so the full 50 ms are still to run.
    fake.clock.Advance(50ms);
    win::PumpPendingMessages();
    ASSERT_EQ(EventsOf(L"timer"), (std::vector<std::wstring>{L"text_test"}));
    EXPECT_EQ(window.recorder.records.back().wParam, 1002u);
}

TEST_F(WindowTest, RemovingAControlKillsItsTimersAndDropsRequestsForIt) {
    CPaintManagerUI* pm = window.GetPaintManager();
    auto* rows = static_cast<CContainerUI*>(window.Find(L"rows"));
    auto* child = new CControlUI;
    child->SetName(L"child");
    rows->Add(child);
    pm->SetTimer(child, 1, 20);
    // Timer 1 was armed directly on this thread, while timer 2 is still a waiting request when the
    // child goes. Removal has to deal with both.
    const HANDLE worker = win::StartThread([&] { pm->SetTimer(child, 2, 20); });
    ASSERT_EQ(WaitForSingleObject(worker, 5000), WAIT_OBJECT_0);
    CloseHandle(worker);
    // The child must not be touched from here on. The request in the queue still refers to it, so
    // the pump below must drop that request without using the control.
    EXPECT_TRUE(rows->RemoveAt(0));
    win::PumpPendingMessages();
    // Five periods of 20 ms, so a timer left over from either thread would show.
    fake.clock.Advance(100ms);
    win::PumpPendingMessages();
    EXPECT_TRUE(EventsOf(L"timer").empty());
}

// Removes itself from its container while its own click is handled.
class SelfRemover : public CButtonUI {
public:
    // The parent is asked for before the removal. The SetText after it touches the object again,
    // which only works while the freeing is put off until the event ends.
    bool Activate() override {
        static_cast<CContainerUI*>(GetParent())->Remove(this);
        SetText(L"still usable until the event ends");
        return true;
    }
};

TEST_F(WindowTest, AControlRemovedDuringItsOwnEventIsFreedAfterIt) {
    auto* rows = static_cast<CContainerUI*>(window.Find(L"rows"));
    auto* remover = new SelfRemover;
    remover->SetName(L"remover");
    rows->Add(remover);
    // Gives the new button a rectangle; without one the click on its centre would miss it.
    window.GetPaintManager()->UpdateLayout();
    Click(Centre(L"remover"));
    // The container drops the control at once and its name can no longer be found, though the
    // object itself lived on through the event.
    EXPECT_EQ(rows->GetCount(), 0);
    EXPECT_EQ(window.Find(L"remover"), nullptr);
}

TEST_F(WindowTest, AModalWindowRunsItsOwnLoopAndReturnsItsCloseCode) {
    // This class does not delete itself, so the test frees the dialog after the modal loop has
    // returned.
    auto* dialog = new TestWindow;
    ASSERT_TRUE(dialog->Create(window.GetHWND(), L"dialog", WS_POPUP, WS_EX_TOOLWINDOW));
    bool ownerDisabled = false;
    dialog->onClick = [&](TNotifyUI& msg) {
        // Has to be read during the loop: the owner is enabled again by the time ShowModal
        // returns.
        ownerDisabled = !::IsWindowEnabled(window.GetHWND());
        // The code given to Close is what ShowModal returns below.
        if (msg.pSender->GetName() == L"go_btn") dialog->Close(7);
    };
    // Queued before the loop starts; the nested loop handles them.
    const RECT go = dialog->Find(L"go_btn")->GetPos();
    // Five pixels in from the button's corner, so that the point is inside it and not on its edge.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(go.left + 5), static_cast<WORD>(go.top + 5));
    ::PostMessage(dialog->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(dialog->GetHWND(), WM_LBUTTONUP, 0, at);
    // Kept before the loop, because after closing the dialog no longer has this window to ask
    // about.
    const HWND dialogWindow = dialog->GetHWND();
    EXPECT_EQ(dialog->ShowModal(), 7u);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(window.GetHWND()));
    EXPECT_FALSE(::IsWindow(dialogWindow));
    delete dialog;
}

TEST_F(WindowTest, AltF4ClosesAWindowAsTheSystemCloseCommandDoes) {
    TestWindow dialog;
    ASSERT_TRUE(dialog.Create(window.GetHWND(), L"dialog", WS_POPUP | WS_VISIBLE, 0));
    // Saved because the window is about to go. Bit 29 of lParam in the messages below says that
    // Alt is held.
    const HWND hwnd = dialog.GetHWND();
    ::SendMessage(hwnd, WM_SYSKEYDOWN, VK_F3, 1 << 29);   // another Alt key: nothing
    // Pumped before the check as well, so that a close which was merely posted would be noticed.
    win::PumpPendingMessages();
    ASSERT_TRUE(::IsWindow(hwnd));
    ::SendMessage(hwnd, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    win::PumpPendingMessages();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(::IsWindow(window.GetHWND()));
}

// Deletes itself when its window is gone, as the program's message boxes do.
class SelfOwnedDialog : public TestWindow {
protected:
    // The base class finishes first, as it still needs the object. The delete must stay last,
    // since no member may be used after it.
    void OnFinalMessage(HWND hWnd) override {
        TestWindow::OnFinalMessage(hWnd);
        delete this;
    }
};

TEST_F(WindowTest, AModalWindowMayDeleteItselfAndAQuitEndsTheLoopAndIsKept) {
    // Owned by itself: once ShowModal has returned, this pointer is dangling and the test neither
    // uses nor deletes it.
    auto* dialog = new SelfOwnedDialog;
    ASSERT_TRUE(dialog->Create(window.GetHWND(), L"dialog", WS_POPUP, 0));
    ::PostQuitMessage(3);
    // The loop ends through the quit and not through Close with a code, so the result is 0. The
    // dialog has deleted itself by then, so ShowModal may not read members after its loop.
    EXPECT_EQ(dialog->ShowModal(), 0u);
    MSG msg;
    // GetMessage returns FALSE for WM_QUIT, so the nested loop has put the quit back with its code
    // 3 for the outer loop. Taking it here also keeps it from ending a later loop.
    EXPECT_EQ(::GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowTest, ChoosingAMenuItemPostsItsNameAndClosesTheMenu) {
    CMenuWnd menu;
    menu.Init(nullptr,
              L"<Menu width='120'><MenuElement name='about_menu' text='About'/>"
              L"<MenuElement name='exit' text='Exit' userdata='bye'/></Menu>",
              POINT{200, 150}, window.GetPaintManager(), nullptr, eMenuAlignment_Right | eMenuAlignment_Bottom);
    ASSERT_NE(menu.GetHWND(), nullptr);
    RECT rc;
    ::GetWindowRect(menu.GetHWND(), &rc);
    EXPECT_EQ(rc.right, 200);    // right and bottom edges at the point
    EXPECT_EQ(rc.bottom, 150);
    // Two items in 60 pixels make rows of 30, so the click at y 45 below falls in the middle of
    // the second one.
    EXPECT_EQ(rc.bottom - rc.top, 60);
    win::PumpPendingMessages();
    Click(POINT{10, 45}, menu.GetHWND());   // the second item
    // The choice is posted to the window and not sent, so the name arrives in menuChoice only
    // through this pump.
    win::PumpPendingMessages();
    EXPECT_EQ(window.menuChoice, L"exit");
    EXPECT_EQ(menu.GetHWND(), nullptr);
}

TEST_F(WindowTest, AClickOutsideTheMenuOrTheFocusLeavingItClosesIt) {
    // Both ways of closing go through the same checks, each with a menu of its own. menuChoice is
    // shared by the rounds, so a choice in the first would show in the second too.
    for (const bool byFocus : {false, true}) {
        CMenuWnd menu;
        menu.Init(nullptr, L"<Menu><MenuElement name='a' text='A'/></Menu>", POINT{300, 300}, window.GetPaintManager());
        ASSERT_NE(menu.GetHWND(), nullptr);
        if (byFocus)
            ::SendMessage(menu.GetHWND(), WM_KILLFOCUS, 0, 0);
        else
            Click(POINT{10, 10}, window.GetHWND());
        win::PumpPendingMessages();
        EXPECT_EQ(menu.GetHWND(), nullptr) << (byFocus ? "focus" : "click");
        EXPECT_TRUE(window.menuChoice.empty()) << "nothing chosen";
    }
}

// Opened where it would run off the screen, a menu opens to the point's other side; one that fits
// on neither side stays on the screen.
TEST_F(WindowTest, AMenuThatWouldRunOffTheScreenOpensToTheOtherSide) {
    // Set before the menus open, because their placing is measured against this size.
    dui::SetScreenSize(SIZE{800, 600});
    // The alignment names the menu's edges that touch the point, and the menu is 160 x 60. From
    // 790,590 it would reach 950,650, so both directions turn and it covers 630 to 790 and 530 to
    // 590. From 50,30 aligned right and bottom it would start at -110,-30, so it opens right and
    // down instead. The last case turns in both directions too, while the first fits as asked.
    const struct {
        POINT at;
        DWORD alignment;
        RECT placed;
    } cases[] = {
        {{100, 100}, eMenuAlignment_Left | eMenuAlignment_Top, {100, 100, 260, 160}},
        {{790, 590}, eMenuAlignment_Left | eMenuAlignment_Top, {630, 530, 790, 590}},
        {{50, 30}, eMenuAlignment_Right | eMenuAlignment_Bottom, {50, 30, 210, 90}},
        {{700, 20}, eMenuAlignment_Left | eMenuAlignment_Bottom, {540, 20, 700, 80}},
    };
    for (const auto& c : cases) {
        CMenuWnd menu;
        menu.Init(nullptr, L"<Menu><MenuElement name='a' text='A'/><MenuElement name='b' text='B'/></Menu>", c.at,
                  window.GetPaintManager(), nullptr, c.alignment);
        ASSERT_NE(menu.GetHWND(), nullptr);
        RECT rc;
        ::GetWindowRect(menu.GetHWND(), &rc);
        EXPECT_EQ(rc.left, c.placed.left) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rc.top, c.placed.top) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rc.right, c.placed.right) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rc.bottom, c.placed.bottom) << c.at.x << "," << c.at.y;
        // Closes this menu before the next round opens one at another point.
        CMenuWnd::DestroyMenu();
    }
}

// Every item fits: the menu is as wide as its longest item, at least its own width.
TEST_F(WindowTest, AMenuIsAsWideAsItsLongestItem) {
    const CDuiString longest(L"An item whose text is far longer than the width of the menu");
    CMenuWnd menu;
    menu.Init(nullptr,
              (L"<Menu width='120' itemtextpadding='12,0,12,0'><MenuElement name='a' text='A'/><MenuElement name='b' text='" +
               longest + L"'/></Menu>")
                  .GetData(),
              POINT{0, 0}, window.GetPaintManager());
    ASSERT_NE(menu.GetHWND(), nullptr);
    CPaintManagerUI* pm = menu.GetPaintManager();
    // Measured with the menu's own manager, so the expected width follows the font in use and no
    // pixel count is written down here.
    const SIZE text = dui::TextExtent(*pm, longest, pm->GetFontInfo(-1));
    RECT rc;
    ::GetWindowRect(menu.GetHWND(), &rc);
    const LONG width = rc.right - rc.left;
    // The padding of 12 on each side is added to the text. A text of 400 pixels gives 424, well
    // above the 120 the menu asks for, so the item decides the width.
    EXPECT_EQ(width, 12 + text.cx + 12);
    // The rows are compared by their positions, which are only up to date after a layout.
    pm->UpdateLayout();
    for (CControlUI* item : pm->FindSubControlsByClass(pm->GetRoot(), L"MenuElementUI"))
        EXPECT_EQ(item->GetPos().right - item->GetPos().left, width) << "every row is as wide as the menu";
    CMenuWnd::DestroyMenu();
}

TEST_F(WindowTest, DestroyMenuClosesOpenMenus) {
    CMenuWnd menu;
    menu.Init(nullptr, L"<Menu><MenuElement name='a' text='A'/></Menu>", POINT{0, 0}, window.GetPaintManager());
    ASSERT_NE(menu.GetHWND(), nullptr);
    // Called on the class and not on the menu object, so it has to find the open menu by itself.
    CMenuWnd::DestroyMenu();
    EXPECT_EQ(menu.GetHWND(), nullptr);
}

TEST_F(WindowTest, TheTrayIconReportsMouseActionsWithItsCallbackMessage) {
    CTrayIcon tray;
    tray.CreateTrayIcon(window.GetHWND(), 107, L"KARVO Sela V2");
    EXPECT_TRUE(tray.IsVisible());
    EXPECT_EQ(tray.GetTooltipText(), L"KARVO Sela V2");
    // No pump follows, so the message must have reached the window before SendTrayMessage returns.
    EXPECT_TRUE(tray.SendTrayMessage(WM_RBUTTONUP));
    EXPECT_EQ(window.trayMouse, static_cast<UINT>(WM_RBUTTONUP));
    tray.DeleteTrayIcon();
    // Once the icon is deleted nothing is delivered, and the call says so by returning false.
    EXPECT_FALSE(tray.SendTrayMessage(WM_LBUTTONUP));
}

TEST_F(WindowTest, ShowHideAndCentreOverTheOwner) {
    const HWND hwnd = window.GetHWND();
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    // Creating the window may already have reported sizes, so the later checks compare with this
    // number and not with zero.
    const size_t sizes = EventsOf(L"windowsize").size();
    window.ShowWindow(false);
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    window.ShowWindow(true);
    EXPECT_EQ(EventsOf(L"windowsize").size(), sizes);   // showing alone does not resize
    ::SetWindowPos(hwnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE);
    // The list covers the window's whole life, so a total of one also means that creating and
    // showing it reported no move.
    EXPECT_EQ(std::count(window.custom.begin(), window.custom.end(), WM_MOVE), 1) << "a move is told";
    ::SetWindowPos(hwnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE);
    EXPECT_EQ(std::count(window.custom.begin(), window.custom.end(), WM_MOVE), 1) << "staying put is not a move";

    TestWindow child;
    // Asks for 100 x 50, but the skin's size wins; the centring below depends on that.
    ASSERT_TRUE(child.Create(hwnd, L"child", WS_POPUP, 0, 0, 0, 100, 50));
    child.CenterWindow();
    RECT rc;
    ::GetWindowRect(child.GetHWND(), &rc);
    EXPECT_EQ(rc.left, 100 + (300 - 300) / 2);   // the child's skin makes it 300 x 200 as well
    // Both windows are 200 high, so centring adds nothing to the owner's top at 100.
    EXPECT_EQ(rc.top, 100);
    ::SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(::IsIconic(hwnd));
    ::SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(::IsIconic(hwnd));
    // Minimising and restoring report one size change each.
    EXPECT_EQ(EventsOf(L"windowsize").size(), sizes + 2);
    ::DestroyWindow(child.GetHWND());
}

// Every WM_PAINT a paint manager takes.
class PaintCount final : public IMessageFilterUI {
public:
    // Only counts. The handled flag is left alone, so the paint still goes on to the manager.
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool&) override {
        if (message == WM_PAINT) ++paints;
        return 0;
    }
    int paints = 0;
};

// A window nobody sees is not painted, whatever is invalidated meanwhile; shown again, it is
// painted once, whole.
TEST_F(WindowTest, AMinimisedOrHiddenWindowIsPaintedOnlyOnceItIsSeenAgain) {
    const HWND hwnd = window.GetHWND();
    CPaintManagerUI& manager = *window.GetPaintManager();
    // Stands in for the screen, so that the manager can draw while the test looks at the painted
    // areas.
    CRecordingRender render;
    manager.SetRenderTarget(&render);
    PaintCount count;
    manager.AddMessageFilter(&count);
    struct Case {
        const char* name;
        int away;
        int back;
    };
    for (const Case& c : {Case{"minimised", SW_MINIMIZE, SW_RESTORE}, Case{"hidden", SW_HIDE, SW_SHOW}}) {
        SCOPED_TRACE(c.name);
        ::ShowWindow(hwnd, c.away);
        // Works off any paint still waiting from going away, before the counter is set to zero.
        win::PumpPendingMessages();
        EXPECT_FALSE(dui::IsWindowInView(hwnd));
        // Taking the rectangles also empties the list, so what is read later belongs to the paint
        // after the return.
        manager.TakePaintedRects();
        count.paints = 0;
        // Only the button is invalidated. The paint after the return must still cover the whole
        // client area, not just this part.
        window.Find(L"go_btn")->Invalidate();
        win::PumpPendingMessages();
        EXPECT_EQ(count.paints, 0) << "nothing is painted that nobody sees";
        ::ShowWindow(hwnd, c.back);
        EXPECT_TRUE(dui::IsWindowInView(hwnd));
        win::PumpPendingMessages();
        EXPECT_EQ(count.paints, 1);
        RECT painted{};
        // UnionRect ignores an empty rectangle, so starting from zeros gives the bounding box of
        // the painted areas.
        for (const RECT& area : manager.TakePaintedRects()) UnionRect(&painted, &painted, &area);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        EXPECT_TRUE(EqualRect(&painted, &client)) << painted.left << "," << painted.top << " " << painted.right << ","
                                                  << painted.bottom;
    }
    // The filter and the render target are locals whose addresses the manager holds. Both must be
    // taken back before they go out of scope, as the window lives until TearDown.
    manager.RemoveMessageFilter(&count);
    manager.SetRenderTarget(nullptr);
    EXPECT_TRUE(dui::IsWindowInView(nullptr)) << "no toolkit window: drawn elsewhere";
}

TEST_F(WindowTest, AsyncNotificationsArriveFromTheLoopAndNotForRemovedSenders) {
    CPaintManagerUI* pm = window.GetPaintManager();
    auto* rows = static_cast<CContainerUI*>(window.Find(L"rows"));
    auto* gone = new CControlUI;
    gone->SetName(L"gone");
    rows->Add(gone);
    // The last argument makes the notification wait for the message loop, so the record list is
    // still empty two lines further down.
    pm->SendNotify(window.Find(L"go_btn"), L"later", 0, 0, true);
    pm->SendNotify(gone, L"later", 0, 0, true);
    EXPECT_TRUE(EventsOf(L"later").empty());
    // The sender goes while its notification is queued. Delivering it would use a control that is
    // no longer there, so it has to be dropped, and the one for go_btn must still arrive.
    rows->Remove(gone);
    win::PumpPendingMessages();
    EXPECT_EQ(EventsOf(L"later"), (std::vector<std::wstring>{L"go_btn"}));
}

TEST(WindowApi, TheMonitorIsTheScreenAndUnknownHandlesFail) {
    // This test has no window fixture, so it sets the screen size itself and does not depend on
    // what an earlier test left.
    dui::SetScreenSize(SIZE{1440, 900});
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcMonitor.right, 1440);
    EXPECT_EQ(info.rcMonitor.bottom, 900);
    // The same null window found the screen above; only the flag differs, and this one asks for no
    // fallback.
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONULL), nullptr);
    RECT rc;
    EXPECT_FALSE(GetWindowRect(nullptr, &rc));
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
    EXPECT_EQ(FindWindow(L"Shell_TrayWnd", L""), nullptr);
}

class KeyFilter : public IMessageFilterUI {
public:
    // Setting bHandled stops the character here. Other messages pass untouched, so the click can
    // still give the edit its focus.
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
        if (uMsg == WM_CHAR) {
            bHandled = true;
            ++swallowed;
        }
        return 0;
    }
    int swallowed = 0;
};

TEST_F(WindowTest, AMessageFilterSeesMessagesBeforeTheControls) {
    KeyFilter filter;
    window.GetPaintManager()->AddMessageFilter(&filter);
    // Focuses the edit, so that the character would reach it if the filter did not hold it back;
    // otherwise the empty text would prove nothing.
    Click(Centre(L"name_edit"));
    ::SendMessage(window.GetHWND(), WM_CHAR, L'x', 0);
    EXPECT_EQ(filter.swallowed, 1);
    EXPECT_EQ(window.Find(L"name_edit")->GetText(), L"");
    // The manager keeps a pointer to this local filter, so it has to be taken out before the test
    // returns.
    window.GetPaintManager()->RemoveMessageFilter(&filter);
}

}  // namespace
