// End to end: a macro recorded from keys typed on the display, assigned to a key with real
// clicks and written to the virtual keyboard.
#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ListUI.h"
#include "tests/support/ScriptedMsgBox.h"
// The fixture last: it brings in Xlib.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using MacroEndToEndTest = e2etest::EndToEndFixture;
using e2etest::PumpUntil;

constexpr unsigned kKeycodeA = 38;
constexpr unsigned kKeycodeS = 39;

TEST_F(MacroEndToEndTest, AMacroTypedOnTheDisplayIsAssignedToAKeyAndWrittenToTheKeyboard)
{
    // The question before a macro is added is answered yes.
    testsupport::ScriptedMsgBox box;
    box.QueueAnswer(1);
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !device->GetKeyList().empty(); }));
    CPaintManagerUI* pm = window->GetPaintManager();
    Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"macro_Op_tab"));
    ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == 3; }));

    CMacroControlUI* editor = device->GetMacroPanel();
    auto* names = static_cast<CListUI*>(pm->FindSubControlByName(editor, L"macro_name_list"));
    auto* actions = static_cast<CListUI*>(pm->FindSubControlByName(editor, L"macro_action_list"));
    Click(pm->FindSubControlByName(editor, L"macro_btn_name_add"));
    ASSERT_TRUE(PumpUntil([&] { return names->GetCount() == 1 && names->GetCurSel() == 0; })) << "a click adds a macro";

    Click(pm->FindSubControlByName(editor, L"macro_btn_starredio"));
    ASSERT_TRUE(PumpUntil([&] { return window->IsMacroRecording(); })) << "a click starts the recording";
    // A, then S, typed until the hook has started and taken them.
    ASSERT_TRUE(PumpUntil([&] {
        if (actions->GetCount() == 0) {
            XTestFakeKeyEvent(input, kKeycodeA, True, 0);
            XTestFakeKeyEvent(input, kKeycodeA, False, 0);
            XFlush(input);
        }
        return actions->GetCount() >= 2;
    })) << "the typed key reaches the editor";
    XTestFakeKeyEvent(input, kKeycodeS, True, 0);
    XTestFakeKeyEvent(input, kKeycodeS, False, 0);
    XFlush(input);
    // S's release is the last event typed; its press alone may come while the release is on its way.
    ASSERT_TRUE(PumpUntil([&] {
        const int count = actions->GetCount();
        if (count < 4)
            return false;
        const Json::Value last = macrorow::ParseEvent(actions->GetItemAt(count - 1)->GetUserData());
        return last["Button"] == 0x16 && last["Action"] == "up";
    }));
    const int recorded = actions->GetCount();
    // The click on the stop button ends the recording and is not part of it.
    Click(pm->FindSubControlByName(editor, L"macro_btn_stopredio"));
    ASSERT_TRUE(PumpUntil([&] { return !window->IsMacroRecording(); }));
    EXPECT_EQ(actions->GetCount(), recorded);
    const Json::Value file = CJsonFile::ReadJson(editor->GetMacroFolder() + names->GetItemAt(0)->GetUserData() + L".mac");
    ASSERT_EQ(file["Events"].size(), static_cast<Json::ArrayIndex>(recorded));
    EXPECT_EQ(file["Events"][0]["Button"], Json::Value(0x04));
    EXPECT_EQ(file["Events"][0]["Action"], Json::Value("down"));

    // Key 10 plays the macro.
    constexpr int kKey = 10;
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"key_Op_tab"));
    ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == 2; }));
    Click(device->GetKeyButton(kKey));
    ASSERT_TRUE(PumpUntil([&] { return device->GetSelectedKey() == kKey; }));
    CKeySetControlUI* panel = device->GetKeySetPanel();
    panel->SelectFunctionRow(panel->FindFunctionRow(CKeySetControlUI::kFunctionMacro));
    pm->SendNotify(pm->FindSubControlByName(panel, L"keyset_function_combo"), DUI_MSGTYPE_ITEMSELECT);
    panel->SelectMacroRow(0);
    pm->SendNotify(pm->FindSubControlByName(panel, L"keyset_macro_combo"), DUI_MSGTYPE_ITEMSELECT);
    ASSERT_TRUE(PumpUntil([&] { return device->GetKeyList()[kKey].Current.FunctionType == 0x70; }));
    Click(pm->FindSubControlByName(panel, L"key_butt_prosave"));

    // The macro image holds the recorded steps: A down (type 10 with the down bit, usage 0x04),
    // and S up (type 10, usage 0x16).
    const std::vector<uint8_t> down = {0x8A, 0x04};
    const std::vector<uint8_t> up = {0x0A, 0x16};
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<uint8_t> image = keyboard->Memory(sim::Region::MacroImage, 0, 512);
        return std::search(image.begin(), image.end(), down.begin(), down.end()) != image.end() &&
               std::search(image.begin(), image.end(), up.begin(), up.end()) != image.end();
    })) << "the device holds the macro";
}

}  // namespace
