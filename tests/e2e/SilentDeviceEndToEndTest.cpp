// End to end: with a keyboard that stops answering, and after a flood of game events from another
// process, a real click on the mouse's tab reaches the screen. How soon is the benchmark's figure
// (bench_program's click to shown); that the UI thread is held by no wait for the silent device is
// the headless scenarios' check, on the fake clock. Changes made while the keyboard takes no
// writes reach it once it does, and outlast a restart.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "panels/LightControlUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/win/MessagePort.h"
#include "profile/JsonFile.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"
#include "tests/e2e/ClickToShown.h"

namespace {

class SilentDeviceEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    // A real click on the device's tab, until the X server shows the window changed with that
    // device current.
    bool ClickShows(CZelvaronUSBDevice* device)
    {
        MoveTo(DeviceSelect(device));
        e2etest::PumpUntil([&] { return !window->GetPaintManager()->IsUpdateNeeded(); });
        const unsigned long xid = XWindowOf(window->GetHWND());
        if (xid == 0)
            return false;
        return e2etest::ClickUntilShown(input, xid, [&] { Click(DeviceSelect(device)); }, [&] {
            return window->GetCurrentDevice() == device && !window->GetPaintManager()->IsUpdateNeeded();
        });
    }
};

// A fault that keeps the keyboard from taking what it is sent, and what ends it.
struct SilentFault {
    const char* name;
    sim::FaultKind kind;
    bool unplugs;   // the keyboard is gone until it is plugged in again
};

class ChangesWhileSilentEndToEndTest : public SilentDeviceEndToEndTest,
                                       public ::testing::WithParamInterface<SilentFault> {
protected:
    // The keyboard record's bytes: light mode, brightness, direction.
    static constexpr int kRecordMode = 1;
    static constexpr int kRecordBrightness = 2;
    static constexpr int kRecordDirection = 4;
    static constexpr int kWave = 1;

    CZelvaronUSBDevice* Board() const { return window->Keyboards().at(0); }
    template <class Control>
    Control* Lighting(const wchar_t* name)
    {
        auto* control = dynamic_cast<Control*>(window->GetPaintManager()->FindSubControlByName(Board()->GetLightPanel(), name));
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    // The keyboard's lighting page, at Wave, which has a direction.
    void ShowWave()
    {
        ASSERT_NO_FATAL_FAILURE(ShowDevice(Board()));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(Board(), L"deng_Op_tab", 1));
        if (Lighting<CComboUI>(L"light_combo_modeSelect")->GetCurSel() != kWave) {
            ASSERT_NO_FATAL_FAILURE(ChooseComboRow(Lighting<CComboUI>(L"light_combo_modeSelect"), kWave));
        }
        ASSERT_TRUE(e2etest::PumpUntil([&] { return keyboard->ProfileRecord(0).at(kRecordMode) == kWave; }));
    }
    // Brightness and direction as the page shows them, as the profile file holds them and as the
    // keyboard's record holds them.
    std::vector<int> Shown()
    {
        return {Lighting<CSliderUI>(L"deng_light_slider")->GetValue(), Lighting<COptionUI>(L"deng_FXL_check")->IsSelected() ? 1 : 0};
    }
    std::vector<int> Saved() const
    {
        const Json::Value info = CJsonFile::ReadJson(window->Keyboards().at(0)->GetProfilePath())["Device"][0]["LightInfo"];
        return {info["Light"].asInt(), info["Fx"].asInt()};
    }
    std::vector<int> OnTheKeyboard() const
    {
        const std::vector<uint8_t> record = keyboard->ProfileRecord(0);
        return {record.at(kRecordBrightness), record.at(kRecordDirection)};
    }
};

