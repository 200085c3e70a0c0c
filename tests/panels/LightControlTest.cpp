/*
 * Tests the lighting panel for devices and for music against controls built from the source skin.
 * The fixture fills the mode list, alternately hidden and visible, and records the notifications
 * the controls raise, because values set by code must not look like user input. Tests pass packed
 * 32-bit words or single values to the panel, then check its getters, the edits and colour
 * buttons, and which groups are shown or enabled. Others cover out-of-range rows, typed colours
 * and a panel that has no controls at all.
 */
#include "panels/LightControlUI.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/SliderUI.h"
#include "tests/support/SourceSkin.h"

namespace {

// Unlike a panel with nested skin files, this one is built without a control factory. The notifier
// is added before the modes are set, so notifications from filling the lists would be recorded as
// well.
class LightPanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        manager.SetInitSize(600, 400);
        panel = static_cast<CLightControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/LightControl.xml", nullptr, nullptr, &manager, nullptr));
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
        manager.AddNotifier(&notes);
        LightModeSetup setup;
        // Makes 31 modes, rows 0 to 30, with even rows hidden and odd rows visible. Tests depend
        // on both facts: row 4 is hidden, row 5 is visible, and 31 is just past the end.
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
    // Packs four bytes with the first one lowest, so Word(0, 1, 2, 3) is 0x03020100. The cast on
    // the last byte matters: a uint8_t is promoted to int, and a value of 0x80 or more shifted by
    // 24 would reach the sign bit.
    static uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        return b0 | b1 << 8 | b2 << 16 | static_cast<uint32_t>(b3) << 24;
    }

    bool Selected(const wchar_t* name) { return static_cast<COptionUI*>(Find(name))->IsSelected(); }

    // Every notification the panel's controls raise.
    struct Notes : INotifyUI {
        void Notify(TNotifyUI& msg) override { types.push_back(msg.sType.str()); }
        std::vector<std::wstring> types;
    };

    CPaintManagerUI manager;
    Notes notes;
    CLightControlUI* panel = nullptr;
};

TEST_F(LightPanel, SettersAndGettersMeetOnTheirControlsWithoutNotifications) {
    using Panel = CLightControlUI;
    struct Case {
        const char* what;
        std::function<void(Panel&)> set;
        std::function<std::wstring(Panel&)> get;
        std::wstring expected;
    };
    // Takes long long so that colours such as 0xFF123456 print as positive numbers and one
    // function serves ints and colours alike.
    auto n = [](long long v) { return std::to_wstring(v); };
    const Case cases[] = {
        {"light mode", [](Panel& p) { p.SelectLightMode(7); }, [&](Panel& p) { return n(p.GetLightMode()); }, L"7"},
        {"preset-colour mode", [](Panel& p) { p.SelectZZCCMode(3); }, [&](Panel& p) { return n(p.GetZZCCMode()); },
         L"3"},
        {"custom group", [](Panel& p) { p.SelectCustomMode(2); }, [&](Panel& p) { return n(p.GetCustomMode()); }, L"2"},
        {"brightness", [](Panel& p) { p.SetBrightness(3); }, [&](Panel& p) { return n(p.GetBrightness()); }, L"3"},
        {"speed", [](Panel& p) { p.SetSpeed(1); }, [&](Panel& p) { return n(p.GetSpeed()); }, L"1"},
        {"red", [](Panel& p) { p.SetRedText(L"12"); }, [](Panel& p) { return p.GetRedText().str(); }, L"12"},
        {"green", [](Panel& p) { p.SetGreenText(L"34"); }, [](Panel& p) { return p.GetGreenText().str(); }, L"34"},
        {"blue", [](Panel& p) { p.SetBlueText(L"56"); }, [](Panel& p) { return p.GetBlueText().str(); }, L"56"},
        {"palette", [](Panel& p) { p.SetPaletteColor(0xFF123456); }, [&](Panel& p) { return n(p.GetPaletteColor()); },
         n(0xFF123456)},
        {"seven colour on", [](Panel& p) { p.SetSevenColor(5); }, [&](Panel& p) { return n(p.IsSevenColor()); }, L"1"},
        {"seven colour off", [](Panel& p) { p.SetSevenColor(1), p.SetSevenColor(0); },
         [&](Panel& p) { return n(p.IsSevenColor()); }, L"0"},
    };
    // Done once for the whole table, before the first case clears the recorded notifications.
    panel->SetDeviceKind(1);
    for (const Case& c : cases) {
        // Cleared before each setter, so a notification is blamed on the case that raised it.
        notes.types.clear();
        c.set(*panel);
        EXPECT_EQ(c.get(*panel), c.expected) << c.what;
        // The streamed part is evaluated when the check fails, which means the list has an entry;
        // front() is not called on an empty one.
        EXPECT_TRUE(notes.types.empty()) << c.what << " notified " << notes.types.front();
    }
}

