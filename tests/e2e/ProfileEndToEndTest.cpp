// End to end on the mouse: a profile added (and so run), the first picked again from the
// drop-down with the real pointer, a DPI stage set on its slider, and all found again after the
// program has been restarted.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ComboWnd.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/support/ScriptedMsgBox.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;

class ProfileEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // Waits until the program has started; the mouse.
    CZelvaronMouseDevice* WaitForMouse()
    {
        WaitUntilStarted();
        if (HasFatalFailure())
            return nullptr;
        for (CDeviceOptionUI* option : ShownOptions())
            if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(option->GetDevice()))
                return mouse;
        return nullptr;
    }
    CControlUI* Control(CControlUI* parent, const wchar_t* name)
    {
        CControlUI* control = window->GetPaintManager()->FindSubControlByName(parent, name);
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    static int StageCode(CZelvaronMouseDevice* mouse, int stage)
    {
        const Json::Value profile = CJsonFile::ReadJson(mouse->GetProfilePath());
        return profile["Device"][0]["DPIStages"]["StageDPIs"][stage]["StageDPIX"].asInt();
    }
};

TEST_F(ProfileEndToEndTest, AnAddedProfileAndADpiStageOfTheOnePickedAgainAreThereAfterARestart)
{
    CZelvaronMouseDevice* mouseDevice = WaitForMouse();
    ASSERT_NE(mouseDevice, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !mouseDevice->GetProfilePath().IsEmpty(); }));
    Click(Control(mouseDevice->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == mouseDevice; }));
    CDeviceProfileUI* bar = mouseDevice->GetProfilePanel();
    ASSERT_NE(bar, nullptr);
    auto* combo = static_cast<CComboUI*>(Control(bar, L"device_profile_combo"));

    const CDuiString first = mouseDevice->GetProfileFileName();
    {
        // The question before the add is answered yes; the click on the button is the user's.
        testsupport::ScriptedMsgBox box;
        box.QueueAnswer(1);
        Click(Control(bar, L"device_add_btn"));
        ASSERT_TRUE(PumpUntil([&] { return combo->GetCount() == 2; })) << "a real click adds a profile";
        EXPECT_EQ(box.Texts(), std::vector<std::wstring>{L"message_text_27"});
    }
    EXPECT_EQ(combo->GetCurSel(), 1) << "the combo shows the added profile";
    const CDuiString added = mouseDevice->GetProfileFileName();
    EXPECT_NE(added, first) << "the mouse runs the added profile";
    // The combo drops its rows down; a click on the first takes it again.
    Click(combo);
    ASSERT_TRUE(PumpUntil([&] {
        return combo->GetDropDownWindow() != nullptr && ::IsWindowVisible(combo->GetDropDownWindow()->GetHWND());
    })) << "the profile combo drops down";
    CPaintManagerUI& rows = combo->GetDropDownWindow()->GetPaintManager();
    CControlUI* row = nullptr;
    for (CControlUI* candidate : rows.FindSubControlsByClass(rows.GetRoot(), L"ButtonUI"))
        if (static_cast<int>(candidate->GetTag()) == 0)
            row = candidate;
    ASSERT_NE(row, nullptr);
    Click(row);
    ASSERT_TRUE(PumpUntil([&] { return combo->GetCurSel() == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return mouseDevice->GetProfileFileName() == first; })) << "the switch comes 400 ms later";
    EXPECT_EQ(first, bar->GetSelectedProfileUUID());

    // The DPI stages are on the system tab; a click on stage 1's slider sets it there.
    Click(Control(bar, L"system_Op_tab"));
    ASSERT_TRUE(PumpUntil([&] { return mouseDevice->GetFunctionPanel() == 4; }));
    auto* slider = static_cast<CSliderUI*>(Control(mouseDevice, L"DPI_slider_1"));
    const int before = StageCode(mouseDevice, 1);
    Click(slider);
    ASSERT_TRUE(PumpUntil([&] { return StageCode(mouseDevice, 1) != before; })) << "the stage is stored";
    const int code = StageCode(mouseDevice, 1);
    EXPECT_EQ(code, slider->GetValue());
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<uint8_t> record = mouse->ProfileRecord(0);
        return (record[14 + 9 + 2] | record[14 + 9 + 3] << 8) == code;
    })) << "the mouse holds the stage";

    Restart();
    CZelvaronMouseDevice* again = WaitForMouse();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return again->GetProfileFileName() == first; })) << "the profile last picked is chosen at start";
    auto* comboAgain = static_cast<CComboUI*>(Control(again->GetProfilePanel(), L"device_profile_combo"));
    EXPECT_EQ(comboAgain->GetCount(), 2);
    EXPECT_EQ(comboAgain->GetCurSel(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !again->GetProfilePath().IsEmpty(); }));
    EXPECT_EQ(StageCode(again, 1), code);
    EXPECT_TRUE(PumpUntil([&] { return static_cast<CSliderUI*>(Control(again, L"DPI_slider_1"))->GetValue() == code; }))
        << "the page shows the stage";
}

}  // namespace
