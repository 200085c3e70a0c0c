// End to end: a light mode picked on the keyboard's lighting page with real clicks reaches the
// virtual keyboard's own record; the music mode's controls are all inside the window, under a
// window manager at each scale.
#include <string>

#include "panels/LightControlUI.h"
#include "tests/e2e/WindowManagerFixture.h"

namespace {

class LightingEndToEndTest : public e2etest::EndToEndFixture {};

TEST_F(LightingEndToEndTest, ALightModePickedWithRealClicksReachesTheKeyboard)
{
    // A fatal assertion inside a helper returns from that helper alone; the wrapper ends the test
    // here too, before the device list is read.
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    CPaintManagerUI* pm = window->GetPaintManager();
    // Each click is followed by a wait for its effect, because the next one needs what it brings
    // up: first the device's page, then function panel 1 with the light modes.
    Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"deng_Op_tab"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return device->GetFunctionPanel() == 1; }));

    auto* modes = dynamic_cast<CComboUI*>(pm->FindSubControlByName(device->GetLightPanel(), L"light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    // Static light, another mode than the keyboard's own.
    constexpr int kStatic = 6;
    // Were mode 6 already set, both waits below would pass without the choice having done
    // anything.
    ASSERT_NE(device->GetLightInfo().SelectItem, kStatic);
    ChooseComboRow(modes, kStatic);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return device->GetLightInfo().SelectItem == kStatic; }));
    // The wait above sees the program's own state, this one the virtual keyboard's: byte 1 of
    // profile 0's record is the mode. On a shorter record at() throws, which fails the test.
    EXPECT_TRUE(e2etest::PumpUntil([&] { return keyboard->ProfileRecord(0).at(1) == kStatic; }))
        << "the keyboard's record holds the static mode";
}

// The name ends the test's name, so it must be unique and hold no spaces or dashes; the mode reads
// width x height x depth.
struct Screen {
    const char* name;
    const char* mode;
};

class LightingLayoutEndToEndTest : public e2etest::WindowManagerFixture, public ::testing::WithParamInterface<Screen> {
protected:
    // The mode is set first, so that it is in place when the base SetUp runs.
    void SetUp() override
    {
        screenMode = GetParam().mode;
        WindowManagerFixture::SetUp();
    }
};

TEST_P(LightingLayoutEndToEndTest, TheMusicModesControlsAreAllInsideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"deng_Op_tab", 1));
    auto* modes = dynamic_cast<CComboUI*>(
        window->GetPaintManager()->FindSubControlByName(device->GetLightPanel(), L"light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    // Chosen as the drop-down chooses it: the drop-down shows its first rows only.
    constexpr int kMusic = 29;
    modes->SelectItem(kMusic);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return device->GetLightInfo().SelectItem == kMusic; }));
    // Positions count only once this button is visible and no update is pending; earlier they
    // could still be those of the previous mode.
    CControlUI* clear = window->GetPaintManager()->FindSubControlByName(device->GetLightPanel(), L"Close_bkColor_btn");
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return clear->IsVisible() && !window->GetPaintManager()->IsUpdateNeeded(); }))
        << "the music mode shows its colours";
    // Compared with an empty list, not tested with empty(), so that a failure prints the entries
    // returned.
    EXPECT_EQ(ShownOutsideTheWindow(device->GetLightPanel()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AtEachScale, LightingLayoutEndToEndTest,
                         ::testing::Values(Screen{"At100", "1366x768x24"}, Screen{"At150", "1920x1080x24"}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