TEST_F(LightPanel, GettersGiveTheirDefaultsWhenTheControlsAreMissing) {
    // Built directly, with no skin file, so it has no child controls to read from. Lists give -1
    // for no row, numbers 0 and palettes opaque black.
    CLightControlUI bare;
    struct Case {
        const char* what;
        long long value;
        long long expected;
    };
    const Case cases[] = {
        {"light mode", bare.GetLightMode(), -1},
        {"preset-colour mode", bare.GetZZCCMode(), -1},
        {"custom group", bare.GetCustomMode(), -1},
        {"brightness", bare.GetBrightness(), 0},
        {"speed", bare.GetSpeed(), 0},
        {"palette", bare.GetPaletteColor(), 0xFF000000},
        {"seven colour", bare.IsSevenColor(), 0},
        {"preset colour", bare.GetPresetColor(0), 0},
        {"red edit", bare.ReadRgbEdit(0), 0},
        {"music preset colour", bare.GetLightAudioColor(0), 0},
        {"music palette", bare.GetAudioPaletteColor(), 0xFF000000},
        {"music red edit", bare.ReadAudioRgbEdit(0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
    EXPECT_TRUE(bare.GetRedText().IsEmpty());
    EXPECT_TRUE(bare.GetAudioRgbText(2).IsEmpty());
    // Setters without their controls do nothing.
    bare.SetDirection(1);
    bare.SetPaletteColor(0xFF00FF00);
    bare.SetSevenColor(1);
}

TEST_F(LightPanel, DirectionSelectsOneOfTheTwoOptions) {
    // A non-zero value counts as left, as 9 shows. Both options are checked, since exactly one of
    // them must be selected.
    for (const auto& [left, leftSelected] : {std::pair{1, true}, std::pair{0, false}, std::pair{9, true}}) {
        panel->SetDirection(left);
        EXPECT_EQ(Selected(L"deng_FXL_check"), leftSelected) << left;
        EXPECT_EQ(Selected(L"deng_FXR_check"), !leftSelected) << left;
    }
    // The list isn't cleared in this test, so it also shows that the fixture's own setup raised
    // nothing.
    EXPECT_TRUE(notes.types.empty());
}

TEST_F(LightPanel, ColoursOfThePaletteButtonAndPresets) {
    panel->SetPaletteColor(0xFF102030);
    EXPECT_EQ(Find(L"deng_colordp_btn")->GetBkColor(), 0xFF102030u);
    // Colours the button and leaves the palette alone: the getter still gives 0xFF102030.
    // SetPaletteColor, by contrast, changes both.
    panel->SetColorButtonColor(0xFF405060);
    EXPECT_EQ(Find(L"deng_colordp_btn")->GetBkColor(), 0xFF405060u);
    EXPECT_EQ(panel->GetPaletteColor(), 0xFF102030u);
    EXPECT_EQ(panel->GetPresetColor(1), 0xFF00FF00u);
    // An index outside the presets gives 0, which differs from opaque black, 0xFF000000.
    EXPECT_EQ(panel->GetPresetColor(99), 0u);
    EXPECT_EQ(panel->GetLightAudioColor(2), 0xFF0000FFu);
    EXPECT_EQ(panel->GetLightAudioColor(-1), 0u);
    // The three upper bytes of the first word are red, green and blue, here 1, 2 and 3. The
    // palette adds full opacity and gives 0xFF010203, and channel 1 is the green text "2".
    panel->SetAudioLightInfo(Word(0, 1, 2, 3), 0, 0);
    EXPECT_EQ(panel->GetAudioPaletteColor(), 0xFF010203u);
    EXPECT_EQ(panel->GetAudioRgbText(1), L"2");
    EXPECT_TRUE(panel->GetAudioRgbText(3).IsEmpty());
    EXPECT_TRUE(panel->GetAudioRgbText(-1).IsEmpty());
}

// Reading an edit also rewrites it. The number at the start of the text is used, so "7x" gives 7,
// and text without one gives 0. The result is limited to 0 to 255 and put back, so the user sees
// the value that was taken.
TEST_F(LightPanel, ColourEditsAreClampedAndShowTheValueTaken) {
    struct Case {
        std::wstring typed;
        int value;
        std::wstring shown;
    };
    const Case cases[] = {
        {L"300", 255, L"255"}, {L"-5", 0, L"0"},   {L"", 0, L"0"},      {L"abc", 0, L"0"},
        {L" 42", 42, L"42"},   {L"7x", 7, L"7"},   {L"255", 255, L"255"}, {L"0", 0, L"0"},
        {L"99999999999", 255, L"255"},
    };
    const wchar_t* light[3] = {L"deng_edit_R", L"deng_edit_G", L"deng_edit_B"};
    const wchar_t* audio[3] = {L"deng_audioedit_R", L"deng_audioedit_G", L"deng_audioedit_B"};
    for (int channel = 0; channel < 3; ++channel) {
        for (const Case& c : cases) {
            Find(light[channel])->SetText(c.typed.c_str());
            EXPECT_EQ(panel->ReadRgbEdit(channel), c.value) << channel << " '" << c.typed << "'";
            EXPECT_EQ(Find(light[channel])->GetText(), c.shown) << channel;
            Find(audio[channel])->SetText(c.typed.c_str());
            EXPECT_EQ(panel->ReadAudioRgbEdit(channel), c.value) << channel << " '" << c.typed << "'";
            EXPECT_EQ(Find(audio[channel])->GetText(), c.shown) << channel;
        }
    }
    // There are three channels, 0 to 2; another index reads as 0.
    EXPECT_EQ(panel->ReadRgbEdit(3), 0);
    EXPECT_EQ(panel->ReadAudioRgbEdit(-1), 0);
}

TEST_F(LightPanel, TheButtonsTheRoutersNameAreInTheSkinWithTheirTexts) {
    // Loaded first because the last check compares texts: a button whose id has no entry in the
    // language file shows the id itself.
    CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
    for (const wchar_t* name :
         {L"custom_bright_color_btn", L"custom_off_color_btn", L"Close_bkColor_btn", L"music_setting_btn"}) {
        CControlUI* button = Find(name);
        ASSERT_NE(button, nullptr) << name;
        // GetInterface returns null for a control of another class, so this checks the type as
        // well as the name.
        ASSERT_NE(button->GetInterface(L"Button"), nullptr) << name;
        EXPECT_NE(button->GetText(), button->GetTextId()) << name << " has no English text";
    }
}

// Modes are addressed by their place in the full list, hidden rows included. Row 5 is the third
// visible row, and it must still read back as 5 and not 2.
TEST_F(LightPanel, HiddenModeRowsKeepTheirIndex) {
    panel->SetDeviceKind(1);
    panel->SelectLightMode(5);
    EXPECT_EQ(panel->GetLightMode(), 5);
    auto* combo = static_cast<CComboUI*>(Find(L"light_combo_modeSelect"));
    EXPECT_FALSE(combo->GetItemAt(4)->IsVisible());
    EXPECT_TRUE(combo->GetItemAt(5)->IsVisible());
}

// A mode beyond the list (another kind's profile) selects no row: the old one never stays
// selected for a later write to take; the same for the other mode lists.
TEST_F(LightPanel, ARowBeyondAModeListSelectsNone) {
    panel->SetDeviceKind(1);
    struct Case {
        const char* list;
        std::function<void(int)> select;
        std::function<int()> current;
    };
    const Case cases[] = {
        {"light modes", [&](int row) { panel->SelectLightMode(row); }, [&] { return panel->GetLightMode(); }},
        {"zzcc modes", [&](int row) { panel->SelectZZCCMode(row); }, [&] { return panel->GetZZCCMode(); }},
        {"custom modes", [&](int row) { panel->SelectCustomMode(row); }, [&] { return panel->GetCustomMode(); }},
    };
    for (const Case& c : cases) {
        for (const int beyond : {1000, 255, -5}) {
            // Selecting a valid row first makes the later -1 meaningful, since a list with nothing
            // selected would give -1 anyway.
            c.select(1);
            ASSERT_EQ(c.current(), 1) << c.list;
            c.select(beyond);
            EXPECT_EQ(c.current(), -1) << c.list << " " << beyond;
        }
    }
}

TEST_F(LightPanel, LightInfoShowsColourAndDirection) {
    panel->SetDeviceKind(1);
    // The last byte of the first word is the direction, 0 for right and 1 for left. In the second
    // word the low byte turns seven colours on, and 10, 20, 30 are red, green and blue, or
    // 0x0A141E on the button.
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
    // Mode 31 is one past the last row, so no row gets selected, yet the groups must be switched
    // off as they are for modes 0 and 28. The list itself stays enabled, or the user could not
    // leave such a mode.
    for (int mode : {0, 28, 31}) {
        panel->SelectLightMode(mode);
        for (const wchar_t* group : {L"deng_7color_check", L"deng_color_layout", L"colorpallet_layout",
                                     L"deng_light_layout", L"deng_speed_layout", L"deng_fx_layout"})
            EXPECT_FALSE(Enabled(group)) << mode;
        EXPECT_TRUE(Enabled(L"lighteffect_layout"));
    }
    // Mode 20 replaces the speed group with the custom layout while the colours stay in use. Going
    // on to 18 checks that the custom layout is hidden again.
    panel->SelectLightMode(20);
    EXPECT_TRUE(Shown(L"lightcustom_layout"));
    EXPECT_FALSE(Shown(L"deng_speed_layout"));
    EXPECT_TRUE(Enabled(L"deng_color_layout"));
    panel->SelectLightMode(18);
    EXPECT_FALSE(Shown(L"lightcustom_layout"));
    EXPECT_TRUE(Enabled(L"deng_fx_layout"));
    EXPECT_FALSE(Enabled(L"light_color_layout"));
    // This mode reuses the left option for an inward direction, so its text id changes while the
    // control stays the same.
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
    // Returns to a mode that shows the option, so that the next check depends on the availability
    // flag and not on the mode.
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
    // The chosen option decides which colour is taken from the button. With foreground chosen,
    // 0x102030 replaces green, while the background keeps its red; the edits are not the source
    // here.
    const AudioLightRecord record = panel->GetAudioLightInfo(1);
    EXPECT_EQ(record.ColorTypeFlags, 1);
    EXPECT_EQ(record.FgColorR, 0x10);
    EXPECT_EQ(record.FgColorG, 0x20);
    EXPECT_EQ(record.FgColorB, 0x30);
    EXPECT_EQ(record.BkColorR, 255);
    EXPECT_EQ(record.BkColorG, 0);
}

TEST_F(LightPanel, MusicStyleThreeDisablesTheColours) {
    // The low byte of the first word is the style. Style 3 turns off colour choice but leaves the
    // seven-colour check usable, and the following call with style 2 shows that the groups are
    // enabled again.
    panel->SetAudioLightInfo(Word(3, 0, 0, 0), 0, 1);
    EXPECT_FALSE(Enabled(L"light_audiocolor_layout"));
    EXPECT_FALSE(Enabled(L"audiocolorpallet_layout"));
    EXPECT_TRUE(Enabled(L"deng_7audiocolor_check"));
    panel->SetAudioLightInfo(Word(2, 0, 0, 0), 0, 1);
    EXPECT_TRUE(Enabled(L"light_audiocolor_layout"));
}

}  // namespace
