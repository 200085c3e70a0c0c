// End to end on the mouse pad's lighting tab: a colour picked while every device follows the
// common light takes the pad out of it, unticking the common light keeps what each device was
// given since, and the preset swatches mark the colour shown.
#include <vector>

#include "profile/JsonFile.h"

#include "panels/LightControlUI.h"
#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/OptionUI.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;

class CommonLightEndToEndTest : public e2etest::DevicePageFixture {
protected:
    // The pad's lighting tab shown with clicks, in the static light that shows one colour.
    void ShowPadLighting()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
        padDevice = window->MousePads().front();
        ASSERT_NO_FATAL_FAILURE(ShowDevice(padDevice));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(padDevice, L"deng_Op_tab", 1));
        constexpr int kStatic = 3;
        if (padDevice->GetLightInfo().SelectItem != kStatic)
            ChooseComboRow(dynamic_cast<CComboUI*>(Named(L"light_combo_modeSelect")), kStatic);
    }
    // Every device then put on the common light.
    void ShowPadOnTheCommonLight()
    {
        ASSERT_NO_FATAL_FAILURE(ShowPadLighting());
        Click(Named(L"deng_same_mode"));
        ASSERT_TRUE(PumpUntil([&] { return AllFollow(); })) << "every device follows the common light";
    }
    CControlUI* Named(const wchar_t* name)
    {
        CControlUI* control = pm->FindSubControlByName(padDevice->GetLightPanel(), name);
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    bool AllFollow() const
    {
        for (const auto* list : {&window->Keyboards(), &window->Mice(), &window->MousePads(), &window->Headsets()})
            for (CZelvaronUSBDevice* device : *list)
                if (device->CommandChannel().GetLightSync() == 0)
                    return false;
        return true;
    }
    bool OthersFollow() const
    {
        for (const auto* list : {&window->Keyboards(), &window->Mice(), &window->Headsets()})
            for (CZelvaronUSBDevice* device : *list)
                if (device->CommandChannel().GetLightSync() == 0)
                    return false;
        return true;
    }
    DWORD PadColour() const
    {
        const LightInfoRecord light = padDevice->GetLightInfo();
        return 0xFF000000u | static_cast<DWORD>(light.Red) << 16 | static_cast<DWORD>(light.Green) << 8 | light.Blue;
    }
    // The pad shows the colour: its page's lights and the record the pad was last sent.
    bool PadShows(DWORD colour) const
    {
        const std::vector<uint8_t> record = pad->LightRecord(0);
        for (int led = 0; led < padDevice->GetLedCount(); ++led) {
            const uint32_t shown = padDevice->GetLedColor(led);
            if ((shown & 0xFF) != ((colour >> 16) & 0xFF) || ((shown >> 8) & 0xFF) != ((colour >> 8) & 0xFF) ||
                ((shown >> 16) & 0xFF) != (colour & 0xFF))
                return false;
        }
        return record.size() > 8 && record[6] == ((colour >> 16) & 0xFF) && record[7] == ((colour >> 8) & 0xFF) &&
               record[8] == (colour & 0xFF);
    }
    // A colour taken in one of the three ways a user picks one, and what the pad then does.
    void ExpectThePadTakes(DWORD colour, const char* how)
    {
        EXPECT_TRUE(PumpUntil([&] { return PadColour() == colour; })) << how << ": the pad's light record";
        EXPECT_TRUE(PumpUntil([&] { return PadShows(colour); })) << how << ": the pad's lights";
        EXPECT_EQ(padDevice->CommandChannel().GetLightSync(), 0) << how << ": the pad leaves the common light";
        EXPECT_TRUE(OthersFollow()) << how << ": the other devices keep the common light";
    }
    CZelvaronUSBDevice* padDevice = nullptr;
};

TEST_F(CommonLightEndToEndTest, APaletteColourTakesThePadOutOfTheCommonLight)
{
    ASSERT_NO_FATAL_FAILURE(ShowPadOnTheCommonLight());
    auto* palette = dynamic_cast<CColorPaletteUI*>(Named(L"deng_Color_Pallet"));
    ASSERT_NE(palette, nullptr);
    // Green, then blue: hue runs across the field.
    Click(palette, 1.0 / 3, 0.05);
    ASSERT_TRUE(PumpUntil([&] { return (palette->GetSelectColor() & 0xFF00) > 0xC000; }));
    Click(palette, 2.0 / 3, 0.05);
    ASSERT_TRUE(PumpUntil([&] { return (palette->GetSelectColor() & 0xFF) > 0xC0; }));
    ExpectThePadTakes(palette->GetSelectColor(), "the palette");
}

TEST_F(CommonLightEndToEndTest, APresetSwatchTakesThePadOutOfTheCommonLight)
{
    ASSERT_NO_FATAL_FAILURE(ShowPadOnTheCommonLight());
    Click(Named(L"color_option_1"));
    ExpectThePadTakes(kGreen, "the green swatch");
}

