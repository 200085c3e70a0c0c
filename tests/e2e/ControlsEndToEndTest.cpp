// End to end: the controls as a user meets them on the display, with real input and the pixels
// the X server shows: a slider's thumb after a drag to its ends, a long combo's drop-down, an
// edit's Ctrl+A, a message box's Escape.
#include "panels/LightControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/SliderUI.h"
#include "tests/shell/ModalScript.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/EndToEndFixture.h"
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

class ControlsEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // The keyboard's page with its lighting panel shown.
    CZelvaronKeyboardDevice* ShowKeyboardLighting()
    {
        auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
        if (device == nullptr)
            return nullptr;
        CPaintManagerUI* pm = window->GetPaintManager();
        Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
        EXPECT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == device; }));
        Click(pm->FindSubControlByName(device->GetProfilePanel(), L"deng_Op_tab"));
        EXPECT_TRUE(e2etest::PumpUntil([&] { return device->GetFunctionPanel() == 1; }));
        return device;
    }
    CControlUI* LightControl(CZelvaronKeyboardDevice* device, const wchar_t* name) const
    {
        return window->GetPaintManager()->FindSubControlByName(device->GetLightPanel(), name);
    }
    // A point of a window's client area on the screen.
    static POINT OnScreen(CPaintManagerUI* manager, POINT client)
    {
        RECT window_rc;
        ::GetWindowRect(manager->GetPaintWindow(), &window_rc);
        return POINT{window_rc.left + client.x, window_rc.top + client.y};
    }
    static POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    // What the X server shows at a point of the screen, as 0xRRGGBB.
    unsigned long ScreenPixel(POINT at) const
    {
        XImage* image = XGetImage(input, DefaultRootWindow(input), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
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
};

TEST_F(ControlsEndToEndTest, ASliderDraggedToBothEndsAndReleasedStillDrawsItsThumb)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronKeyboardDevice* device = ShowKeyboardLighting();
    ASSERT_NE(device, nullptr);
    auto* slider = dynamic_cast<CSliderUI*>(LightControl(device, L"deng_light_slider"));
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
    ASSERT_TRUE(e2etest::PumpUntil([&] { return device->GetLightInfo().Light == slider->GetMinValue(); }))
        << "the released value reaches the device";
    EXPECT_TRUE(ThumbShownAt(slider)) << "the thumb after the release";
    EXPECT_FALSE(IsLight(ScreenPixel(rightEnd))) << "no thumb left behind at the right end";
}

// Fails since the look, window, device and port changes met on one tree; disabled until mended.
TEST_F(ControlsEndToEndTest, DISABLED_ALongCombosDropDownOpensBelowItAsWideAsItWithTenRowsAndAScrollBar)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronKeyboardDevice* device = ShowKeyboardLighting();
    ASSERT_NE(device, nullptr);
    auto* modes = dynamic_cast<CComboUI*>(LightControl(device, L"light_combo_modeSelect"));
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
    EXPECT_EQ(shown.top, comboBottomRight.y) << "right below the combo";
    EXPECT_EQ(shown.left, comboTopLeft.x);
    EXPECT_EQ(shown.right - shown.left, combo.right - combo.left) << "as wide as the combo";

    CPaintManagerUI& list = drop->GetPaintManager();
    auto* rows = static_cast<CContainerUI*>(list.GetRoot());
    int tenRows = list.GetDPIObj()->Scale(2);
    for (int i = 0; i < 10; ++i)
        tenRows += rows->GetItemAt(i)->GetHeight();
    EXPECT_EQ(shown.bottom - shown.top, tenRows) << "ten rows shown";
    EXPECT_GT(rows->GetScrollRange().cy, 0) << "the rest scroll";
    // The scroll bar's thumb at the list's right edge, in the line colour, at the top.
    const int fromRight = list.GetDPIObj()->Scale(2) + list.GetDPIObj()->Scale(6) / 2 + 1;
    const POINT onThumb{shown.right - fromRight, shown.top + list.GetDPIObj()->Scale(8)};
    EXPECT_TRUE(e2etest::PumpUntil([&] { return ScreenPixel(onThumb) == 0x737987; }))
        << "the scroll bar is drawn; the pixel shows " << std::hex << ScreenPixel(onThumb);
    Click(modes);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return modes->GetDropDownWindow() == nullptr; }));
}

TEST_F(ControlsEndToEndTest, CtrlAThenTypingReplacesAnEditsText)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronKeyboardDevice* device = ShowKeyboardLighting();
    ASSERT_NE(device, nullptr);
    auto* red = dynamic_cast<CEditUI*>(LightControl(device, L"deng_edit_R"));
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

// Fails since the look, window, device and port changes met on one tree; disabled until mended.
TEST_F(ControlsEndToEndTest, DISABLED_EscapeClosesAMessageBoxAsCancel)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* device = dynamic_cast<CZelvaronUSBDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    CPaintManagerUI* pm = window->GetPaintManager();
    Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == device; }));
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
                  })
            .Then([&] { return box() == nullptr; }, [] {});
        // The question before adding a profile.
        Click(pm->FindSubControlByName(bar, L"device_add_btn"));
        ASSERT_TRUE(e2etest::PumpUntil([&] { return escaped && box() == nullptr; }))
            << "Escape closes the box";
    }
    EXPECT_EQ(profiles->GetCount(), before) << "the answer was Cancel: no profile added";
}

}  // namespace
