/*
 * Checks the 6533 voice panel through its own setters and getters, and looks into the controls
 * built from the skin to see that they follow. The fixture loads the skin and the English texts,
 * builds the panel from its XML, attaches it to a paint manager without a window and only then
 * starts counting notices. Several tests end by expecting that count to be 0, because values set
 * by code must not look like user input. Indexes and types out of range are tried beside the good
 * ones. The last test uses a bare panel without any skin, where setters do nothing and getters
 * return their defaults.
 */
#include "panels/Voice6533ControlUI.h"

#include <gtest/gtest.h>

#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/UINotify.h"
#include "tests/support/SourceSkin.h"

namespace {

// Counts notices without looking at them: the tests only ask whether a setter has sent any.
struct Recorder : INotifyUI {
    void Notify(TNotifyUI&) override { ++count; }
    int count = 0;
};

class VoicePanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        // Makes "hs_mic_in_text" a known text id, which the tests of typed names need: without the
        // language file there would be nothing to replace it with.
        CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
        manager.SetInitSize(800, 400);
        panel = static_cast<CVoice6533ControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/Voice6533Control.xml", nullptr, nullptr, &manager, nullptr));
        // Stops before AttachDialog when the skin could not be built; a fatal failure in SetUp
        // also keeps the test body from running.
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
        // Added last, so notices sent while the panel is being built are not counted.
        manager.AddNotifier(&recorder);
    }

    CControlUI* Find(const wchar_t* name) { return manager.FindSubControlByName(panel, name); }
    // The name has to exist in the skin, as the result of Find is used without a check.
    // GetInterface gives the pointer of the very type asked for, which makes the cast valid.
    bool Selected(const wchar_t* name) { return static_cast<COptionUI*>(Find(name)->GetInterface(L"Option"))->IsSelected(); }
    bool Preset(int n) {
        CDuiString name;
        name.Format(L"6533_eq_option_%d", n);
        return Selected(name.GetData());
    }
    void AddNames(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names)
            panel->AddCustomEqName(name);
    }

    CPaintManagerUI manager;
    CVoice6533ControlUI* panel = nullptr;
    Recorder recorder;
};

TEST_F(VoicePanel, BuildsFromItsSkinUnderThePageName) {
    EXPECT_EQ(panel->GetName(), L"Voice6533ControlItem");
    EXPECT_EQ(panel->GetCustomEqCount(), 0);
    EXPECT_EQ(panel->GetCustomEqCurSel(), -1);
    EXPECT_EQ(panel->GetEqType(), 0);
}

// Presets run from 1 to 13; 14, 0 and -2 fall outside, clear the choice and read back as 0. Type
// 14 comes right after 7, so it also shows that an earlier preset is switched off. All thirteen
// options are checked for each row.
TEST_F(VoicePanel, SelectEqTypeShowsOnePresetOrNone) {
    const struct {
        int type;
        int shown;
    } cases[] = {{1, 1}, {13, 13}, {7, 7}, {14, 0}, {0, 0}, {-2, 0}};
    for (const auto& c : cases) {
        panel->SelectEqType(c.type);
        for (int n = 1; n <= 13; ++n)
            EXPECT_EQ(Preset(n), n == c.shown) << c.type << " preset " << n;
        EXPECT_EQ(panel->GetEqType(), c.shown);
    }
    EXPECT_EQ(recorder.count, 0);
}

// Each band gets a value of its own, from -5 for band 0 to 4 for band 9. They are read back in a
// second loop, so a setter that reached the wrong slider would show.
TEST_F(VoicePanel, BandSlidersTakeAndGiveTheirValues) {
    for (int band = 0; band < 10; ++band)
        panel->SetEqBandValue(band, band - 5);
    for (int band = 0; band < 10; ++band)
        EXPECT_EQ(panel->GetEqBandValue(band), band - 5) << band;
    // A band outside 0 to 9 gives -1, which is also a possible gain: band 4 holds -1 here. The
    // result alone does not tell the two apart.
    EXPECT_EQ(panel->GetEqBandValue(10), -1);
    EXPECT_EQ(panel->GetEqBandValue(-1), -1);
    panel->SetEqBandValue(10, 3);
    EXPECT_EQ(recorder.count, 0);
}

TEST_F(VoicePanel, BandReadoutsShowTheSignedGainInDecibels) {
    const struct {
        int value;
        // Zero has no sign, a gain has a plus, and a loss has the minus sign U+2212, not the
        // hyphen of the keyboard, so a plain "-3 dB" would fail.
        const wchar_t* shown;
    } cases[] = {{0, L"0 dB"}, {6, L"+6 dB"}, {-3, L"\u22123 dB"}, {20, L"+20 dB"}, {-20, L"\u221220 dB"}};
    for (int band = 0; band < 10; ++band) {
        CDuiString name;
        name.Format(L"6533_eq_hz_slider_%d", band);
        auto* slider = static_cast<CSliderUI*>(Find(name.GetData())->GetInterface(L"Slider"));
        for (const auto& c : cases) {
            panel->SetEqBandValue(band, c.value);
            EXPECT_EQ(slider->GetValueText().str(), c.shown) << "band " << band;
        }
    }
}

