// The headset page's audio controls driven through the main window's routing, against the
// scripted configuration library, and the profile they leave.
#include <memory>
#include <string>
#include <vector>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/cmedia/FakeConfLibrary.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/devices/headset/HeadsetLibrary.h"
#include "tests/shell/PageFixture.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

// The values by band from 0 to 9. Band n goes out as property EQ_Slider(n + 1), so the first
// value, 7, belongs to EQ_Slider1.
const std::vector<int> kPreset2 = {7, 11, 6, -3, -11, -1, 6, 13, 6, 13};

// Each test works the headset page's controls through the window's notifications and then compares
// two results: the property writes recorded by the fake library and the profile read back from
// disk. The fake has to be installed before the window opens and has to outlive it, which SetUp
// and TearDown arrange.
class HeadsetForwarders : public shelltest::PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        auto fake = headsetpadtest::HeadsetLibrary();
        // The starting state is set before the library is installed, so whatever reads it while
        // the window opens finds these values: microphone on at 53 %, monitor muted at 25 %, voice
        // changer off.
        fake->SetProperty(L"MuteControl", L"0");
        fake->SetProperty(L"VolumeScalarControl", L"0.530000");
        fake->SetProperty(L"GetAAMaxVol", L"100");
        fake->SetProperty(L"AAMuteControl", L"1");
        fake->SetProperty(L"AAVolumeScalarControl", L"0.250000");
        fake->SetProperty(L"Enable_MAGICVOICE", L"0");
        fake->SetProperty(L"MagicVoice_Selection", L"0");
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It
        // is usable until TearDown takes the library out again.
        library = fake.get();
        cmedia::InstallConfLibrary(std::move(fake));
        OpenWithDevices();
        headset = dynamic_cast<CZelvaronHS6533Device*>(ShownDevice(window->Headsets()));
        ASSERT_NE(headset, nullptr);
        page = headset;
        MakeCurrent(headset);
        voice = Page<CVoice6533ControlUI>(L"Voice6533ControlItem");
        ASSERT_NE(voice, nullptr);
        // Opening the window and the page may have called the library. Those calls are dropped so
        // that a test counts just its own.
        library->ClearCalls();
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while the library is still installed, so that
        // closing the window does not run without it.
        PageFixture::TearDown();
        cmedia::InstallConfLibrary(nullptr);
    }

    // Filters the recorded writes by property name and keeps their order, so the size of the
    // result tells how often the property was sent.
    std::vector<cmedia::FakeConfLibrary::Call> WritesOf(const std::wstring& name) const
    {
        std::vector<cmedia::FakeConfLibrary::Call> found;
        for (const auto& call : library->Writes())
            if (call.name == name)
                found.push_back(call);
        return found;
    }
    // Reads the file again on each call, so a value kept from an earlier call is a snapshot that
    // later saves do not change.
    Json::Value Saved() const { return CJsonFile::ReadJson(headset->GetProfilePath())["Device"][0]; }
    Json::Value SavedStages() const { return Saved()["SystemSetStages"]; }
    std::vector<std::string> SavedNames() const
    {
        std::vector<std::string> names;
        // The value needs a name of its own: looping directly over a member of the temporary from
        // Saved() would leave the loop with a reference into a destroyed object.
        const Json::Value saved = Saved();
        for (const Json::Value& entry : saved["CustomEQNameInfo"])
            names.push_back(entry["Name"].asString());
        return names;
    }
    // The row is the position in the saved list of custom equalisers, in the same order as
    // SavedNames.
    std::vector<int> SavedCustomBands(int row) const
    {
        std::vector<int> values;
        const Json::Value saved = Saved();
        for (const Json::Value& band : saved["CustomEQHzValueInfo"][row])
            values.push_back(band["value"].asInt());
        return values;
    }
    void MoveSlider(const wchar_t* name, int value)
    {
        auto* slider = Page<CSliderUI>(name);
        // The test moves the slider and then sends the notification itself, because the window's
        // routing acts on the notification.
        slider->SetValue(value);
        NotifyFrom(L"valuechanged", slider);
    }
    // Types a name and presses save with the sliders at the values given.
    void SaveAs(const std::wstring& name, const std::vector<int>& values)
    {
        for (std::size_t band = 0; band < values.size(); ++band)
            voice->SetEqBandValue(static_cast<int>(band), values[band]);
        voice->SetCustomEqNameText(name.c_str());
        Click(L"hs_EQ_btn_save");
    }
    void RemoveEveryCustomEq()
    {
        // Row 0 is deleted again and again, since the later rows move up. The loop ends because
        // each delete shortens the list.
        while (voice->GetCustomEqCount() > 0) {
            voice->SelectCustomEq(0);
            Click(L"hs_EQ_btn_delete");
        }
    }

    testsupport::ScriptedMsgBox messages;
    cmedia::FakeConfLibrary* library = nullptr;
    CZelvaronHS6533Device* headset = nullptr;
    CVoice6533ControlUI* voice = nullptr;
};

