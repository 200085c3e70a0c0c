// The program's end-to-end scenarios of the selector, the function tabs, game events and key capture.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;

class ProgramEndToEndTest : public e2etest::EndToEndFixture {};

TEST_F(ProgramEndToEndTest, TheSelectorAndTheFunctionTabsShowEachDevicesPages)
{
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<CDeviceOptionUI*> shown = ShownOptions();
        return ::IsWindowVisible(window->GetHWND()) && shown.size() == 4 &&
               std::all_of(shown.begin(), shown.end(), Attached);
    })) << "every device attached and the window shown";
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<sim::DeviceFirmware*> all = Firmwares();
        return std::none_of(all.begin(), all.end(), [](sim::DeviceFirmware* f) {
            return f->ReceivedPackets().empty() && f->ControlReports().empty();
        });
    })) << "each device is connected with its commands: " << keyboard->ReceivedPackets().size() << " "
        << mouse->ReceivedPackets().size() << " " << pad->ReceivedPackets().size() << " " << headset->ReceivedPackets().size();

    auto* pages = dynamic_cast<CTabLayoutUI*>(window->FindControl(L"device_switch"));
    ASSERT_NE(pages, nullptr);
    for (CDeviceOptionUI* option : ShownOptions()) {
        CZelvaronUSBDevice* device = option->GetDevice();
        SCOPED_TRACE(device->GetClass() ? win::WideToUtf8(device->GetClass()) : std::string("?"));
        CControlUI* select = window->GetPaintManager()->FindSubControlByName(option, L"device_select");
        ASSERT_NE(select, nullptr);
        Click(select);
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
        EXPECT_EQ(pages->GetCurSel(), option->GetTabIndex()) << "the device's page is shown";
        // Each visible function tab of the page shows its panel, inside the window.
        CDeviceProfileUI* bar = device->GetProfilePanel();
        ASSERT_NE(bar, nullptr);
        struct Tab {
            const wchar_t* name;
            int panel;
            const wchar_t* shows;  // a control of the panel the tab brings up, where one is named
        };
        for (const Tab& tab : {Tab{L"key_Op_tab", 2, nullptr}, Tab{L"macro_Op_tab", 3, nullptr},
                               Tab{L"system_Op_tab", 4, nullptr}, Tab{L"cursor_Op_tab", 5, L"ShootControlItem"},
                               Tab{L"6533_voice_Op_tab", 6, L"Voice6533ControlItem"},
                               Tab{L"magic_Op_tab", 7, L"MagicControlItem"}, Tab{L"Virtual7.1_Op_tab", 8, nullptr},
                               Tab{L"deng_Op_tab", 1, nullptr}}) {
            CControlUI* control = window->GetPaintManager()->FindSubControlByName(bar, tab.name);
            if (control == nullptr || !control->IsVisible())
                continue;
            SCOPED_TRACE(win::WideToUtf8(tab.name));
            Click(control);
            EXPECT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == tab.panel; }))
                << "shows " << device->GetFunctionPanel() << " at " << control->GetPos().left << "," << control->GetPos().top;
            if (tab.shows != nullptr) {
                CControlUI* panel = window->GetPaintManager()->FindSubControlByName(device, tab.shows);
                EXPECT_TRUE(panel != nullptr && panel->IsVisible()) << win::WideToUtf8(tab.shows) << " is shown";
            }
            EXPECT_EQ(ShownOutsideTheWindow(device), std::vector<std::string>{}) << "the page fits the window";
        }
    }
}

TEST_F(ProgramEndToEndTest, AGameEventFromAnotherProgramShowsItsModeForFiveSeconds)
{
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<CDeviceOptionUI*> shown = ShownOptions();
        return ::IsWindowVisible(window->GetHWND()) && shown.size() == 4 &&
               std::all_of(shown.begin(), shown.end(), Attached);
    }));
    CZelvaronUSBDevice* device = window->Keyboards().at(0);
    CControlUI* select = window->GetPaintManager()->FindSubControlByName(device->GetOptionItem(), L"device_select");
    ASSERT_NE(select, nullptr);
    Click(select);
    ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    const uint8_t own = device->GetLightInfo().SelectItem;
    ASSERT_NE(own, 9);
    // A mode of 0 or past 20 is not one to return to: mode 1 comes back instead.
    const uint8_t back = own == 0 || own > 20 ? 1 : own;

    const std::string send = std::string(SELA_SEND_PATH) + " Game_Start 0 9";
    ASSERT_EQ(std::system(send.c_str()), 0) << send;
    ASSERT_TRUE(PumpUntil([&] { return device->GetLightInfo().SelectItem == 9; })) << "the event's mode is shown";
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(PumpUntil([&] { return device->GetLightInfo().SelectItem == back; }))
        << "the own mode " << int(own) << " returns, not " << int(device->GetLightInfo().SelectItem);
    EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(4500));
}

// Key assignment with the real pointer and a key typed through the X server: the key is clicked
// on the keyboard's page, "keyboard key" chosen, the key captured while its edit has the focus,
// and the write puts it into the virtual keyboard's key table and the key's tooltip.
TEST_F(ProgramEndToEndTest, AKeyTypedOnTheDisplayIsCapturedAndWrittenToTheKeyboard)
{
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<CDeviceOptionUI*> shown = ShownOptions();
        return ::IsWindowVisible(window->GetHWND()) && shown.size() == 4 && std::all_of(shown.begin(), shown.end(), Attached);
    }));
    auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !device->GetKeyList().empty(); }));
    CPaintManagerUI* pm = window->GetPaintManager();
    Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
    ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    Click(pm->FindSubControlByName(device->GetProfilePanel(), L"key_Op_tab"));
    ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == 2; }));

    constexpr int kKey = 10;
    Click(device->GetKeyButton(kKey));
    ASSERT_TRUE(PumpUntil([&] { return device->GetSelectedKey() == kKey; })) << "a real click selects the key";

    // The drop-down list is the toolkit's own: the row is chosen as its list would choose it.
    CKeySetControlUI* panel = device->GetKeySetPanel();
    panel->SelectFunctionRow(panel->FindFunctionRow(CKeySetControlUI::kFunctionKeyboard));
    pm->SendNotify(pm->FindSubControlByName(panel, L"keyset_function_combo"), DUI_MSGTYPE_ITEMSELECT);

    Click(pm->FindSubControlByName(panel, L"keyset_keyboard_text_edit"));
    // B, X key code 56, typed until the capture has started and taken it.
    ASSERT_TRUE(PumpUntil([&] {
        XTestFakeKeyEvent(input, 56, True, 0);
        XTestFakeKeyEvent(input, 56, False, 0);
        XFlush(input);
        return device->GetKeyList()[kKey].Current.Param2 == 0x05;
    })) << "the typed key reaches the panel";
    EXPECT_EQ(device->GetKeyList()[kKey].Current.FunctionType, 0x20);

    Click(pm->FindSubControlByName(panel, L"key_butt_prosave"));
    const int position = device->GetKeyPositionMap().at(kKey);
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<uint8_t> table = keyboard->KeyTable();
        return table.at(3 * position) == 0x20 && table.at(3 * position + 1) == 0 && table.at(3 * position + 2) == 0x05;
    })) << "the key table on the device holds B";
    const std::wstring tip = device->GetKeyButton(kKey)->GetUserToolText().GetData();
    EXPECT_TRUE(tip.ends_with(CResourceManager::GetInstance()->GetText(KeyTextIdTable[kDeviceKeyTextIdBase + 9]).GetData()))
        << win::WideToUtf8(tip);
}

}  // namespace
