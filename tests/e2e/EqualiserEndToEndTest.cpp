// The headset's equaliser under a real X server: its bands stand upright, so a band dragged up
// with the pointer is raised to its top and one dragged down lowered to its bottom, and the
// headset's library holds each value; the bands and the microphone the user set are what the
// page, the profile and the headset hold after a restart.
#include <optional>
#include <string>
#include <vector>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/e2e/HeadsetLibrary.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

class EqualiserEndToEndTest : public e2etest::DevicePageFixture {
protected:
    static std::optional<std::wstring> RenderProperty(const wchar_t* name)
    {
        return e2etest::HeadsetProperty(kConfFlowRender, name);
    }
    // The headset's page shown on its sound tab.
    CZelvaronHS6533Device* ShowSound()
    {
        auto* shown = dynamic_cast<CZelvaronHS6533Device*>(window->Headsets().at(0));
        EXPECT_NE(shown, nullptr);
        if (shown == nullptr)
            return nullptr;
        ShowDevice(shown);
        OpenFunctionTab(shown, L"6533_voice_Op_tab", 6);
        return shown;
    }
};

TEST_F(EqualiserEndToEndTest, ABandDraggedUpIsRaisedToItsTopAndDraggedDownLoweredToItsBottom)
{
    CZelvaronUSBDevice* headset = window->Headsets().at(0);
    ASSERT_NO_FATAL_FAILURE(ShowDevice(headset));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(headset, L"6533_voice_Op_tab", 6));
    auto* band = dynamic_cast<CSliderUI*>(pm->FindSubControlByName(headset, L"6533_eq_hz_slider_3"));
    ASSERT_NE(band, nullptr);
    ASSERT_NO_FATAL_FAILURE(MoveTo(band));
    const RECT track = band->GetBarPos();

    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "dragged above the top" : "dragged below the bottom");
        const int value = up ? band->GetMaxValue() : band->GetMinValue();
        ASSERT_NO_FATAL_FAILURE(DragThumbTo(band, up ? track.top - 40 : track.bottom + 40));
        EXPECT_TRUE(PumpUntil([&] { return band->GetValue() == value; })) << "the band shows " << band->GetValue();
        EXPECT_TRUE(PumpUntil([&] { return RenderProperty(L"EQ_Slider4") == std::to_wstring(value); }))
            << "the headset's fourth band";
        const RECT thumb = band->GetThumbRect();
        EXPECT_EQ(up ? thumb.top : thumb.bottom, up ? track.top : track.bottom) << "the thumb whole at that end";
    }
}

// A band raised, the microphone set to 80 % and its monitor switched off, the program started
// again with the headset's library and sound card found anew: the page shows the curve as the
// headset plays it, with no preset chosen, and the microphone as set; the profile holds them.
TEST_F(EqualiserEndToEndTest, TheBandsAndTheMicrophoneSetAreKeptOverARestart)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    CZelvaronHS6533Device* headset = ShowSound();
    ASSERT_NE(headset, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    auto* band = Named<CSliderUI>(headset, L"6533_eq_hz_slider_3");
    auto* mic = Named<CSliderUI>(headset, L"6533_MicIn_slider");
    auto* monitor = Named<COptionUI>(headset, L"6533_MicMoniter_option");
    ASSERT_TRUE(band != nullptr && mic != nullptr && monitor != nullptr);
    ASSERT_NO_FATAL_FAILURE(MoveTo(band));
    ASSERT_NO_FATAL_FAILURE(DragThumbTo(band, band->GetBarPos().top - 40));
    const int top = band->GetMaxValue();
    ASSERT_TRUE(PumpUntil([&] { return band->GetValue() == top && RenderProperty(L"EQ_Slider4") == std::to_wstring(top); }));
    // 80 % along the microphone's track.
    const RECT bar = mic->GetBarPos();
    const RECT whole = mic->GetPos();
    Click(mic, (bar.left + 0.8 * (bar.right - bar.left) - whole.left) / (whole.right - whole.left));
    ASSERT_TRUE(PumpUntil([&] { return mic->GetValue() >= 75 && mic->GetValue() <= 85; })) << mic->GetValue();
    const int level = mic->GetValue();
    if (!monitor->IsSelected())
        Click(monitor);
    ASSERT_TRUE(PumpUntil([&] { return monitor->IsSelected(); }));
    Click(monitor);
    ASSERT_TRUE(PumpUntil([&] { return !monitor->IsSelected() && headset->GetMicMonitorMute() == 1; }))
        << "the monitor switched off";

    std::vector<int> bands(10, 0);
    bands[3] = top;
    const auto profileHoldsIt = [&](const CDuiString& path) {
        const Json::Value device = CJsonFile::ReadJson(path)["Device"][0];
        const Json::Value stages = device["SystemSetStages"];
        const int row = static_cast<int>(device["CustomEQNameInfo"].size());
        for (int b = 0; b < 10; ++b)
            if (device["CustomEQHzValueInfo"][row][b]["value"].asInt() != bands[static_cast<std::size_t>(b)])
                return false;
        return stages["EqType"].asInt() == 13 && stages["CustomEqSeletIndex"].asInt() == -1 &&
               stages["MicInValue"].asInt() == level && stages["MicInSelect"].asInt() == 1 &&
               stages["MicMoniterSelect"].asInt() == 0;
    };
    ASSERT_TRUE(PumpUntil([&] { return profileHoldsIt(headset->GetProfilePath()); })) << "the profile holds what was set";

    Restart();
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    pm = window->GetPaintManager();
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    headset = ShowSound();
    ASSERT_NE(headset, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(headset->GetEqBandValues(), bands);
    for (int b = 0; b < 10; ++b) {
        CDuiString name;
        name.Format(L"6533_eq_hz_slider_%d", b);
        auto* shown = Named<CSliderUI>(headset, name.GetData());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetValue(), bands[static_cast<std::size_t>(b)]) << "band " << b << " on the page";
        EXPECT_EQ(RenderProperty((L"EQ_Slider" + std::to_wstring(b + 1)).c_str()),
                  std::to_wstring(bands[static_cast<std::size_t>(b)]))
            << "band " << b << " in the headset";
    }
    for (int preset = 1; preset <= 12; ++preset) {
        CDuiString name;
        name.Format(L"6533_eq_option_%d", preset);
        auto* option = Named<COptionUI>(headset, name.GetData());
        ASSERT_NE(option, nullptr);
        EXPECT_FALSE(option->IsSelected()) << "preset " << preset << " is not what the headset plays";
    }
    EXPECT_EQ(Named<CComboUI>(headset, L"custom_eq_name_combo")->GetCurSel(), -1) << "no custom equaliser chosen";
    EXPECT_EQ(Named<CSliderUI>(headset, L"6533_MicIn_slider")->GetValue(), level) << "the microphone's level";
    EXPECT_TRUE(Named<COptionUI>(headset, L"6533_MicIn_option")->IsSelected()) << "the microphone on";
    EXPECT_FALSE(Named<COptionUI>(headset, L"6533_MicMoniter_option")->IsSelected()) << "the monitor off";
    // What the headset's card answered at the connection.
    EXPECT_EQ(e2etest::HeadsetProperty(kConfFlowCapture, L"AAMuteControl"), L"1") << "the card keeps the monitor off";
    EXPECT_EQ(headset->GetMicMonitorMute(), 1);
    EXPECT_EQ(headset->GetAudioSettings().MicInValue, level) << "the card keeps the microphone's level";
    EXPECT_TRUE(profileHoldsIt(headset->GetProfilePath())) << "a start writes nothing over it";
}

}  // namespace