TEST_F(HeadsetForwarders, APresetSendsItsBandsAndABandMoveMakesItCustom)
{
    Choose(L"6533_eq_option_2");
    for (int band = 0; band < 10; ++band) {
        const auto writes = WritesOf(L"EQ_Slider" + std::to_wstring(band + 1));
        // Exactly one write for each band: a second one would mean that the preset had been sent
        // twice.
        ASSERT_EQ(writes.size(), 1u) << band;
        EXPECT_EQ(writes[0].intValue, kPreset2[static_cast<std::size_t>(band)]) << band;
    }
    EXPECT_EQ(SavedStages()["EqType"].asInt(), 2);
    library->ClearCalls();
    // The slider's name counts bands from 0 and the property from 1, so slider 3 sends EQ_Slider4.
    // The other nine bands are not sent again.
    MoveSlider(L"6533_eq_hz_slider_3", 9);
    ASSERT_EQ(library->Writes().size(), 1u);
    EXPECT_EQ(library->Writes()[0].name, L"EQ_Slider4");
    EXPECT_EQ(library->Writes()[0].intValue, 9);
    // Type 13 is the custom equaliser. Moving a single band leaves preset 2, both in the settings
    // and in the selected option.
    EXPECT_EQ(headset->GetAudioSettings().EqType, 13);
    EXPECT_TRUE(Page<COptionUI>(L"6533_eq_option_13")->IsSelected());
}