TEST_F(CommonLightEndToEndTest, ATypedColourTakesThePadOutOfTheCommonLight)
{
    ASSERT_NO_FATAL_FAILURE(ShowPadOnTheCommonLight());
    // Red and green emptied, blue 255: each edit stores its value as the focus leaves it.
    auto* red = dynamic_cast<CEditUI*>(Named(L"deng_edit_R"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(red, ""));
    ASSERT_NO_FATAL_FAILURE(TypeInto(dynamic_cast<CEditUI*>(Named(L"deng_edit_G")), ""));
    ASSERT_NO_FATAL_FAILURE(TypeInto(dynamic_cast<CEditUI*>(Named(L"deng_edit_B")), "255"));
    Click(red);
    ExpectThePadTakes(kBlue, "the typed colour");
}

// The common light ticked on the pad, the keyboard given blue of its own, the tick taken off on the
// pad: nothing is written, every device leaves the common light and keeps its own light, in its
// profile, on its page and in its memory, also after a restart.
TEST_F(CommonLightEndToEndTest, UntickingTheCommonLightKeepsWhatEachDeviceWasGivenSince)
{
    ASSERT_NO_FATAL_FAILURE(ShowPadOnTheCommonLight());
    const LightInfoRecord common = padDevice->GetLightInfo();
    ASSERT_EQ(common.Blue, 0) << "the pad's light is not blue";
    CZelvaronUSBDevice* keyboardDevice = window->Keyboards().front();
    ASSERT_NO_FATAL_FAILURE(ShowDevice(keyboardDevice));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(keyboardDevice, L"deng_Op_tab", 1));
    Click(pm->FindSubControlByName(keyboardDevice->GetLightPanel(), L"color_option_2"));
    const auto blue = [](const LightInfoRecord& light) { return light.Red == 0 && light.Green == 0 && light.Blue == 255; };
    ASSERT_TRUE(PumpUntil([&] { return blue(keyboardDevice->GetLightInfo()); })) << "the keyboard takes blue";
    const std::vector<uint8_t> keyboardRecord = keyboard->ProfileRecord(0);
    const std::vector<uint8_t> padRecord = pad->LightRecord(0);
    const std::vector<uint8_t> headsetRecord = headset->LightRecord(0);
    const CDuiString keyboardProfile = keyboardDevice->GetProfilePath();
    const std::string keyboardFile = CJsonFile::ReadJson(keyboardProfile).toStyledString();

    ASSERT_NO_FATAL_FAILURE(ShowDevice(padDevice));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(padDevice, L"deng_Op_tab", 1));
    auto* tick = dynamic_cast<COptionUI*>(Named(L"deng_same_mode"));
    ASSERT_NE(tick, nullptr);
    ASSERT_TRUE(tick->IsSelected());
    Click(tick);
    ASSERT_TRUE(PumpUntil([&] { return !tick->IsSelected(); })) << "the tick is taken off";
    for (const auto* list : {&window->Keyboards(), &window->Mice(), &window->MousePads(), &window->Headsets()})
        for (CZelvaronUSBDevice* device : *list)
            EXPECT_EQ(device->CommandChannel().GetLightSync(), 0) << win::WideToUtf8(device->GetClass());
    EXPECT_TRUE(blue(keyboardDevice->GetLightInfo())) << "the keyboard keeps its blue";
    auto* keyboardBlue = dynamic_cast<CEditUI*>(pm->FindSubControlByName(keyboardDevice->GetLightPanel(), L"deng_edit_B"));
    ASSERT_NE(keyboardBlue, nullptr);
    EXPECT_EQ(keyboardBlue->GetText(), CDuiString(L"255")) << "the keyboard's page shows its blue";
    EXPECT_EQ(CJsonFile::ReadJson(keyboardProfile).toStyledString(), keyboardFile) << "the keyboard's profile is not written";
    EXPECT_EQ(padDevice->GetLightInfo().Red, common.Red) << "the pad keeps the common light it was given";
    EXPECT_EQ(keyboard->ProfileRecord(0), keyboardRecord);
    EXPECT_EQ(pad->LightRecord(0), padRecord);
    EXPECT_EQ(headset->LightRecord(0), headsetRecord);

    Restart();
    ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
    pm = window->GetPaintManager();
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    const Json::Value light = CJsonFile::ReadJson(window->Keyboards().front()->GetProfilePath())["Device"][0]["LightInfo"];
    EXPECT_EQ(light["Red"].asInt(), 0);
    EXPECT_EQ(light["Blue"].asInt(), 255) << "the keyboard's profile holds its blue after a restart";
    EXPECT_TRUE(blue(window->Keyboards().front()->GetLightInfo()));
    EXPECT_EQ(keyboard->ProfileRecord(0), keyboardRecord) << "the keyboard's memory holds its blue";
    EXPECT_EQ(pad->LightRecord(0), padRecord);
}

// Swatches picked one after the other: the underline stays on the one whose colour is shown.
TEST_F(CommonLightEndToEndTest, OnlyTheSwatchOfTheColourShownIsMarked)
{
    ASSERT_NO_FATAL_FAILURE(ShowPadLighting());
    const auto marked = [&] {
        std::vector<int> selected;
        for (int n = 0; n < 4; ++n) {
            CDuiString name;
            name.Format(L"color_option_%d", n);
            if (auto* option = dynamic_cast<COptionUI*>(Named(name.GetData())); option != nullptr && option->IsSelected())
                selected.push_back(n);
        }
        return selected;
    };
    Click(Named(L"color_option_1"));
    ASSERT_TRUE(PumpUntil([&] { return PadColour() == kGreen; }));
    EXPECT_EQ(marked(), std::vector<int>{1});
    Click(Named(L"color_option_2"));
    ASSERT_TRUE(PumpUntil([&] { return PadColour() == kBlue; }));
    EXPECT_EQ(marked(), std::vector<int>{2}) << "the green swatch is no longer marked";
    auto* palette = dynamic_cast<CColorPaletteUI*>(Named(L"deng_Color_Pallet"));
    ASSERT_NE(palette, nullptr);
    Click(palette, 0.5, 0.5);
    ASSERT_TRUE(PumpUntil([&] { return palette->GetSelectColor() != kBlue && PadColour() == palette->GetSelectColor(); }));
    EXPECT_EQ(marked(), std::vector<int>{}) << "a palette colour no swatch has marks none";
}

}  // namespace