// The two channels are set to opposite ticks and then swapped, so each is seen both on and off,
// and one that followed the other would fail.
TEST_F(VoicePanel, ChannelsShowTheirTickAndVolumeWithoutEvents) {
    panel->SetMicInChecked(true);
    panel->SetMicMonitorChecked(false);
    panel->SetMicInValue(53);
    panel->SetMicMonitorValue(100);
    EXPECT_TRUE(Selected(L"6533_MicIn_option"));
    // The skin spells this name "Moniter"; a lookup has to use that spelling.
    EXPECT_FALSE(Selected(L"6533_MicMoniter_option"));
    EXPECT_EQ(panel->GetMicInValue(), 53);
    EXPECT_EQ(panel->GetMicMonitorValue(), 100);
    panel->SetMicInChecked(false);
    panel->SetMicMonitorChecked(true);
    EXPECT_FALSE(Selected(L"6533_MicIn_option"));
    EXPECT_TRUE(Selected(L"6533_MicMoniter_option"));
    EXPECT_EQ(recorder.count, 0);
}

TEST_F(VoicePanel, EnableCustomEqSwitchesTheCustomArea) {
    panel->EnableCustomEq(true);
    EXPECT_TRUE(Find(L"custom_eq_option_layout")->IsEnabled());
    panel->EnableCustomEq(false);
    EXPECT_FALSE(Find(L"custom_eq_option_layout")->IsEnabled());
}

TEST_F(VoicePanel, CustomNamesAreRowsShownAsTyped) {
    // An id of the language file stays as typed.
    AddNames({L"Bass", L"hs_mic_in_text"});
    EXPECT_EQ(panel->GetCustomEqCount(), 2);
    EXPECT_EQ(panel->GetCustomEqNameAt(1), L"hs_mic_in_text");
    auto* combo = static_cast<CComboUI*>(Find(L"custom_eq_name_combo")->GetInterface(L"Combo"));
    // The name is kept in the row's user data, apart from what the row displays.
    EXPECT_EQ(combo->GetItemAt(0)->GetUserData(), L"Bass");
    EXPECT_EQ(combo->GetItemAt(0)->GetFixedHeight(), 30);
    // Rows 0 and 1 exist, so 2 and -1 are just past each end and give an empty name.
    EXPECT_EQ(panel->GetCustomEqNameAt(2), L"");
    EXPECT_EQ(panel->GetCustomEqNameAt(-1), L"");
    // Adding rows selects none of them.
    EXPECT_EQ(panel->GetCustomEqCurSel(), -1);
}

TEST_F(VoicePanel, NameEditShowsItsTextAsTyped) {
    for (const wchar_t* text : {L"Bass boost", L"hs_mic_in_text", L""}) {
        panel->SetCustomEqNameText(text);
        EXPECT_EQ(Find(L"custom_eq_name_edit")->GetText(), text);
        EXPECT_EQ(panel->GetCustomEqNameText(), text);
    }
    EXPECT_EQ(recorder.count, 0);
}

// Text is typed before each choice, so the emptying is seen each time. Row -1 takes the selection
// away and must clear the edit just as a real row does.
TEST_F(VoicePanel, SelectCustomEqEmptiesTheNameEditEvenForNoRow) {
    AddNames({L"A", L"B", L"C"});
    for (int row : {1, -1, 2}) {
        panel->SetCustomEqNameText(L"typed");
        EXPECT_EQ(panel->GetCustomEqNameText(), L"typed");
        panel->SelectCustomEq(row);
        EXPECT_EQ(panel->GetCustomEqCurSel(), row);
        EXPECT_EQ(panel->GetCustomEqNameText(), L"");
    }
    EXPECT_EQ(recorder.count, 0);
}

TEST_F(VoicePanel, RemovingRowsKeepsTheOthersInOrder) {
    AddNames({L"A", L"B", L"C", L"D"});
    // Later rows move up at once: without B the rows are A, C, D, so index 2 now removes D.
    // Indexes 7 and -1 match no row and change nothing.
    panel->RemoveCustomEqAt(1);
    panel->RemoveCustomEqAt(2);
    panel->RemoveCustomEqAt(7);
    panel->RemoveCustomEqAt(-1);
    ASSERT_EQ(panel->GetCustomEqCount(), 2);
    EXPECT_EQ(panel->GetCustomEqNameAt(0), L"A");
    EXPECT_EQ(panel->GetCustomEqNameAt(1), L"C");
    panel->RemoveAllCustomEq();
    EXPECT_EQ(panel->GetCustomEqCount(), 0);
}

// A panel made by its constructor alone has no combo, edit or sliders to find. The values set
// first are lost without a crash: the added name does not count, and the volume of 5 reads back as
// -1.
TEST(VoicePanelDetached, MissingControlsGiveTheDefaults) {
    CVoice6533ControlUI panel;
    panel.SetDeviceType(7);
    panel.AddCustomEqName(L"A");
    panel.SelectCustomEq(0);
    panel.SetCustomEqNameText(L"B");
    panel.SetMicInValue(5);
    panel.EnableCustomEq(true);
    EXPECT_EQ(panel.GetEqBandValue(0), -1);
    EXPECT_EQ(panel.GetMicInValue(), -1);
    EXPECT_EQ(panel.GetMicMonitorValue(), -1);
    EXPECT_EQ(panel.GetCustomEqCurSel(), -1);
    EXPECT_EQ(panel.GetCustomEqCount(), 0);
    EXPECT_EQ(panel.GetCustomEqNameAt(0), L"");
    EXPECT_EQ(panel.GetCustomEqNameText(), L"");
}

}  // namespace