TEST_F(HeadsetForwarders, CustomEqualisersAreSavedChosenAndDeleted)
{
    RemoveEveryCustomEq();
    SaveAs(L"Film", {5, 4, 3, 2, 1, 0, -1, -2, -3, -4});
    SaveAs(L"Bass", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"Film", "Bass"}));
    EXPECT_EQ(SavedCustomBands(1), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // The equaliser saved last becomes the chosen one, and row 1 is Bass.
    EXPECT_EQ(SavedStages()["CustomEqSeletIndex"].asInt(), 1);

    // Choosing the first row sends its bands.
    voice->SelectCustomEq(0);
    // Cleared after the row is set, so the writes counted below come from the notification.
    library->ClearCalls();
    NotifyFrom(L"itemselect", Page(L"custom_eq_name_combo"));
    ASSERT_EQ(WritesOf(L"EQ_Slider10").size(), 1u);
    // Row 0 is Film: its last band, -4, goes to EQ_Slider10 and its first, 5, shows on the page.
    EXPECT_EQ(WritesOf(L"EQ_Slider10")[0].intValue, -4);
    EXPECT_EQ(voice->GetEqBandValue(0), 5);

    voice->SelectCustomEq(0);
    Click(L"hs_EQ_btn_delete");
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"Bass"}));
    // Bass moves up to row 0 with its own bands, so names and band values must be removed at the
    // same position.
    EXPECT_EQ(SavedCustomBands(0), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(HeadsetForwarders, EveryRefusedNameIsToldTheTwentyFirstAsWell)
{
    RemoveEveryCustomEq();
    SaveAs(L"Bass", std::vector<int>(10, 1));
    // Differs from Bass in case alone and counts as the same name, so it is refused.
    SaveAs(L"bASS", std::vector<int>(10, 2));
    ASSERT_EQ(messages.Calls().size(), 1u) << "a name in use";
    // The count makes each name new: with Bass present the first is "eq 1" and the last "eq 19",
    // which fills the list to 20 without a refusal.
    while (voice->GetCustomEqCount() < 20)
        SaveAs(L"eq " + std::to_wstring(voice->GetCustomEqCount()), std::vector<int>(10, 3));
    ASSERT_EQ(messages.Calls().size(), 1u);
    // Taken with the list full, to show that the refused save alters nothing in the profile.
    const Json::Value full = Saved();
    SaveAs(L"one more", std::vector<int>(10, 4));
    EXPECT_EQ(Saved(), full);
    EXPECT_EQ(voice->GetCustomEqCount(), 20);
    ASSERT_EQ(messages.Calls().size(), 2u) << "twenty exist";
    for (const testsupport::ScriptedMsgBox::Call& call : messages.Calls()) {
        // Both refusals use the same text, passed as an id for the box to look up.
        EXPECT_EQ(call.text, L"message_text_5");
        EXPECT_EQ(call.textIsId, 1);
        EXPECT_EQ(call.buttons, MSGBOX_NOTICE);
        EXPECT_EQ(call.owner, window->GetHWND());
        EXPECT_EQ(call.dpi, window->GetDpi());
        EXPECT_FALSE(call.hasTitle);
    }
}

TEST_F(HeadsetForwarders, VolumesAndMutesReachTheLibraryAndTheProfile)
{
    MoveSlider(L"6533_MicIn_slider", 40);
    MoveSlider(L"6533_MicMoniter_slider", 70);
    ASSERT_EQ(WritesOf(L"VolumeScalarControl").size(), 1u);
    // The slider counts in percent and the library in fractions: 40 is sent as 0.4, while the
    // profile keeps the 40.
    EXPECT_FLOAT_EQ(WritesOf(L"VolumeScalarControl")[0].floatValue, 0.4f);
    ASSERT_EQ(WritesOf(L"AAVolumeScalarControl").size(), 1u);
    EXPECT_FLOAT_EQ(WritesOf(L"AAVolumeScalarControl")[0].floatValue, 0.7f);
    EXPECT_EQ(SavedStages()["MicInValue"].asInt(), 40);
    EXPECT_EQ(SavedStages()["MicMoniterValue"].asInt(), 70);

    // The microphone starts unmuted, the monitor muted: each toggle flips its own channel.
    Choose(L"6533_MicIn_option", false);
    Choose(L"6533_MicMoniter_option", true);
    ASSERT_EQ(WritesOf(L"MuteControl").size(), 1u);
    // The option means "on" and the property means "muted", so the two are opposite: clearing the
    // option sends 1 and saves 0, and selecting the monitor's option sends 0 and saves 1.
    EXPECT_EQ(WritesOf(L"MuteControl")[0].intValue, 1);
    ASSERT_EQ(WritesOf(L"AAMuteControl").size(), 1u);
    EXPECT_EQ(WritesOf(L"AAMuteControl")[0].intValue, 0);
    EXPECT_EQ(SavedStages()["MicInSelect"].asInt(), 0);
    EXPECT_EQ(SavedStages()["MicMoniterSelect"].asInt(), 1);
}

TEST_F(HeadsetForwarders, TheVoiceChangerIsTurnedOnAndChosen)
{
    Choose(L"magic_enable_option");
    Choose(L"magic_option_3");
    const auto writes = library->Writes();
    // Turning the voice changer on takes two writes, the second to Enable_MICECHO, and choosing a
    // voice takes one more.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].name, L"Enable_MAGICVOICE");
    EXPECT_EQ(writes[0].intValue, 1);
    EXPECT_EQ(writes[1].name, L"Enable_MICECHO");
    EXPECT_EQ(writes[2].name, L"MagicVoice_Selection");
    // The library counts voices from 0 and the page from 1: option 3 is sent as 2 and saved as 3.
    EXPECT_EQ(writes[2].intValue, 2);
    EXPECT_EQ(SavedStages()["MagicEnable"].asInt(), 1);
    EXPECT_EQ(SavedStages()["MagicType"].asInt(), 3);
}

TEST_F(HeadsetForwarders, TheHeadsetControlsDoNothingOnAnotherPage)
{
    const Json::Value before = Saved();
    // The controls of the headset page still exist while the mouse is current, so their
    // notifications arrive and have to be ignored for each control.
    MakeCurrent(ShownDevice(window->Mice()));
    voice->SetCustomEqNameText(L"Bass");
    Click(L"hs_EQ_btn_save");
    Click(L"hs_EQ_btn_delete");
    Choose(L"6533_eq_option_3");
    MoveSlider(L"6533_eq_hz_slider_1", 4);
    MoveSlider(L"6533_MicIn_slider", 10);
    Choose(L"6533_MicIn_option", false);
    Choose(L"magic_enable_option");
    Choose(L"magic_option_2");
    NotifyFrom(L"itemselect", Page(L"custom_eq_name_combo"));
    EXPECT_TRUE(library->Writes().empty());
    EXPECT_TRUE(messages.Calls().empty());
    EXPECT_EQ(Saved(), before);
}

}  // namespace
