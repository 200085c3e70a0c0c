// The program's end-to-end scenarios of the selector, the function tabs and game events.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;

// Clicks through the running window and compares what the device objects report with what the page
// shows. Both scenarios first wait for the start-up to finish, then select a device by its
// device_select control and wait until the window names it as current. From there one walks the
// function tabs of each shown device, while the other runs a separate sender program and follows
// the light mode as it changes and returns. Effects arrive later than their cause, so they are
// polled with PumpUntil rather than read straight after a click.
class ProgramEndToEndTest : public e2etest::EndToEndFixture {};

TEST_F(ProgramEndToEndTest, TheSelectorAndTheFunctionTabsShowEachDevicesPages)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    // A device counts as reached once its firmware has logged either a packet or a control report,
    // so the wait lasts until no firmware has both lists empty.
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
        // The panel numbers are what GetFunctionPanel returns, not positions in this list. With
        // deng_Op_tab last, panel 1 has to be brought back by its click whenever an earlier tab
        // was shown.
        for (const Tab& tab : {Tab{L"key_Op_tab", 2, nullptr}, Tab{L"macro_Op_tab", 3, nullptr},
                               Tab{L"system_Op_tab", 4, nullptr}, Tab{L"cursor_Op_tab", 5, L"ShootControlItem"},
                               Tab{L"6533_voice_Op_tab", 6, L"Voice6533ControlItem"},
                               Tab{L"magic_Op_tab", 7, L"MagicControlItem"}, Tab{L"Virtual7.1_Op_tab", 8, nullptr},
                               Tab{L"deng_Op_tab", 1, nullptr}}) {
            CControlUI* control = window->GetPaintManager()->FindSubControlByName(bar, tab.name);
            // Devices differ in the tabs they offer, so a missing or hidden one is passed over
            // without failing.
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
            // Checked after every tab, since each panel lays out its own controls; an overflow is
            // listed by name in the failure.
            EXPECT_EQ(ShownOutsideTheWindow(device), std::vector<std::string>{}) << "the page fits the window";
        }
    }
}

TEST_F(ProgramEndToEndTest, AGameEventFromAnotherProgramShowsItsModeForFiveSeconds)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronUSBDevice* device = window->Keyboards().at(0);
    CControlUI* select = window->GetPaintManager()->FindSubControlByName(device->GetOptionItem(), L"device_select");
    ASSERT_NE(select, nullptr);
    Click(select);
    ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    const uint8_t own = device->GetLightInfo().SelectItem;
    // Were mode 9 already selected, the wait for the event's mode would pass at once and prove
    // nothing.
    ASSERT_NE(own, 9);
    // A mode of 0 or past 20 is not one to return to: mode 1 comes back instead.
    const uint8_t back = own == 0 || own > 20 ? 1 : own;

    const std::string send = std::string(SELA_SEND_PATH) + " Game_Start 0 9";
    // std::system returns only when the sender has exited, so a failed send stops the test here.
    ASSERT_EQ(std::system(send.c_str()), 0) << send;
    ASSERT_TRUE(PumpUntil([&] { return device->GetLightInfo().SelectItem == 9; })) << "the event's mode is shown";
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(PumpUntil([&] { return device->GetLightInfo().SelectItem == back; }))
        << "the own mode " << int(own) << " returns, not " << int(device->GetLightInfo().SelectItem);
    // The clock starts when polling notices mode 9, slightly after the switch, so the measured
    // time can fall short of five seconds; 4500 ms leaves half a second for that.
    EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(4500));
}

}  // namespace
