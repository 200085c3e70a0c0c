// End to end: the controls as a user meets them on the display, with real input and the pixels
// the X server shows: a slider's thumb after a drag to its ends, a long combo's drop-down, an
// edit's Ctrl+A, Enter and Tab, a message box's Escape.
#include <ostream>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/LightControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/SliderUI.h"
#include "tests/shell/ModalScript.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/DevicePageFixture.h"
#include <X11/keysym.h>

namespace {

class ControlsEndToEndTest : public e2etest::DevicePageFixture {
protected:
    // A control of the keyboard's lighting panel, the panel shown with clicks on the keyboard's
    // entry and its lighting tab.
    template <class Control>
    Control* KeyboardLightingControl(const wchar_t* name)
    {
        board = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
        EXPECT_NE(board, nullptr);
        if (board == nullptr)
            return nullptr;
        ShowDevice(board);
        OpenFunctionTab(board, L"deng_Op_tab", 1);
        if (HasFatalFailure())
            return nullptr;
        auto* control = dynamic_cast<Control*>(pm->FindSubControlByName(board->GetLightPanel(), name));
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    // The slider thumb's light disc, against the grey track and the dark surface.
    static bool IsLight(unsigned long rgb)
    {
        return ((rgb >> 16) & 0xFF) >= 0xC0 && ((rgb >> 8) & 0xFF) >= 0xC0 && (rgb & 0xFF) >= 0xC0;
    }
    // The thumb's middle on the screen lights up once the slider has painted it there.
    bool ThumbShownAt(CSliderUI* slider)
    {
        return e2etest::PumpUntil([&] {
            return !slider->GetManager()->IsUpdateNeeded() &&
                   IsLight(ScreenPixel(OnScreen(slider->GetManager(), Centre(slider->GetThumbRect()))));
        });
    }
    void MovePointer(POINT screen)
    {
        XTestFakeMotionEvent(input, -1, screen.x, screen.y, 0);
        XFlush(input);
    }
    void Press(KeySym key, bool down)
    {
        XTestFakeKeyEvent(input, XKeysymToKeycode(input, key), down ? True : False, 0);
        XFlush(input);
    }
    void Type(KeySym key)
    {
        Press(key, true);
        Press(key, false);
    }

    CZelvaronKeyboardDevice* board = nullptr;
};

TEST_F(ControlsEndToEndTest, ASliderDraggedToBothEndsAndReleasedStillDrawsItsThumb)
{
    auto* slider = KeyboardLightingControl<CSliderUI>(L"deng_light_slider");
    ASSERT_NE(slider, nullptr);
    MoveTo(slider);
    ASSERT_TRUE(ThumbShownAt(slider)) << "the thumb before any drag";

    CPaintManagerUI* pm = slider->GetManager();
    const RECT track = slider->GetPos();
    const int middle = (track.top + track.bottom) / 2;
    MovePointer(OnScreen(pm, Centre(slider->GetThumbRect())));
    XTestFakeButtonEvent(input, 1, True, 0);
    // Past the right end: the highest value, the thumb whole at the end.
    MovePointer(OnScreen(pm, POINT{track.right + 40, middle}));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return slider->GetValue() == slider->GetMaxValue(); }));
    EXPECT_TRUE(ThumbShownAt(slider)) << "the thumb at the right end while dragged";
    const POINT rightEnd = OnScreen(pm, Centre(slider->GetThumbRect()));
    // Back past the left end.
    MovePointer(OnScreen(pm, POINT{track.left - 40, middle}));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return slider->GetValue() == slider->GetMinValue(); }));
    EXPECT_TRUE(ThumbShownAt(slider)) << "the thumb at the left end while dragged";
    XTestFakeButtonEvent(input, 1, False, 0);
    XFlush(input);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return board->GetLightInfo().Light == slider->GetMinValue(); }))
        << "the released value reaches the device";
    EXPECT_TRUE(ThumbShownAt(slider)) << "the thumb after the release";
    EXPECT_FALSE(IsLight(ScreenPixel(rightEnd))) << "no thumb left behind at the right end";
}

// Where a long list opens: below the combo where its ten rows fit above the work area's bottom,
// else above it. The 1500 x 960 window of a 1080-line screen leaves less than ten rows below the
// modes combo; a 1600-line screen leaves more.
struct DropDownCase {
    const char* screen;
    bool opensBelow;
};
void PrintTo(const DropDownCase& c, std::ostream* os) { *os << c.screen; }

class ComboDropDownEndToEndTest : public ControlsEndToEndTest, public ::testing::WithParamInterface<DropDownCase> {
protected:
    ComboDropDownEndToEndTest() { screenMode = GetParam().screen; }
};

