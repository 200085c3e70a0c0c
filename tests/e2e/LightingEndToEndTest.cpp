// End to end: a light mode picked on the keyboard's lighting page with real input reaches the
// virtual keyboard's own record.
#include "panels/LightControlUI.h"
#include "platform/dui/ComboUI.h"
#include "tests/e2e/EndToEndFixture.h"

// Last, after the fixture's Xlib.
#include <X11/keysym.h>

namespace {

class LightingEndToEndTest : public e2etest::EndToEndFixture {};

TEST_F(LightingEndToEndTest, ALightModePickedWithRealInputReachesTheKeyboard)
{
    ASSERT_TRUE(e2etest::PumpUntil([&] {
        const std::vector<CDeviceOptionUI*> shown = ShownOptions();
        return ::IsWindowVisible(window->GetHWND()) && shown.size() == 4 && std::all_of(shown.begin(), shown.end(), Attached);
    }));
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    CPaintManagerUI* pm = window->GetPaintManager();
    Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"deng_Op_tab"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return device->GetFunctionPanel() == 1; }));

    auto* modes = dynamic_cast<CComboUI*>(pm->FindSubControlByName(device->GetLightPanel(), L"light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    const int before = device->GetLightInfo().SelectItem;
    // The combo takes the focus from the click; the arrow key moves it to the next mode.
    Click(modes);
    const KeyCode down = XKeysymToKeycode(input, XK_Down);
    int turn = 0;
    ASSERT_TRUE(e2etest::PumpUntil([&] {
        if (device->GetLightInfo().SelectItem != before)
            return true;
        // Pressed again only when a press had time to arrive and was lost.
        if (turn++ % 25 == 0) {
            XTestFakeKeyEvent(input, down, True, 0);
            XTestFakeKeyEvent(input, down, False, 0);
            XFlush(input);
        }
        return false;
    })) << "the arrow key never changed the mode";
    const int mode = device->GetLightInfo().SelectItem;
    EXPECT_EQ(modes->GetCurSel(), mode);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return keyboard->ProfileRecord(0).at(1) == mode; }))
        << "the keyboard's record holds mode " << mode;
}

}  // namespace
