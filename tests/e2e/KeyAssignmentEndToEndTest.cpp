// Key assignment under a real X server: a key clicked on its page, its function chosen in the
// drop-down lists with the pointer, the assignment written to the virtual device and seen in the
// key's tooltip once the pointer rests on the key; and a key typed on the display captured.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ComboWnd.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

class KeyAssignmentEndToEndTest : public e2etest::DevicePageFixture {
protected:
    // The device's page with its key-assignment tab, and one of its keys clicked.
    void SelectKey(CZelvaronUSBDevice* device, int key)
    {
        ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"key_Op_tab", 2));
        Click(device->GetKeyButton(key));
        ASSERT_TRUE(PumpUntil([&] { return device->GetSelectedKey() == key; })) << "a real click selects the key";
        panel = device->GetKeySetPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(ShownOutsideTheWindow(panel), std::vector<std::string>{}) << "the panel fits the window";
    }
    CControlUI* PanelControl(const wchar_t* name) const { return pm->FindSubControlByName(panel, name); }

    // Opens a combo of the panel with a click and clicks one of its rows in the drop-down.
    void ChooseRow(const wchar_t* name, int row) { ChooseComboRow(dynamic_cast<CComboUI*>(PanelControl(name)), row); }

    template <typename Device, typename Firmware>
    static std::array<uint8_t, 3> TableEntry(const Device& device, const Firmware& firmware, int key)
    {
        const int position = device.GetKeyPositionMap().at(key);
        const std::vector<uint8_t> table = firmware.KeyTable();
        return {table.at(3 * position), table.at(3 * position + 1), table.at(3 * position + 2)};
    }

    CKeySetControlUI* panel = nullptr;
};

// A mouse button gets a media function from the two drop-downs; the write puts it in the mouse's
// key table and the tooltip names it.
TEST_F(KeyAssignmentEndToEndTest, AFunctionChosenWithThePointerIsWrittenAndShownInTheTooltip)
{
    auto* device = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().front());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !device->GetKeyList().empty(); }));
    constexpr int kKey = 2;
    ASSERT_NO_FATAL_FAILURE(SelectKey(device, kKey));
    ASSERT_NO_FATAL_FAILURE(ChooseRow(L"keyset_function_combo", panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia)));
    constexpr int kMedia = 2;
    ASSERT_NO_FATAL_FAILURE(ChooseRow(L"keyset_media_combo", kMedia));
    const KeyAssignCode media = MediaKeyCodeTable[kMedia];
    EXPECT_EQ(device->GetKeyList()[kKey].Current.FunctionType, media.FunctionType);

    Click(PanelControl(L"key_butt_prosave"));
    EXPECT_TRUE(PumpUntil([&] {
        return TableEntry(*device, *mouse, kKey) == std::array<uint8_t, 3>{media.FunctionType, media.Param1, media.Param2};
    })) << "the mouse's key table holds the media key";
    const std::wstring name = CResourceManager::GetInstance()->GetText(KeyTextIdTable[30 + kMedia]).GetData();
    ASSERT_FALSE(name.empty());
    const auto [title, text] = RestOn(device->GetKeyButton(kKey));
    EXPECT_EQ(title, device->GetKeyButton(kKey)->GetUserToolTitle().GetData()) << "the button's name";
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(text, name);
    // Leaving the key hides the tooltip.
    MoveTo(PanelControl(L"key_butt_prosave"));
    EXPECT_TRUE(PumpUntil([&] { return !pm->GetToolTipWindow()->IsShown(); }));
}

// Key capture with a key typed through the X server: "keyboard key" chosen with the pointer, the
// key captured while its edit has the focus, and the write puts it into the virtual keyboard's key
// table and the key's tooltip.
TEST_F(KeyAssignmentEndToEndTest, AKeyTypedOnTheDisplayIsCapturedAndWrittenToTheKeyboard)
{
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !device->GetKeyList().empty(); }));
    constexpr int kKey = 10;
    ASSERT_NO_FATAL_FAILURE(SelectKey(device, kKey));
    ASSERT_NO_FATAL_FAILURE(ChooseRow(L"keyset_function_combo", panel->FindFunctionRow(CKeySetControlUI::kFunctionKeyboard)));

    Click(PanelControl(L"keyset_keyboard_text_edit"));
    // B, X key code 56, typed until the capture has started and taken it.
    ASSERT_TRUE(PumpUntil([&] {
        XTestFakeKeyEvent(input, 56, True, 0);
        XTestFakeKeyEvent(input, 56, False, 0);
        XFlush(input);
        return device->GetKeyList()[kKey].Current.Param2 == 0x05;
    })) << "the typed key reaches the panel";
    EXPECT_EQ(device->GetKeyList()[kKey].Current.FunctionType, 0x20);

    Click(PanelControl(L"key_butt_prosave"));
    EXPECT_TRUE(PumpUntil([&] { return TableEntry(*device, *keyboard, kKey) == std::array<uint8_t, 3>{0x20, 0, 0x05}; }))
        << "the key table on the device holds B";
    const std::wstring name =
        CResourceManager::GetInstance()->GetText(KeyTextIdTable[kDeviceKeyTextIdBase + 9]).GetData();
    const std::wstring tip = RestOn(device->GetKeyButton(kKey)).second;
    EXPECT_TRUE(tip.ends_with(name)) << win::WideToUtf8(tip);
}

}  // namespace
