/*
 * Drives the headset's audio settings against a fake of the sound library and compares up to three
 * views of each change: the writes the library recorded, the controls on the panel, and the
 * profile saved as JSON. A test usually moves a control, calls the device method that takes the
 * value from it, and then looks at those views. The fixture tests begin with a built page. The
 * tests that need their own library replace the folders, clock, USB backend and library by hand
 * before building the page, because the page reads the library while it is built.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "panels/MagicControlUI.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/dui/OptionUI.h"
#include "tests/devices/headset/HeadsetPageFixture.h"
#include "tests/support/ScriptedMsgBox.h"

namespace headsetpadtest {
namespace {

// The ten bands of preset 2, which must agree with row 2 of the profile's EQHzValueInfo.
const std::vector<int> kPreset2 = {7, 11, 6, -3, -11, -1, 6, 13, 6, 13};

CVoice6533ControlUI* VoicePanel(testsupport::DevicePage& page) {
    // The cast is unchecked, so the name must belong to a control of this type. A control that is
    // not found stays null, which the fixture asserts against.
    return static_cast<CVoice6533ControlUI*>(page.Manager().FindSubControlByName(page.Device(), L"Voice6533ControlItem"));
}

// Reads one row of either band table, preset or custom, as both keep each band's number under
// "value". A row past the end gives an empty list, so a comparison fails instead of crashing.
std::vector<int> Bands(const Json::Value& rows, int row) {
    std::vector<int> values;
    for (const Json::Value& band : rows[row])
        values.push_back(band["value"].asInt());
    return values;
}

// The names come in row order, so a name's position is also the row of its curve in
// CustomEQHzValueInfo.
std::vector<std::string> Names(const Json::Value& document) {
    std::vector<std::string> names;
    for (const Json::Value& entry : document["CustomEQNameInfo"])
        names.push_back(entry["Name"].asString());
    return names;
}

// Adds the voice panel to the page fixture and starts each test with a loaded profile and an empty
// record of library calls.
class HeadsetAudio : public HeadsetPage {
protected:
    void SetUp() override {
        HeadsetPage::SetUp();
        // As a connection does: the profile loaded and shown.
        device->ReloadProfile();
        device->RefreshUI();
        voice = VoicePanel(*page);
        ASSERT_NE(voice, nullptr);
        // Drops the writes made at start-up, so that a test can compare the whole list with what
        // its own steps caused.
        library->ClearCalls();
    }
    // Moves the panel's sliders; the device method called afterwards takes the values from there.
    void SetSliders(const std::vector<int>& values) {
        for (std::size_t band = 0; band < values.size(); ++band)
            voice->SetEqBandValue(static_cast<int>(band), values[band]);
    }
    // Adds a custom preset named `name` with the sliders at `values`.
    int AddCustom(const std::wstring& name, const std::vector<int>& values) {
        // SaveCustomEq has no arguments: it takes the curve from the sliders and the name from the
        // edit box, so both are filled first. It returns 1 when saved, 0 when the name is taken,
        // and -1 when the list is full or an empty name finds no preset selected.
        SetSliders(values);
        page->Manager().FindSubControlByName(device, L"custom_eq_name_edit")->SetText(name.c_str());
        return device->SaveCustomEq();
    }

    // Looked up in the page and not owned here; valid as long as the page lives.
    CVoice6533ControlUI* voice = nullptr;
};

// Uses the plain page fixture, because the audio one clears the very writes examined here.
TEST_F(HeadsetPage, StartUpWritesDefaultsOnlyForWhatCannotBeRead) {
    const std::vector<std::wstring> expected = {
        L"VirtualSurroundEffectControl", L"Enable_ENC_LFX", L"VolumeControl", L"Enable_EQ_GFX",
        L"EQ_Slider1", L"EQ_Slider2", L"EQ_Slider3", L"EQ_Slider4", L"EQ_Slider5", L"EQ_Slider6", L"EQ_Slider7",
        L"EQ_Slider8", L"EQ_Slider9", L"EQ_Slider10", L"Enable_RFX_GFX", L"RFX_ENVIRONMENT", L"RFX_ROOMSIZE",
        L"AAVolumeControl"};
    // The whole list is compared, so an extra write or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(WrittenNames(), expected);
    EXPECT_EQ(WritesOf(L"VirtualSurroundEffectControl")[0].extra, (std::vector<int>{4, -1, 0}));
    EXPECT_TRUE(WritesOf(L"Enable_ENC_LFX")[0].extra.empty());
    EXPECT_EQ(WritesOf(L"VolumeControl")[0].extra[0], -1);
    EXPECT_EQ(WritesOf(L"AAVolumeControl")[0].extra[0], 0);
    // The devices chosen: the first render device of type 1 in state 1, the capture device.
    EXPECT_EQ(WritesOf(L"Enable_EQ_GFX")[0].device.Word0, 7u);
    EXPECT_EQ(WritesOf(L"VolumeControl")[0].device.Word0, 8u);
    // What was read: 0.53 is 53 percent, not 52.
    const HeadsetSystemSetStages audio = device->GetAudioSettings();
    EXPECT_EQ(audio.MicInSelect, 1);
    EXPECT_EQ(audio.MicInValue, 53);
    // The select flags are the reverse of mute: the monitor has 0 here and its mute state below is
    // 1.
    EXPECT_EQ(audio.MicMoniterSelect, 0);
    EXPECT_EQ(audio.MicMoniterValue, 25);
    EXPECT_EQ(audio.MagicEnable, 1);
    EXPECT_EQ(audio.MagicType, 3);
    EXPECT_EQ(device->GetMicMonitorMute(), 1);
}

// The voice changer is read only when the capture device's features say it has one.
TEST(HeadsetFeatures, VoiceChangerIsReadOnlyWithTheFeatureBit) {
    // These replacements have to be in place before the page exists, since building it already
    // reads the features.
    testsupport::ScopedUserFolders folders;
    win::FakeClock clock;
    clock.SetAutoAdvance(true);
    win::InstallClock(&clock);
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    struct Case {
        const wchar_t* features;
        int magicEnable;
        bool notice;   // "UpdateAPOAvailable failed!"
    };
    // 131072 is bit 17 of the first field. 131071 has every lower bit set and still does not
    // count, while 196608 is bit 17 plus bit 16 and does. Empty fields are skipped before
    // counting: the third text has seven places but six values and is refused, and the last has
    // eight places but seven values and is accepted.
    const Case cases[] = {{L"131072,0,0,0,0,0,0", 1, false},
                          {L"131071,0,0,0,0,0,0", 0, false},
                          {L"131072,,0,0,0,0,0", 0, true},  // six fields: the features stay 0
                          {L"196608,1,,2,3,4,5,6", 1, false}};
    for (const Case& c : cases) {
        // Made before the page, so that a notice raised during the build is recorded.
        testsupport::ScriptedMsgBox box;
        auto fake = HeadsetLibrary(c.features);
        // The library reports the voice changer as on in every case, so a 0 read back can only
        // come from the feature check.
        fake->SetProperty(L"Enable_MAGICVOICE", L"1");
        cmedia::InstallConfLibrary(std::move(fake));
        // Lives for one turn of the loop, so the page is gone before the next library replaces the
        // one it used.
        testsupport::DevicePage page(kTabRowHeadset, kHeadsetRow);
        ASSERT_TRUE(page.IsBuilt());
        EXPECT_EQ(page.DeviceAs<CZelvaronHS6533Device>()->GetAudioSettings().MagicEnable, c.magicEnable)
            << std::wstring(c.features);
        EXPECT_EQ(box.Texts(), c.notice ? std::vector<std::wstring>{L"UpdateAPOAvailable failed!"}
                                        : std::vector<std::wstring>{})
            << std::wstring(c.features);
    }
    // The library and the clock outlast a test unless they are taken out, and the clock is a local
    // object.
    cmedia::InstallConfLibrary(nullptr);
    win::InstallClock(nullptr);
}

// A library that does not start is a plain notice over the main window, and start-up goes on.
TEST(HeadsetLibrary, AFailedStartIsANoticeAndTheDevicesAreStillRead) {
    testsupport::ScopedUserFolders folders;
    win::FakeClock clock;
    clock.SetAutoAdvance(true);
    win::InstallClock(&clock);
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    testsupport::ScriptedMsgBox box;
    auto fake = HeadsetLibrary();
    // Makes the start of the library fail while its properties stay readable.
    fake->SetInitResult(-1);
    fake->SetProperty(L"Enable_MAGICVOICE", L"1");
    cmedia::InstallConfLibrary(std::move(fake));
    {
        // The inner block ends the page's life before the library and the clock are taken away.
        testsupport::DevicePage page(kTabRowHeadset, kHeadsetRow);
        ASSERT_TRUE(page.IsBuilt());
        ASSERT_EQ(box.Calls().size(), 1u);
        const testsupport::ScriptedMsgBox::Call& call = box.Calls()[0];
        EXPECT_EQ(call.text, L"ConfLibInit called failed!");
        // The notice passes its text as it is, not as the id of a string.
        EXPECT_EQ(call.textIsId, 0);
        EXPECT_EQ(call.buttons, MSGBOX_NOTICE);
        EXPECT_FALSE(call.hasTitle);
        EXPECT_EQ(call.owner, page.Device()->GetNotifyWindow());
        // The 1 set in the fake arrives, so the settings were read in spite of the failed start.
        EXPECT_EQ(page.DeviceAs<CZelvaronHS6533Device>()->GetAudioSettings().MagicEnable, 1);
    }
    cmedia::InstallConfLibrary(nullptr);
    win::InstallClock(nullptr);
}

// Volume and mute need a library write to succeed before the state follows, so without a library
// they keep their old values. The preset choice is stored in the profile all the same.
TEST(HeadsetLibrary, WithoutTheLibraryOnlyTheLibraryFreeSettingsChange) {
    testsupport::ScopedUserFolders folders;
    win::FakeClock clock;
    clock.SetAutoAdvance(true);
    win::InstallClock(&clock);
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    cmedia::InstallConfLibrary(nullptr);
    {
        testsupport::DevicePage page(kTabRowHeadset, kHeadsetRow);
        ASSERT_TRUE(page.IsBuilt());
        auto* headset = page.DeviceAs<CZelvaronHS6533Device>();
        headset->ReloadProfile();
        const HeadsetSystemSetStages before = headset->GetAudioSettings();
        CVoice6533ControlUI* voice = VoicePanel(page);
        // Ten more than the stored value, so that a change wrongly taken over would be seen.
        voice->SetMicInValue(before.MicInValue + 10);
        headset->SetMicInVolume();
        headset->ToggleMicInMute();
        EXPECT_EQ(headset->GetAudioSettings().MicInValue, before.MicInValue);
        EXPECT_EQ(headset->GetAudioSettings().MicInSelect, before.MicInSelect);
        EXPECT_EQ(headset->GetMicInMute(), 0);
        headset->SelectEqPreset(4);
        // Read from the file on disk, where the settings sit under the first entry of "Device".
        EXPECT_EQ(CJsonFile::ReadJson(headset->GetProfilePath())["Device"][0]["SystemSetStages"]["EqType"].asInt(), 4);
    }
    win::InstallClock(nullptr);
}

// Choosing a preset sends one write that enables the equaliser and then one for each band, in band
// order.
TEST_F(HeadsetAudio, PresetWritesItsTenBandsAndTheProfile) {
    device->SelectEqPreset(2);
    const auto writes = library->Writes();
    // Asserted, not just expected, because the lines below index the list.
    ASSERT_EQ(writes.size(), 11u);
    EXPECT_EQ(writes[0].name, L"Enable_EQ_GFX");
    EXPECT_EQ(writes[0].intValue, 1);
    for (int band = 0; band < 10; ++band) {
        // Bands count from 0 and the library's sliders from 1, and write 0 is the enable: band 3
        // is write 4, EQ_Slider4.
        EXPECT_EQ(writes[static_cast<std::size_t>(band + 1)].name, L"EQ_Slider" + std::to_wstring(band + 1));
        EXPECT_EQ(writes[static_cast<std::size_t>(band + 1)].intValue, kPreset2[static_cast<std::size_t>(band)]);
        EXPECT_EQ(voice->GetEqBandValue(band), kPreset2[static_cast<std::size_t>(band)]);
    }
    const Json::Value saved = SavedDocument();
    EXPECT_EQ(saved["SystemSetStages"]["EqType"].asInt(), 2);
    EXPECT_EQ(Bands(saved["EQHzValueInfo"], 2), kPreset2);
    library->ClearCalls();
    // None of these is a choice, so each call must return without touching the library.
    for (int preset : {0, 14, -1})
        device->SelectEqPreset(preset);
    EXPECT_TRUE(library->Writes().empty());
}

// A moved band makes the curve the custom one with no name chosen, and the profile keeps it in
// the row after the named ones; a band moved with a named one chosen changes that one.
TEST_F(HeadsetAudio, MovingABandSwitchesToCustomAndTheProfileKeepsTheCurve) {
    device->SelectEqPreset(2);
    library->ClearCalls();
    // The device reads the slider when SetEqBand runs, so the slider moves first. One band means
    // one write.
    voice->SetEqBandValue(3, 9);
    device->SetEqBand(3);
    ASSERT_EQ(library->Writes().size(), 1u);
    EXPECT_EQ(library->Writes()[0].name, L"EQ_Slider4");
    EXPECT_EQ(library->Writes()[0].intValue, 9);
    EXPECT_EQ(device->GetAudioSettings().EqType, 13);
    EXPECT_EQ(voice->GetCustomEqCurSel(), -1);
    std::vector<int> curve = kPreset2;
    curve[3] = 9;
    Json::Value saved = SavedDocument();
    // The number of names is the index just past the last named row: with two names in rows 0 and
    // 1 the unnamed curve sits in row 2.
    const int unnamed = static_cast<int>(Names(saved).size());
    EXPECT_EQ(saved["SystemSetStages"]["EqType"].asInt(), 13);
    EXPECT_EQ(saved["SystemSetStages"]["CustomEqSeletIndex"].asInt(), -1);
    EXPECT_EQ(Bands(saved["CustomEQHzValueInfo"], unnamed), curve);
    // A microphone change later keeps it so.
    voice->SetMicInValue(40);
    // A volume change saves the whole profile again, and that save must carry the unnamed row
    // along. The reload shows that it did.
    device->SetMicInVolume();
    device->ReloadProfile();
    EXPECT_EQ(device->GetEqBandValues(), curve);
    EXPECT_EQ(device->GetAudioSettings().CustomEqSeletIndex, -1);

    ASSERT_EQ(AddCustom(L"Mine", std::vector<int>(10, 1)), 1);
    // With two names before, the new one is the third and has index 2, the row the unnamed curve
    // held.
    const int mine = static_cast<int>(device->GetCustomEqNames().size()) - 1;
    EXPECT_EQ(mine, unnamed) << "the name saved takes the curve's row";
    // The named preset is selected now, so its own row changes in place; the other nine bands keep
    // their 1.
    voice->SetEqBandValue(0, -5);
    device->SetEqBand(0);
    saved = SavedDocument();
    EXPECT_EQ(saved["SystemSetStages"]["CustomEqSeletIndex"].asInt(), mine);
    EXPECT_EQ(Bands(saved["CustomEQHzValueInfo"], mine), (std::vector<int>{-5, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// On every connection the bands are those the library holds: the preset chosen where they still
// are it, else the first preset or named curve they are, else the custom one with none chosen.
TEST_F(HeadsetAudio, TheBandsAreReadBackFromTheLibraryOnConnecting) {
    // Film's bands are one of the curves the library will hold below, and its row is the last one.
    ASSERT_EQ(AddCustom(L"Film", {5, 4, 3, 2, 1, 0, -1, -2, -3, -4}), 1);
    const int film = static_cast<int>(device->GetCustomEqNames().size()) - 1;
    device->SelectEqPreset(2);
    // A custom value of -2 marks the cases where a preset is expected and the custom selection is
    // not checked.
    const struct {
        const char* what;
        std::vector<int> held;
        int type;
        int custom;
    } cases[] = {
        {"the preset chosen", kPreset2, 2, -2},
        {"another preset", {14, 10, 4, 0, -4, -3, -1, 1, 2, 3}, 7, -2},
        {"a named curve", {5, 4, 3, 2, 1, 0, -1, -2, -3, -4}, 13, film},
        {"none", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 13, -1},
    };
    for (const auto& c : cases) {
        // Each case starts from preset 2, so any other result must come from the bands held by the
        // library and not from the choice before.
        device->SelectEqPreset(2);
        const Json::Value saved = SavedDocument();
        for (int band = 0; band < 10; ++band)
            library->SetProperty(L"EQ_Slider" + std::to_wstring(band + 1),
                                 std::to_wstring(c.held[static_cast<std::size_t>(band)]));
        // Forgets the writes of the preset choice above; what is recorded from here on belongs to
        // the connection.
        library->ClearCalls();
        device->OnDeviceConnected();
        EXPECT_EQ(device->GetEqBandValues(), c.held) << c.what;
        EXPECT_EQ(device->GetAudioSettings().EqType, c.type) << c.what;
        EXPECT_EQ(voice->GetEqType(), c.type) << c.what;
        if (c.custom != -2) {
            EXPECT_EQ(device->GetAudioSettings().CustomEqSeletIndex, c.custom) << c.what;
            EXPECT_EQ(voice->GetCustomEqCurSel(), c.custom) << c.what;
        }
        for (int band = 0; band < 10; ++band)
            EXPECT_EQ(voice->GetEqBandValue(band), c.held[static_cast<std::size_t>(band)]) << c.what << " band " << band;
        EXPECT_TRUE(library->Writes().empty()) << c.what << ": the connection writes nothing";
        // State and panel may now differ from the file: in the named case the type in use is 13
        // while the profile still says 2.
        EXPECT_EQ(SavedDocument(), saved) << c.what << ": nor saves";
    }
}

TEST_F(HeadsetAudio, CustomPresetsAreAddedUpToTwentyWithDistinctNames) {
    ASSERT_EQ(AddCustom(L"Bass", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), 1);
    Json::Value saved = SavedDocument();
    // A new preset goes to the end of the list and becomes the selected one.
    const int row = static_cast<int>(Names(saved).size()) - 1;
    EXPECT_EQ(Names(saved).back(), "Bass");
    EXPECT_EQ(saved["SystemSetStages"]["CustomEqSeletIndex"].asInt(), row);
    EXPECT_EQ(Bands(saved["CustomEQHzValueInfo"], row), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(voice->GetCustomEqCurSel(), row);
    // A name that differs only in letter case is the same name.
    EXPECT_EQ(AddCustom(L"bASS", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
    // A refused name must leave the file as it was, curve and selection included.
    EXPECT_EQ(SavedDocument(), saved);
    // The count is part of the name, so each name is new. The assert also ends the loop when an
    // add fails, as the count would then stop growing.
    while (voice->GetCustomEqCount() < 20)
        ASSERT_EQ(AddCustom(L"eq " + std::to_wstring(voice->GetCustomEqCount()), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 1);
    saved = SavedDocument();
    EXPECT_EQ(Names(saved).size(), 20u);
    // A full list answers -1, which tells it apart from the 0 of a name already taken.
    EXPECT_EQ(AddCustom(L"one more", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), -1);
    EXPECT_EQ(SavedDocument(), saved);
    EXPECT_EQ(voice->GetCustomEqCount(), 20);
}

TEST_F(HeadsetAudio, AnEmptyNameOverwritesTheSelectedPreset) {
    // The count before the add is the row that the new preset will get.
    const int first = static_cast<int>(device->GetCustomEqNames().size());
    ASSERT_EQ(AddCustom(L"Mine", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 1);
    // With no name typed the selected preset keeps its name and row, and just its bands are
    // replaced.
    EXPECT_EQ(AddCustom(L"", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}), 1);
    EXPECT_EQ(Bands(SavedDocument()["CustomEQHzValueInfo"], first), std::vector<int>(10, 2));
    // With nothing selected there is no row to overwrite, so the save is refused.
    voice->SelectCustomEq(-1);
    EXPECT_EQ(AddCustom(L"", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}), -1);
}

TEST_F(HeadsetAudio, DeletingMovesTheLaterPresetsDown) {
    // Empties the panel's list first, so that the refresh fills it from the profile alone.
    voice->RemoveAllCustomEq();
    device->ReloadProfile();
    device->RefreshUI();
    while (voice->GetCustomEqCount() > 0) {
        // Row 0 is deleted each time because the later presets move down into it; the loop ends
        // when none is left.
        voice->SelectCustomEq(0);
        device->DeleteCustomEq();
    }
    ASSERT_EQ(AddCustom(L"a", std::vector<int>(10, 1)), 1);
    ASSERT_EQ(AddCustom(L"b", std::vector<int>(10, 2)), 1);
    ASSERT_EQ(AddCustom(L"c", std::vector<int>(10, 3)), 1);
    device->SelectEqPreset(13);
    // Selects "b" of a, b, c. After the delete "c" has moved from row 2 to row 1 with its bands of
    // 3, the selection goes to row 0, and the sliders show the 1 of "a".
    voice->SelectCustomEq(1);
    library->ClearCalls();
    device->DeleteCustomEq();
    Json::Value saved = SavedDocument();
    EXPECT_EQ(Names(saved), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Bands(saved["CustomEQHzValueInfo"], 1), std::vector<int>(10, 3));
    EXPECT_EQ(saved["SystemSetStages"]["CustomEqSeletIndex"].asInt(), 0);
    EXPECT_EQ(voice->GetEqBandValue(0), 1);
    // Deleting changes the list, the panel and the profile, but sends no bands.
    EXPECT_TRUE(library->Writes().empty());
    // The last one.
    voice->SelectCustomEq(1);
    device->DeleteCustomEq();
    voice->SelectCustomEq(0);
    device->DeleteCustomEq();
    saved = SavedDocument();
    EXPECT_TRUE(Names(saved).empty());
    // With no custom preset left the type falls back to preset 1, and the sliders show that
    // preset's row.
    EXPECT_EQ(saved["SystemSetStages"]["EqType"].asInt(), 1);
    EXPECT_EQ(voice->GetEqBandValue(0), Bands(saved["EQHzValueInfo"], 1)[0]);
}

TEST_F(HeadsetAudio, ChoosingACustomPresetSendsItsBands) {
    ASSERT_EQ(AddCustom(L"Film", {5, 4, 3, 2, 1, 0, -1, -2, -3, -4}), 1);
    // The sliders are set away from Film, so the values sent can only come from the stored preset.
    // ApplyEq also puts the sliders back, as the 5 in the first band shows.
    SetSliders(std::vector<int>(10, 0));
    library->ClearCalls();
    device->ApplyEq();
    const auto writes = library->Writes();
    ASSERT_EQ(writes.size(), 11u);
    EXPECT_EQ(writes[0].name, L"Enable_EQ_GFX");
    EXPECT_EQ(writes[10].name, L"EQ_Slider10");
    EXPECT_EQ(writes[10].intValue, -4);
    EXPECT_EQ(voice->GetEqBandValue(0), 5);
}

// A custom row the profile names outside its custom presets selects nothing and adds no rows.
TEST_F(HeadsetAudio, CustomIndexFromTheProfileIsValidated) {
    // With one name just row 0 is valid: -3 lies below it, 1 is the first row past it and 50000 is
    // far out.
    for (int index : {-3, 1, 50000}) {
        HeadsetSystemSetStages stages = device->GetAudioSettings();
        stages.EqType = 13;
        stages.CustomEqSeletIndex = index;
        device->HeadsetProfile().SetSystemSetStages(stages);
        device->HeadsetProfile().SetCustomEqNames({L"only"});
        // Saved and loaded again, so that the index passes through the check made on loading.
        device->SaveProfile();
        device->ReloadProfile();
        EXPECT_EQ(device->GetAudioSettings().CustomEqSeletIndex, -1) << index;
        EXPECT_EQ(device->GetEqBandValues(), std::vector<int>(10, 0)) << index;
        // The table must not be padded up to the index: 50000 would otherwise leave that many rows
        // in the file.
        EXPECT_LE(SavedDocument()["CustomEQHzValueInfo"].size(), 1u) << index;
        device->RefreshUI();
        EXPECT_EQ(voice->GetCustomEqCurSel(), -1);
    }
}

// The panel holds percents and the library takes a fraction, so 40 goes out as 0.4. The first
// number of the channel block is -1 for the microphone and 0 for the monitor.
TEST_F(HeadsetAudio, VolumesGoWithTheirChannelBlocks) {
    voice->SetMicInValue(40);
    device->SetMicInVolume();
    voice->SetMicMonitorValue(70);
    device->SetMicMonitorVolume();
    const auto writes = library->Writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].name, L"VolumeScalarControl");
    EXPECT_FLOAT_EQ(writes[0].floatValue, 0.4f);
    EXPECT_EQ(writes[0].extra[0], -1);
    EXPECT_EQ(writes[1].name, L"AAVolumeScalarControl");
    EXPECT_FLOAT_EQ(writes[1].floatValue, 0.7f);
    EXPECT_EQ(writes[1].extra[0], 0);
    EXPECT_EQ(SavedDocument()["SystemSetStages"]["MicInValue"].asInt(), 40);
    EXPECT_EQ(SavedDocument()["SystemSetStages"]["MicMoniterValue"].asInt(), 70);
    // A write the library refuses changes nothing.
    library->FailProperty(L"VolumeScalarControl");
    // The panel moves to 90, but the setting follows a successful write only, so it keeps the 40
    // from before.
    voice->SetMicInValue(90);
    device->SetMicInVolume();
    EXPECT_EQ(device->GetAudioSettings().MicInValue, 40);
}

// Mute and select are opposites: muting writes 1, clears the option and saves MicInSelect as 0.
TEST_F(HeadsetAudio, MuteFlipsOnlyWhenTheWriteSucceeds) {
    auto* option = static_cast<COptionUI*>(page->Manager().FindSubControlByName(device, L"6533_MicIn_option"));
    ASSERT_NE(option, nullptr);
    device->ToggleMicInMute();
    ASSERT_EQ(WritesOf(L"MuteControl").size(), 1u);
    EXPECT_EQ(WritesOf(L"MuteControl")[0].intValue, 1);
    EXPECT_TRUE(WritesOf(L"MuteControl")[0].extra.empty());
    EXPECT_EQ(device->GetMicInMute(), 1);
    EXPECT_FALSE(option->IsSelected());
    EXPECT_EQ(SavedDocument()["SystemSetStages"]["MicInSelect"].asInt(), 0);
    // From here the library refuses the write, so the second toggle must leave the microphone
    // muted instead of flipping to a state that the hardware does not have.
    library->FailProperty(L"MuteControl");
    device->ToggleMicInMute();
    EXPECT_EQ(device->GetMicInMute(), 1);
    EXPECT_EQ(device->GetAudioSettings().MicInSelect, 0);
    EXPECT_FALSE(option->IsSelected());
    // The monitor was muted at start-up: its toggle unmutes it.
    device->ToggleMicMonitorMute();
    EXPECT_EQ(WritesOf(L"AAMuteControl")[0].intValue, 0);
    EXPECT_EQ(device->GetAudioSettings().MicMoniterSelect, 1);
}

TEST_F(HeadsetAudio, VoiceChangerSettings) {
    auto* magic = static_cast<CMagicControlUI*>(page->Manager().FindSubControlByName(device, L"MagicControlItem"));
    ASSERT_NE(magic, nullptr);
    magic->SetMagicEnabled(true);
    device->SetMagicVoiceEnabled();
    // Choices count from 1 on the device and from 0 in the library: choice 4 is sent as 3 and
    // saved as 4. Choice 0 is ignored, which is why there are three writes and the saved type
    // stays 4.
    device->SetMagicVoiceSelection(4);
    device->SetMagicVoiceSelection(0);
    const auto writes = library->Writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].name, L"Enable_MAGICVOICE");
    EXPECT_EQ(writes[0].intValue, 1);
    EXPECT_EQ(writes[1].name, L"Enable_MICECHO");
    EXPECT_EQ(writes[1].intValue, 0);
    EXPECT_EQ(writes[2].name, L"MagicVoice_Selection");
    EXPECT_EQ(writes[2].intValue, 3);
    EXPECT_EQ(SavedDocument()["SystemSetStages"]["MagicType"].asInt(), 4);
    EXPECT_EQ(SavedDocument()["SystemSetStages"]["MagicEnable"].asInt(), 1);
}

}  // namespace
}  // namespace headsetpadtest
