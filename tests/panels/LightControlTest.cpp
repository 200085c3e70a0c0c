#include "panels/LightControlUI.h"

#include <gtest/gtest.h>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "tests/support/SourceSkin.h"

namespace {

class LightPanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        manager.SetInitSize(600, 400);
        panel = static_cast<CLightControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/LightControl.xml", nullptr, nullptr, &manager, nullptr));
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
        LightModeSetup setup;
        for (int i = 0; i < 31; ++i) {
            setup.names.push_back(L"mode");
            setup.visible.push_back(i % 2);
        }
        setup.maxBrightness = 4;
        setup.maxSpeed = 4;
        panel->SetLightModes(setup);
    }

    CControlUI* Find(const wchar_t* name) { return manager.FindSubControlByName(panel, name); }
    bool Enabled(const wchar_t* name) { return Find(name)->IsEnabled(); }
    bool Shown(const wchar_t* name) { return Find(name)->IsVisible(); }
    static uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        return b0 | b1 << 8 | b2 << 16 | static_cast<uint32_t>(b3) << 24;
    }

    CPaintManagerUI manager;
    CLightControlUI* panel = nullptr;
};

TEST_F(LightPanel, HiddenModeRowsKeepTheirIndex) {
    panel->SetDeviceKind(1);
    panel->SelectLightMode(5);
    EXPECT_EQ(panel->GetLightMode(), 5);
    auto* combo = static_cast<CComboUI*>(Find(L"light_combo_modeSelect"));
    EXPECT_FALSE(combo->GetItemAt(4)->IsVisible());
    EXPECT_TRUE(combo->GetItemAt(5)->IsVisible());
}

TEST_F(LightPanel, LightInfoShowsColourAndDirection) {
    panel->SetDeviceKind(1);
    panel->SetLightInfo(Word(6, 3, 2, 0), Word(1, 10, 20, 30), 0, 0);
    EXPECT_EQ(Find(L"deng_edit_G")->GetText(), L"20");
    EXPECT_EQ(Find(L"deng_colordp_btn")->GetBkColor(), 0xFF0A141Eu);
    EXPECT_TRUE(static_cast<COptionUI*>(Find(L"deng_FXR_check"))->IsSelected());
    EXPECT_TRUE(static_cast<COptionUI*>(Find(L"deng_7color_check"))->IsSelected());
    panel->SetLightInfo(Word(6, 3, 2, 1), 0, 0, 0);
    EXPECT_TRUE(static_cast<COptionUI*>(Find(L"deng_FXL_check"))->IsSelected());
}

TEST_F(LightPanel, KeyboardModesSwitchTheirGroups) {
    panel->SetDeviceKind(1);
    for (int mode : {0, 28, 31}) {
        panel->SelectLightMode(mode);
        for (const wchar_t* group : {L"deng_7color_check", L"deng_color_layout", L"colorpallet_layout",
                                     L"deng_light_layout", L"deng_speed_layout", L"deng_fx_layout"})
            EXPECT_FALSE(Enabled(group)) << mode;
        EXPECT_TRUE(Enabled(L"lighteffect_layout"));
    }
    panel->SelectLightMode(20);
    EXPECT_TRUE(Shown(L"lightcustom_layout"));
    EXPECT_FALSE(Shown(L"deng_speed_layout"));
    EXPECT_TRUE(Enabled(L"deng_color_layout"));
    panel->SelectLightMode(18);
    EXPECT_FALSE(Shown(L"lightcustom_layout"));
    EXPECT_TRUE(Enabled(L"deng_fx_layout"));
    EXPECT_FALSE(Enabled(L"light_color_layout"));
    EXPECT_EQ(Find(L"deng_FXL_check")->GetTextId(), L"light_set_outside_to_inside_text");
}

TEST_F(LightPanel, SameModeOptionOnPadAndHeadsetPagesWithSeveralDevices) {
    panel->SetDeviceKind(3);
    panel->SetSameModeAvailable(true);
    for (int mode : {1, 2, 3, 4, 8}) {
        panel->SelectLightMode(mode);
        EXPECT_TRUE(Shown(L"deng_same_mode")) << mode;
    }
    panel->SelectLightMode(0);
    EXPECT_FALSE(Shown(L"deng_same_mode"));
    panel->SelectLightMode(2);
    panel->SetSameModeAvailable(false);
    EXPECT_FALSE(Shown(L"deng_same_mode"));
}

TEST_F(LightPanel, MusicLightTakesTheButtonColourIntoTheEditedColour) {
    // Background edited, red background, green foreground.
    panel->SetAudioLightInfo(Word(1, 255, 0, 0), Word(0, 255, 0, 0), 0);
    EXPECT_EQ(Find(L"deng_audioedit_R")->GetText(), L"255");
    EXPECT_FALSE(Enabled(L"deng_7audiocolor_check"));
    static_cast<COptionUI*>(Find(L"audio_FgColor_check"))->Selected(true, false);
    Find(L"deng_audiocolordp_btn")->SetBkColor(0xFF102030);
    const AudioLightRecord record = panel->GetAudioLightInfo(1);
    EXPECT_EQ(record.ColorTypeFlags, 1);
    EXPECT_EQ(record.FgColorR, 0x10);
    EXPECT_EQ(record.FgColorG, 0x20);
    EXPECT_EQ(record.FgColorB, 0x30);
    EXPECT_EQ(record.BkColorR, 255);
    EXPECT_EQ(record.BkColorG, 0);
}

TEST_F(LightPanel, MusicStyleThreeDisablesTheColours) {
    panel->SetAudioLightInfo(Word(3, 0, 0, 0), 0, 1);
    EXPECT_FALSE(Enabled(L"light_audiocolor_layout"));
    EXPECT_FALSE(Enabled(L"audiocolorpallet_layout"));
    EXPECT_TRUE(Enabled(L"deng_7audiocolor_check"));
    panel->SetAudioLightInfo(Word(2, 0, 0, 0), 0, 1);
    EXPECT_TRUE(Enabled(L"light_audiocolor_layout"));
}

}  // namespace
