/*
 * Drives the mouse page through the controls it finds by name and through the `mouse` object, then
 * checks that the page, the `mouse` getters and the stored profile agree. Polling rate, DPI stages
 * and system settings each go in by a setter and are read back from the controls or the profile.
 * Tests that need a connected mouse plug the cable first and then connect; the others work on the
 * page alone.
 */
#include "platform/dui/EditUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/SliderUI.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"

namespace mousetest {
namespace {

class MouseSettings : public MousePage {
protected:
    // Joins prefix and number into a control name, so `DPI_edit_` with 2 finds `DPI_edit_2`;
    // numbering starts at 0.
    CControlUI* Stage(const wchar_t* prefix, int stage) { return Find((prefix + std::to_wstring(stage)).c_str()); }
    // The cast is unchecked, so the prefix must belong to option controls.
    COptionUI* Option(const wchar_t* prefix, int index) { return static_cast<COptionUI*>(Stage(prefix, index)); }
};

TEST_F(MouseSettings, PollingRateOptionsOutsideTheFiveSelectTheFirst) {
    const struct {
        int index;
        int selected;
    } cases[] = {{3, 3}, {4, 4}, {0, 0}, {5, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        mouse->SelectPollingRateOption(c.index);
        // Checking all five options after each call proves that the old choice was cleared as well
        // as the new one set: index 4 must leave only option 4 selected.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(Option(L"polling_rate_option_", r)->IsSelected(), r == c.selected) << c.index << " " << r;
    }
}

TEST_F(MouseSettings, TheActiveStageShowsItsThumbAndCannotBeSwitchedOff) {
    PlugCable();
    Connect();  // the virtual mouse's stage 1 is active
    for (int i = 0; i < 5; ++i) {
        auto* slider = static_cast<CSliderUI*>(Stage(L"DPI_slider_", i));
        EXPECT_EQ(slider->GetThumbImage(), CDuiString(i == 1 ? L"Control/SliderBar1_Thumb.png" : L"Control/SliderBar2_Thumb.png"));
        EXPECT_EQ(slider->GetForeImage(), CDuiString(L"Control/SliderBar_BK1.png"));
        // The enable box is locked for the active stage alone, yet line by line every stage still
        // counts as switched on.
        EXPECT_EQ(Option(L"DPI_enable_check_", i)->IsEnabled(), i != 1) << i;
        EXPECT_EQ(Option(L"DPI_select_check_", i)->IsSelected(), i == 1) << i;
        EXPECT_TRUE(Option(L"DPI_enable_check_", i)->IsSelected()) << i;
    }
    // 400, 800, 1600, 3200 and 6300 DPI.
    EXPECT_EQ(Stage(L"DPI_edit_", 0)->GetText(), CDuiString(L"400"));
    EXPECT_EQ(Stage(L"DPI_edit_", 4)->GetText(), CDuiString(L"6300"));
    EXPECT_EQ(mouse->GetDpiColor(2), 0xFF0000FFu);
    mouse->SelectDpiStage(3);
    EXPECT_EQ(mouse->Profile().GetActiveDpiStage(), 3);
    EXPECT_TRUE(Option(L"DPI_select_check_", 3)->IsSelected());
    EXPECT_FALSE(Option(L"DPI_select_check_", 1)->IsSelected());
}

TEST_F(MouseSettings, TheLastEnabledStageStaysOn) {
    mouse->SelectDpiStage(0);
    // Stage 0 is made active before the others go off, leaving 0 and 3 on. Switching 3 off then
    // leaves stage 0 alone, whose box must be locked.
    for (int i = 0; i < 5; ++i)
        mouse->SetDpiStageEnabled(i, i == 0 || i == 3);
    mouse->SetDpiStageValue(0, 5);
    mouse->SetDpiStageEnabled(3, 0);
    EXPECT_FALSE(Option(L"DPI_enable_check_", 3)->IsSelected());
    EXPECT_FALSE(Stage(L"DPI_layout_", 3)->IsEnabled());
    EXPECT_FALSE(Option(L"DPI_enable_check_", 0)->IsEnabled());
    EXPECT_TRUE(mouse->IsDpiStageEnabled(0));
    EXPECT_FALSE(mouse->IsDpiStageEnabled(3));
}

TEST_F(MouseSettings, EveryShownNumberTurnsBackIntoItsCode) {
    PlugCable();
    Connect();
    // A round trip over all 129 codes: the code sets the slider and the edit text, and parsing
    // that text must give the same code. Two codes showing the same number would fail here.
    for (int code = 0; code <= 128; ++code) {
        mouse->SetDpiStageValue(2, code);
        EXPECT_EQ(mouse->GetDpiSliderValue(2), code);
        EXPECT_EQ(mouse->DpiEditToCode(2), code) << Stage(L"DPI_edit_", 2)->GetText().GetData();
    }
    // Empty text, 50 and text with trailing letters all give code 0. The steps between codes are
    // uneven: 5000 to 5300 spans two codes, 5300 to 5500 only one.
    const struct {
        const wchar_t* text;
        int code;
    } typed[] = {{L"", 0}, {L"50", 0}, {L"5000", 48}, {L"5300", 50}, {L"5500", 51}, {L"12abc", 0}};
    for (const auto& t : typed) {
        Stage(L"DPI_edit_", 1)->SetText(t.text);
        EXPECT_EQ(mouse->DpiEditToCode(1), t.code) << t.text;
    }
    // A stage index outside the five gives 0 too.
    EXPECT_EQ(mouse->DpiEditToCode(9), 0);
}

TEST_F(MouseSettings, SystemSettingsStayInTheProfile) {
    PlugCable();
    Connect();
    // Each argument packs two 16-bit values, low half first: 530 | 12 << 16 carries double-click
    // time 530 and mouse speed 12, and 5 | 2 << 16 carries 5 scroll lines and report rate 2.
    mouse->SetSystemStages(530 | 12u << 16, 1 | 1u << 16, 5 | 2u << 16);
    EXPECT_TRUE(firmware->ReceivedPackets().empty());
    EXPECT_EQ(mouse->GetSystemStages(), (std::array<uint32_t, 3>{530 | 12u << 16, 1 | 1u << 16, 5 | 2u << 16}));
    const MouseSystemStages stored = mouse->Profile().GetSystemStages();
    EXPECT_EQ(stored.DoubleClickTime, 530);
    EXPECT_EQ(stored.MouseSpeed, 12);
    EXPECT_EQ(stored.ScorllPage, 1);
    EXPECT_EQ(stored.WheelScorlllinse, 5);
    EXPECT_EQ(stored.ReportRate, 2);
    // These changes reach the page's controls but not the stored profile, so 7 and 9 differ on
    // purpose from the stored 5 and 12 and the refresh below has something to undo.
    mouse->SetScrollSettings(1, 7);
    EXPECT_TRUE(mouse->IsScrollPage());
    EXPECT_EQ(mouse->GetScrollSpeed(), 7);
    static_cast<CSliderUI*>(Find(L"pointer_speed_slider"))->SetValue(9);
    EXPECT_EQ(mouse->GetPointerSpeed(), 9);
    EXPECT_EQ(mouse->GetDoubleClickSpeedMax(), 900);
    EXPECT_TRUE(mouse->IsPointerPrecision()) << "the default profile's pointer precision, shown at connect";
    mouse->RefreshUI();
    EXPECT_TRUE(Option(L"polling_rate_option_", 2)->IsSelected());
    // The page shows what the profile holds, not the controls' lowest values.
    EXPECT_EQ(mouse->GetPointerSpeed(), 12);
    EXPECT_EQ(mouse->GetScrollSpeed(), 5);
    EXPECT_TRUE(mouse->IsScrollPage());
    EXPECT_EQ(mouse->GetDoubleClickSpeed(), 530);
    EXPECT_TRUE(mouse->IsPointerPrecision());
}

}  // namespace
}  // namespace mousetest
