// End to end: a light mode picked on the keyboard's lighting page with real clicks reaches the
// virtual keyboard's own record.
#include "panels/LightControlUI.h"
#include "tests/e2e/EndToEndFixture.h"

namespace {

class LightingEndToEndTest : public e2etest::EndToEndFixture {};

TEST_F(LightingEndToEndTest, ALightModePickedWithRealClicksReachesTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    CPaintManagerUI* pm = window->GetPaintManager();
    Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"deng_Op_tab"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return device->GetFunctionPanel() == 1; }));

    auto* modes = dynamic_cast<CComboUI*>(pm->FindSubControlByName(device->GetLightPanel(), L"light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    // Static light, another mode than the keyboard's own.
    constexpr int kStatic = 6;
    ASSERT_NE(device->GetLightInfo().SelectItem, kStatic);
    ChooseComboRow(modes, kStatic);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return device->GetLightInfo().SelectItem == kStatic; }));
    EXPECT_TRUE(e2etest::PumpUntil([&] { return keyboard->ProfileRecord(0).at(1) == kStatic; }))
        << "the keyboard's record holds the static mode";
}

}  // namespace
