// End to end: with a keyboard that stops answering, and after a flood of game events from another
// process, a real click on the mouse's tab reaches the screen. How soon is the benchmark's figure
// (bench_program's click to shown); that the UI thread is held by no wait for the silent device is
// the headless scenarios' check, on the fake clock.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "panels/LightControlUI.h"
#include "platform/win/MessagePort.h"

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
