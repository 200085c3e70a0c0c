// End to end on the mouse's System and Cursor tabs: a DPI typed agrees with the slider over the
// whole scale, and the cursor sliders show the profile's values.
#include <string>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/support/ScriptedMsgBox.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

class MouseSettingsEndToEndTest : public e2etest::DevicePageFixture {
protected:
    CZelvaronMouseDevice* ShowMouse()
    {
        WaitUntilConnected();
        auto* shown = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().front());
        EXPECT_NE(shown, nullptr);
        if (shown != nullptr)
            ShowDevice(shown);
        return shown;
    }
    static Json::Value SystemStages(CZelvaronMouseDevice* device)
    {
        return CJsonFile::ReadJson(device->GetProfilePath())["Device"][0]["SystemStages"];
    }
};

// The sensor's codes step by 200 above 48: a number the slider shows there, up to the highest
// code's, is taken as typed; a number between two steps or past the end keeps its rounding.
TEST_F(MouseSettingsEndToEndTest, ATypedDpiIsTheSlidersNumberOverTheWholeScale)
{
    CZelvaronMouseDevice* device = ShowMouse();
    ASSERT_NE(device, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"system_Op_tab", 4));
    auto* edit = Named<CEditUI>(device, L"DPI_edit_1");
    auto* slider = Named<CSliderUI>(device, L"DPI_slider_1");
    auto* other = Named<CEditUI>(device, L"DPI_edit_2");
    ASSERT_TRUE(edit != nullptr && slider != nullptr && other != nullptr);
    ASSERT_EQ(slider->GetMaxValue(), sim::MouseFirmware::kHighestDpiCode);
    struct Typed {
        const char* text;
        const wchar_t* shown;
        int code;
    };
    for (const Typed& typed : {Typed{"20900", L"20900", 128}, Typed{"12900", L"12900", 88}, Typed{"12800", L"12700", 87},
                               Typed{"30000", L"20900", 128}, Typed{"50", L"100", 0}}) {
        ASSERT_NO_FATAL_FAILURE(TypeInto(edit, typed.text));
        // The focus leaving the edit commits it.
        Click(other);
        EXPECT_TRUE(PumpUntil([&] { return edit->GetText() == typed.shown && slider->GetValue() == typed.code; }))
            << typed.text << " shows " << win::WideToUtf8(edit->GetText().GetData()) << " at code " << slider->GetValue();
        EXPECT_TRUE(PumpUntil([&] {
            const Json::Value stages = CJsonFile::ReadJson(device->GetProfilePath())["Device"][0]["DPIStages"]["StageDPIs"];
            return stages[1]["StageDPIX"].asInt() == typed.code;
        })) << typed.text << " is stored";
    }
}

// Pointer speed, wheel lines and double-click time as the profile holds them: the default
// profile's on the first showing, a changed one after a restart, the default's again on a
// profile added.
TEST_F(MouseSettingsEndToEndTest, TheCursorSlidersShowTheProfilesValues)
{
    CZelvaronMouseDevice* device = ShowMouse();
    ASSERT_NE(device, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"cursor_Op_tab", 5));
    const auto values = [&](CZelvaronMouseDevice* of) {
        std::vector<int> shown;
        for (const wchar_t* name : {L"pointer_speed_slider", L"scroll_speed_slider", L"double_click_slider"})
            if (auto* slider = Named<CSliderUI>(of, name))
                shown.push_back(slider->GetValue());
        return shown;
    };
    EXPECT_EQ(values(device), (std::vector<int>{10, 3, 500})) << "the default profile's values";

    // Near the right end of the pointer speed's track (the slider shows its value beside it).
    auto* speed = Named<CSliderUI>(device, L"pointer_speed_slider");
    ASSERT_NE(speed, nullptr);
    const RECT bar = speed->GetBarPos();
    const RECT whole = speed->GetPos();
    Click(speed, (bar.left + 0.9 * (bar.right - bar.left) - whole.left) / (whole.right - whole.left));
    ASSERT_TRUE(PumpUntil([&] { return speed->GetValue() > 15; }));
    const int chosen = speed->GetValue();
    EXPECT_TRUE(PumpUntil([&] { return SystemStages(device)["MouseSpeed"].asInt() == chosen; })) << "the change is saved";

    Restart();
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    pm = window->GetPaintManager();
    device = ShowMouse();
    ASSERT_NE(device, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"cursor_Op_tab", 5));
    EXPECT_EQ(values(device), (std::vector<int>{chosen, 3, 500})) << "after a restart";

    testsupport::ScriptedMsgBox box;
    box.QueueAnswer(1);
    const CDuiString before = device->GetProfileFileName();
    Click(Named<CControlUI>(device->GetProfilePanel(), L"device_add_btn"));
    ASSERT_TRUE(PumpUntil([&] { return device->GetProfileFileName() != before; })) << "the added profile runs";
    EXPECT_TRUE(PumpUntil([&] { return values(device) == std::vector<int>{10, 3, 500}; })) << "the added profile's values";
}

}  // namespace
