// End to end: with a keyboard that stops answering, and after a flood of game events from another
// process, a real click on the mouse's tab is on the screen within 1.5 s.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "panels/LightControlUI.h"
#include "platform/win/MessagePort.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer makes the software painting alone of a new page take longer than the bound
// (1.5-1.9 s measured, against 0.3-0.9 s in the AddressSanitizer build): there the bound is three
// times as wide, which still catches a window held for a receiver's 5 s wait.
constexpr auto kRepaintLimit = 4500ms;
#else
constexpr auto kRepaintLimit = 1500ms;
#endif

class SilentDeviceEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    // The pixels the X server holds for the window.
    std::vector<char> Shown(unsigned long xid)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(input, xid, &attributes))
            return {};
        XImage* image = XGetImage(input, xid, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};
        std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
        return pixels;
    }
    // The pointer rests on the device's tab; then a real click, and the time until the X server
    // shows the window changed with that device current. Reading the window's pixels costs this
    // thread, which also runs the program, a good part of the time measured: they are read only
    // once the server reports that the window was drawn on, and the time taken is that report's.
    Clock::duration ClickUntilShown(CZelvaronUSBDevice* device)
    {
        MoveTo(DeviceSelect(device));
        e2etest::PumpUntil([&] { return !window->GetPaintManager()->IsUpdateNeeded(); });
        const auto settle = Clock::now() + 300ms;
        e2etest::PumpUntil([&] { return Clock::now() >= settle; });
        int damageEvents = 0, damageErrors = 0, major = 1, minor = 1;
        const unsigned long xid = XWindowOf(window->GetHWND());
        if (xid == 0 || !XDamageQueryExtension(input, &damageEvents, &damageErrors) ||
            !XDamageQueryVersion(input, &major, &minor)) {
            ADD_FAILURE() << "the X server reports what is drawn on the window";
            return Clock::duration::max();
        }
        const std::vector<char> before = Shown(xid);
        const Damage damage = XDamageCreate(input, xid, XDamageReportNonEmpty);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
        const auto clicked = Clock::now();
        auto shown = Clock::time_point::max();
        EXPECT_TRUE(e2etest::PumpUntil([&] {
            XEvent event;
            bool drawn = false;
            while (XCheckTypedEvent(input, damageEvents + XDamageNotify, &event))
                drawn = true;
            if (!drawn)
                return false;
            const auto reported = Clock::now();
            XDamageSubtract(input, damage, None, None);
            if (window->GetCurrentDevice() != device || Shown(xid) == before)
                return false;
            shown = reported;
            return true;
        }));
        // Now, while the window is there: the server drops the damage record with the window.
        XDamageDestroy(input, damage);
        XSync(input, False);
        return shown == Clock::time_point::max() ? Clock::duration::max() : shown - clicked;
    }
};

TEST_F(SilentDeviceEndToEndTest, WithTheKeyboardSilentAClickOnTheMousesTabIsShownAtOnce)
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
    EXPECT_LE(ClickUntilShown(mouseDevice), kRepaintLimit);
    EXPECT_LE(ClickUntilShown(board), kRepaintLimit);
}

TEST_F(SilentDeviceEndToEndTest, AfterAFloodOfGameEventsAClickIsShownAtOnce)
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

    EXPECT_LE(ClickUntilShown(window->Mice().front()), kRepaintLimit);
}

}  // namespace
