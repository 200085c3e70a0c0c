// Notifications of the main window's controls reach their rows, by name and by stage.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win/Utf8.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

// A tray host whose two operations are empty. A test that installs one gives the window a tray to
// hide to, without an icon appearing on the desktop.
class CountingTray : public ITrayHostUI {
public:
    void AddIcon(CTrayIcon&) override {}
    void RemoveIcon(CTrayIcon&) override {}
};

class RoutingTest : public shelltest::MainWindowFixture {
protected:
    // A click from a control of that name that is not in the window, as a skin variant would have.
    void ClickNamed(const wchar_t* name)
    {
        // The button lives on the stack and belongs to no window, so the routing has only its name
        // to match. It is gone when this method returns.
        CButtonUI button;
        button.SetName(name);
        NotifyFrom(L"click", &button);
    }
    int SelectedOption()
    {
        // The selection is brought up to date before its index is read, because callers compare
        // the indexes taken right after each click.
        window->UpdateCurrentSelection();
        return window->GetSelectedOptionIndex();
    }
};

TEST_F(RoutingTest, CloseHidesToTheTrayAndPausesThePowerQueries)
{
    CountingTray tray;
    dui::SetTrayHost(&tray);
    ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
    NotifyFrom(L"click", window->CaptionControl(CMainWnd::Caption::Close));
    EXPECT_FALSE(Visible());
    // Invisible but not iconic tells hiding to the tray apart from minimising.
    EXPECT_FALSE(::IsIconic(window->GetHWND()));
    PowerStatesAre(1);
    Close();
    dui::SetTrayHost(nullptr);
}

// With no tray to come back from, the close button is the way out; with no key change waiting
// to be written it asks nothing.
TEST_F(RoutingTest, WithoutATrayOnTheDesktopCloseEndsTheProgramAskingNothing)
{
    testsupport::ScriptedMsgBox messages;
    ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
    // The handle is copied before the click, since the test then waits for this window to be
    // destroyed and asks about it by handle.
    const HWND hwnd = window->GetHWND();
    NotifyFrom(L"click", window->CaptionControl(CMainWnd::Caption::Close));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(RoutingTest, CaptionButtonsActOnlyForTheWindowsOwnControls)
{
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    // The name is the same but the control is a stranger, so nothing happens: caption buttons are
    // told by the control, unlike the selector arrows, which work by name.
    ClickNamed(L"minbtn");
    EXPECT_FALSE(::IsIconic(window->GetHWND())) << "another control of that name";
    NotifyFrom(L"click", window->CaptionControl(CMainWnd::Caption::Min));
    EXPECT_TRUE(::IsIconic(window->GetHWND()));
}

TEST_F(RoutingTest, TheSelectorArrowsMoveBetweenShownDevicesWhateverTheCaseOfTheirNames)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
    const int last = SelectedOption();
    ClickNamed(L"device_select_prev");
    const int previous = SelectedOption();
    EXPECT_LT(previous, last);
    ClickNamed(L"DEVICE_SELECT_NEXT");
    EXPECT_EQ(SelectedOption(), last);
    // One name has a trailing underscore and the other lacks its underscores. Case is ignored, but
    // the rest of the name must match in full.
    ClickNamed(L"device_select_next_");
    ClickNamed(L"deviceselectnext");
    EXPECT_EQ(SelectedOption(), last) << "names that are not the arrows' do nothing";
}

TEST_F(RoutingTest, ChoosingADeviceMakesItTheCurrentOne)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
    CDeviceOptionUI* keyboardEntry = window->Keyboards().at(0)->GetOptionItem();
    // The entry is marked before the notification goes out, because the sender below is looked up
    // by the name device_select and not taken from this entry.
    keyboardEntry->SetSelected(true);
    auto* option = static_cast<COptionUI*>(window->FindControl(L"device_select"));
    ASSERT_NE(option, nullptr);
    NotifyFrom(L"selectchanged", option);
    EXPECT_EQ(window->GetCurrentDevice(), window->Keyboards().at(0));
    EXPECT_EQ(window->GetSelectedKind(), window->Keyboards().at(0)->GetDeviceKind());
}

TEST_F(RoutingTest, FunctionTabsShowTheirPanelOnTheCurrentDevice)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
    CZelvaronUSBDevice* device = window->GetCurrentDevice();
    ASSERT_NE(device, nullptr);
    struct Tab {
        const wchar_t* name;
        int panel;
    };
    // The panels come in the order 2, 3, 1, so from the second tab on a notification that did
    // nothing would leave the previous number and fail.
    for (const Tab& tab : {Tab{L"key_Op_tab", 2}, Tab{L"MACRO_OP_TAB", 3}, Tab{L"deng_Op_tab", 1}}) {
        SCOPED_TRACE(win::WideToUtf8(tab.name));
        COptionUI option;
        option.SetName(tab.name);
        NotifyFrom(L"selectchanged", &option);
        EXPECT_EQ(device->GetFunctionPanel(), tab.panel);
    }
}

TEST_F(RoutingTest, TheRootsFirstRelayoutAfterADisplayChangeRunsTheScalePolicyOnce)
{
    Open();
    // Off its first placement, the policy only keeps the size: nothing is laid out again yet.
    ::SetWindowPos(window->GetHWND(), nullptr, 10, 10, 1100, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    Send(WM_DISPLAYCHANGE, 32);
    ASSERT_TRUE(window->IsDisplayChanged());
    CControlUI* root = window->FindControl(L"root");
    // The display change only raised the flag. The root's windowsize notification is what consumes
    // it, so the flag must be down right afterwards.
    NotifyFrom(L"windowsize", root);
    EXPECT_FALSE(window->IsDisplayChanged());
}

}  // namespace