// The direction and the brightness changed while the keyboard takes no writes: the page and the
// profile keep them; once the keyboard answers again it gets them instead of giving its own old
// record back, and after a restart the page, the profile and the keyboard all have them.
TEST_P(ChangesWhileSilentEndToEndTest, WhatTheUserSetWhileTheKeyboardWasSilentReachesItOnceItAnswers)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
    ASSERT_NO_FATAL_FAILURE(ShowWave());
    const std::vector<int> before = OnTheKeyboard();
    const int brightness = before[0] == 1 ? 3 : 1;
    const int direction = before[1] != 0 ? 0 : 1;
    const std::vector<int> wanted = {brightness, direction};

    keyboard->InjectFault({.kind = GetParam().kind, .times = -1});
    Click(Lighting<COptionUI>(direction != 0 ? L"deng_FXL_check" : L"deng_FXR_check"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return Board()->GetLightInfo().Fx == direction; })) << "the direction is taken";
    if (GetParam().unplugs) {
        ASSERT_TRUE(e2etest::PumpUntil([&] { return Board()->CommandChannel().IsOpen() == 0; })) << "the keyboard went";
        keyboard->ClearFaults();
        // The brightness is set on the page of the keyboard plugged in again, while it does not
        // answer yet.
        keyboard->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});
        ASSERT_TRUE(keyboard->Plug(sim::Link::Cable));
        ASSERT_TRUE(e2etest::PumpUntil([&] { return Board()->GetOptionItem()->IsShown(); }));
        ASSERT_NO_FATAL_FAILURE(ShowDevice(Board()));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(Board(), L"deng_Op_tab", 1));
    }
    ASSERT_NO_FATAL_FAILURE(ClickValue(Lighting<CSliderUI>(L"deng_light_slider"), brightness));
    EXPECT_EQ(Shown(), wanted) << "the page shows the changes";
    EXPECT_TRUE(e2etest::PumpUntil([&] { return Saved() == wanted; })) << "the profile saves them";
    EXPECT_NE(OnTheKeyboard(), wanted) << "the keyboard did not take them";

    keyboard->ClearFaults();
    if (GetParam().unplugs) {
        ASSERT_TRUE(keyboard->Plug(sim::Link::Receiver));
    }
    EXPECT_TRUE(e2etest::PumpUntil([&] { return OnTheKeyboard() == wanted; })) << "the keyboard gets them once it answers";
    EXPECT_EQ(Saved(), wanted) << "the profile keeps them";

    // The next start's reads are the ones it waits for.
    keyboard->ClearReceived();
    mouse->ClearReceived();
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
    ASSERT_NO_FATAL_FAILURE(ShowWave());
    EXPECT_EQ(Shown(), wanted) << "the page after a restart";
    EXPECT_EQ(Saved(), wanted) << "the profile after a restart";
    EXPECT_EQ(OnTheKeyboard(), wanted) << "the keyboard after a restart";
}

INSTANTIATE_TEST_SUITE_P(Faults, ChangesWhileSilentEndToEndTest,
                         ::testing::Values(SilentFault{"NoReply", sim::FaultKind::NoReply, false},
                                           SilentFault{"StatusError", sim::FaultKind::StatusError, false},
                                           SilentFault{"UnplugMidway", sim::FaultKind::UnplugMidway, true}),
                         [](const ::testing::TestParamInfo<SilentFault>& info) { return std::string(info.param.name); });

TEST_F(SilentDeviceEndToEndTest, WithTheKeyboardSilentAClickOnTheMousesTabIsShown)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronUSBDevice* board = window->Keyboards().front();
    CPaintManagerUI* pm = window->GetPaintManager();
    Click(DeviceSelect(board));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == board; }));
    Click(pm->FindSubControlByName(board->GetProfilePanel(), L"deng_Op_tab"));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return board->GetFunctionPanel() == 1; }));

    keyboard->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});
    auto* modes = dynamic_cast<CComboUI*>(pm->FindSubControlByName(board->GetLightPanel(), L"light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    ChooseComboRow(modes, board->GetLightInfo().SelectItem == 6 ? 7 : 6);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return board->GetOptionItem()->IsShowingNotAnswering(); }))
        << "the keyboard's tab says it does not answer";

    CZelvaronUSBDevice* mouseDevice = window->Mice().front();
    EXPECT_TRUE(ClickShows(mouseDevice)) << "the mouse's page shown";
    EXPECT_TRUE(ClickShows(board)) << "the keyboard's page shown";
}

TEST_F(SilentDeviceEndToEndTest, AfterAFloodOfGameEventsAClickIsShown)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    CZelvaronUSBDevice* board = window->Keyboards().front();
    Click(DeviceSelect(board));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == board; }));

    // Another process sends 20000 events, each one that the current device shows, as fast as the
    // port takes them. Everything it needs is made before the fork: the child only sends.
    std::vector<win::PortDatagram> events;
    for (int mode : {2, 3})
        events.push_back(*win::EncodePortMessage({L"Game_Start", 1, mode}));
    sockaddr_un port{};
    port.sun_family = AF_UNIX;
    win::MessagePortPath().copy(port.sun_path, sizeof(port.sun_path) - 1);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        bool sent = out >= 0;
        for (int i = 0; sent && i < 20000; ++i) {
            const win::PortDatagram& event = events[static_cast<std::size_t>(i) % events.size()];
            sent = ::sendto(out, event.data(), event.size(), 0, reinterpret_cast<const sockaddr*>(&port), sizeof(port)) ==
                   static_cast<ssize_t>(event.size());
        }
        ::_exit(sent ? 0 : 1);
    }
    int status = -1;
    EXPECT_TRUE(e2etest::PumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the flood went out";

    EXPECT_TRUE(ClickShows(window->Mice().front())) << "the mouse's page shown";
}

}  // namespace