TEST_P(ComboDropDownEndToEndTest, ALongCombosDropDownIsAsWideAsItWithTenRowsAndAScrollBar)
{
    auto* modes = KeyboardLightingControl<CComboUI>(L"light_combo_modeSelect");
    ASSERT_NE(modes, nullptr);
    ASSERT_GT(modes->GetCount(), 10) << "the keyboard's light modes are a long list";
    Click(modes);
    ASSERT_TRUE(e2etest::PumpUntil([&] {
        return modes->GetDropDownWindow() != nullptr && ::IsWindowVisible(modes->GetDropDownWindow()->GetHWND()) &&
               !modes->GetDropDownWindow()->GetPaintManager().IsUpdateNeeded();
    })) << "the modes drop down";
    CComboWnd* drop = modes->GetDropDownWindow();
    RECT shown;
    ::GetWindowRect(drop->GetHWND(), &shown);
    const RECT combo = modes->GetPos();
    const POINT comboTopLeft = OnScreen(modes->GetManager(), POINT{combo.left, combo.top});
    const POINT comboBottomRight = OnScreen(modes->GetManager(), POINT{combo.right, combo.bottom});
    EXPECT_EQ(shown.left, comboTopLeft.x);
    EXPECT_EQ(shown.right - shown.left, combo.right - combo.left) << "as wide as the combo";

    CPaintManagerUI& list = drop->GetPaintManager();
    auto* rows = static_cast<CContainerUI*>(list.GetRoot());
    int tenRows = list.GetDPIObj()->Scale(2);
    for (int i = 0; i < 10; ++i)
        tenRows += rows->GetItemAt(i)->GetHeight();
    EXPECT_EQ(shown.bottom - shown.top, tenRows) << "ten rows shown";
    EXPECT_GT(rows->GetScrollRange().cy, 0) << "the rest scroll";
    MONITORINFO monitor;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(window->GetHWND(), MONITOR_DEFAULTTONEAREST), &monitor));
    const int roomBelow = monitor.rcWork.bottom - comboBottomRight.y;
    if (GetParam().opensBelow) {
        ASSERT_GE(roomBelow, tenRows) << "the case's screen has room below";
        EXPECT_EQ(shown.top, comboBottomRight.y) << "right below the combo";
    } else {
        ASSERT_LT(roomBelow, tenRows) << "the case's screen has no room below";
        EXPECT_EQ(shown.bottom, comboTopLeft.y) << "right above the combo";
    }
    // The scroll bar's thumb at the list's right edge, in the line colour, at the top.
    const int fromRight = list.GetDPIObj()->Scale(2) + list.GetDPIObj()->Scale(6) / 2 + 1;
    const POINT onThumb{shown.right - fromRight, shown.top + list.GetDPIObj()->Scale(8)};
    EXPECT_TRUE(e2etest::PumpUntil([&] { return ScreenPixel(onThumb) == 0x737987; }))
        << "the scroll bar is drawn; the pixel shows " << std::hex << ScreenPixel(onThumb);
    // A click beside the combo closes it (one on the combo this soon after the one that opened it
    // would be a double click).
    MovePointer(OnScreen(modes->GetManager(), POINT{combo.right + 24, (combo.top + combo.bottom) / 2}));
    XTestFakeButtonEvent(input, 1, True, 0);
    XTestFakeButtonEvent(input, 1, False, 0);
    XFlush(input);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return modes->GetDropDownWindow() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Screens, ComboDropDownEndToEndTest,
                         ::testing::Values(DropDownCase{"1920x1600x24", true},
                                           DropDownCase{"1920x1080x24", false}),
                         [](const ::testing::TestParamInfo<DropDownCase>& info) {
                             return info.param.opensBelow ? "RoomBelow" : "NoRoomBelow";
                         });

TEST_F(ControlsEndToEndTest, CtrlAThenTypingReplacesAnEditsText)
{
    auto* red = KeyboardLightingControl<CEditUI>(L"deng_edit_R");
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return !red->GetText().IsEmpty(); }));
    const CDuiString before = red->GetText();
    ASSERT_NE(before, CDuiString(L"12"));
    Click(red);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return red->IsFocused(); }));
    Press(XK_Control_L, true);
    Type(XK_a);
    Press(XK_Control_L, false);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return red->IsAllSelected(); })) << "Ctrl+A selects the text";
    Type(XK_1);
    Type(XK_2);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return red->GetText() == CDuiString(L"12"); }))
        << "the typed text in place of " << win::WideToUtf8(before.GetData()) << ", not after it: "
        << win::WideToUtf8(red->GetText().GetData());
}

