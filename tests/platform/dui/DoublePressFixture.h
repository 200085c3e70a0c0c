#pragma once
// A window without a display for the mouse messages of a quick pair of presses: the platform makes
// the second press of the pair a double click (down, up, double click, up). Each control placed
// under test must then act on both presses, as it does on two presses far apart in time.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dui/ContainerUI.h"
#include "platform/dui/MenuWnd.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/platform/dui/DuiFixture.h"

namespace duitest {

// The messages of one button: its press, its press as the second of a quick pair, its release.
struct ButtonMessages {
    UINT down;
    UINT doubleClick;
    UINT up;
    WPARAM held;
};
inline constexpr ButtonMessages kLeftButton{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON};
inline constexpr ButtonMessages kRightButton{WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP, MK_RBUTTON};
inline constexpr ButtonMessages kMiddleButton{WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONUP, MK_MBUTTON};

// A control, or a few, under test in the window, the two points a pair of presses lands on (once
// laid out), and what the controls show of the last press that acted.
struct PressCase {
    const char* what;
    ButtonMessages button;
    std::function<void(CContainerUI& rows)> build;
    std::function<std::pair<POINT, POINT>()> points;
    std::function<std::wstring()> state;
};

// Records its notifications and the name of the menu item chosen on it.
class PressWindow : public WindowImplBase {
public:
    CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }
    NotifyRecorder recorder;
    std::function<void(TNotifyUI&)> onNotify;
    std::wstring menuChoice;

    void Notify(TNotifyUI& msg) override {
        recorder.Notify(msg);
        if (onNotify) onNotify(msg);
        WindowImplBase::Notify(msg);
    }

protected:
    CDuiString GetSkinFile() override { return L"XML/window.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"PressWindow"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        if (uMsg != WM_MENUCLICK) return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
        auto* cmd = reinterpret_cast<MenuCmd*>(wParam);
        if (cmd) menuChoice = cmd->szName;
        CPaintManagerUI::DeletePtr(cmd);
        bHandled = TRUE;
        return 0;
    }
};

class DoublePressFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestSkin();
        ASSERT_TRUE(window.Create(nullptr, L"presses", WS_POPUP | WS_VISIBLE, 0));
        win::PumpPendingMessages();
        Layout();
    }
    void TearDown() override {
        if (window.GetHWND()) ::DestroyWindow(window.GetHWND());
        win::PumpPendingMessages();
    }

    CContainerUI& Rows() { return *static_cast<CContainerUI*>(window.Find(L"rows")); }
    void Layout() {
        ::InvalidateRect(window.GetHWND(), nullptr, FALSE);
        win::PumpPendingMessages();
    }
    // One press and its release at a point of the window, `press` being the button's down or
    // double-click message.
    void Press(const ButtonMessages& button, UINT press, POINT pt, HWND hwnd = nullptr) {
        const HWND target = hwnd != nullptr ? hwnd : window.GetHWND();
        const LPARAM at = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        ::SendMessage(target, WM_MOUSEMOVE, 0, at);
        ::SendMessage(target, press, button.held, at);
        ::SendMessage(target, button.up, 0, at);
        win::PumpPendingMessages();
    }
    // The second press comes at once after the first: a double click.
    void QuickPair(const ButtonMessages& button, POINT first, POINT second) {
        Press(button, button.down, first);
        Press(button, button.doubleClick, second);
    }

    // For each case: what a lone press at each point leaves, then the quick pair; the pair must
    // leave what a lone press at its second point leaves.
    void ExpectBothPressesAct(const std::vector<PressCase>& cases) {
        for (const PressCase& c : cases) {
            SCOPED_TRACE(c.what);
            Rows().RemoveAll();
            c.build(Rows());
            Layout();
            const auto [first, second] = c.points();
            Press(c.button, c.button.down, second);
            const std::wstring afterSecond = c.state();
            Press(c.button, c.button.down, first);
            const std::wstring afterFirst = c.state();
            ASSERT_NE(afterFirst, afterSecond) << "the two points are told apart";
            QuickPair(c.button, first, second);
            EXPECT_EQ(c.state(), afterSecond) << "the second press of the quick pair acted";
            // And the other way round, from where the pair left the control.
            QuickPair(c.button, first, first);
            QuickPair(c.button, second, first);
            EXPECT_EQ(c.state(), afterFirst);
        }
    }

    static POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    // A point inside a control, as fractions of its width and height.
    static POINT Within(const RECT& rc, double x, double y) {
        return POINT{rc.left + static_cast<LONG>((rc.right - rc.left - 1) * x),
                     rc.top + static_cast<LONG>((rc.bottom - rc.top - 1) * y)};
    }

    PressWindow window;
};

}  // namespace duitest