// Enter applies what was typed, as leaving the edit does; an RGB edit takes digits only.
TEST_F(ControlsEndToEndTest, ARedTypedAndEnterReachTheKeyboard)
{
    auto* red = KeyboardLightingControl<CEditUI>(L"deng_edit_R");
    ASSERT_NE(red, nullptr);
    const int typed = board->GetLightInfo().Red == 200 ? 100 : 200;
    Click(red);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return red->IsFocused(); }));
    Press(XK_Control_L, true);
    Type(XK_a);
    Press(XK_Control_L, false);
    Type(XK_x);
    for (char digit : std::to_string(typed))
        Type(XK_0 + (digit - '0'));
    Type(XK_Return);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return board->GetLightInfo().Red == typed; })) << "Enter applies the red";
    EXPECT_EQ(red->GetText(), CDuiString(std::to_wstring(typed).c_str())) << "the letter was refused";
    EXPECT_FALSE(red->IsFocused());
}

TEST_F(ControlsEndToEndTest, ADpiTypedAndEnterReachTheMouse)
{
    auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0));
    ASSERT_NE(mouse, nullptr);
    ShowDevice(mouse);
    OpenFunctionTab(mouse, L"system_Op_tab", 4);
    auto* edit = dynamic_cast<CEditUI*>(pm->FindSubControlByName(mouse, L"DPI_edit_0"));
    ASSERT_NE(edit, nullptr);
    const int before = mouse->GetDpiSliderValue(0);
    const std::wstring typed = edit->GetText() == CDuiString(L"1600") ? L"800" : L"1600";
    Click(edit);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return edit->IsFocused(); }));
    Press(XK_Control_L, true);
    Type(XK_a);
    Press(XK_Control_L, false);
    for (wchar_t digit : typed)
        Type(XK_0 + (digit - L'0'));
    Type(XK_Return);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return mouse->GetDpiSliderValue(0) != before; }))
        << "Enter applies the DPI";
    EXPECT_FALSE(edit->IsFocused());
}

TEST_F(ControlsEndToEndTest, TabAndShiftTabMoveAmongThePanelsEdits)
{
    auto* red = KeyboardLightingControl<CEditUI>(L"deng_edit_R");
    ASSERT_NE(red, nullptr);
    auto* green = static_cast<CEditUI*>(pm->FindSubControlByName(board->GetLightPanel(), L"deng_edit_G"));
    auto* blue = static_cast<CEditUI*>(pm->FindSubControlByName(board->GetLightPanel(), L"deng_edit_B"));
    Click(red);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return red->IsFocused(); }));
    Type(XK_Tab);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return green->IsFocused(); })) << "Tab goes to the next edit";
    Type(XK_Tab);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return blue->IsFocused(); }));
    Press(XK_Shift_L, true);
    Type(XK_Tab);
    Press(XK_Shift_L, false);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return green->IsFocused(); })) << "Shift+Tab goes back";
}

TEST_F(ControlsEndToEndTest, EscapeClosesAMessageBoxAsCancel)
{
    auto* device = dynamic_cast<CZelvaronUSBDevice*>(window->Keyboards().front());
    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    CDeviceProfileUI* bar = device->GetProfilePanel();
    ASSERT_NE(bar, nullptr);
    auto* profiles = static_cast<CComboUI*>(pm->FindSubControlByName(bar, L"device_profile_combo"));
    ASSERT_NE(profiles, nullptr);
    const int before = profiles->GetCount();

    const auto box = [] { return ::FindWindow(L"MsgWnd", nullptr); };
    bool escaped = false;
    {
        shelltest::ModalScript script(window->GetHWND(), box);
        script
            .Then([&] { return box() != nullptr && ::IsWindowVisible(box()); },
                  [&] {
                      // A click on the message gives the box the keyboard, as a user's would. No
                      // waiting here: the script's next step would run inside the wait.
                      auto* shown = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(box()));
                      ASSERT_NE(shown, nullptr);
                      CPaintManagerUI* boxPm = shown->GetPaintManager();
                      MovePointer(OnScreen(boxPm, Centre(boxPm->FindControl(L"MessageText")->GetPos())));
                      XTestFakeButtonEvent(input, 1, True, 0);
                      XTestFakeButtonEvent(input, 1, False, 0);
                      XFlush(input);
                  })
            .Then([&] { return box() != nullptr; },
                  [&] {
                      Type(XK_Escape);
                      escaped = true;
                  });
        // The question before adding a profile.
        Click(pm->FindSubControlByName(bar, L"device_add_btn"));
        ASSERT_TRUE(e2etest::PumpUntil([&] { return escaped && box() == nullptr; }))
            << "Escape closes the box";
    }
    EXPECT_EQ(profiles->GetCount(), before) << "the answer was Cancel: no profile added";
}

}  // namespace
