// The main window against the desktop's own services: logind's sleep on a private bus suspends
// and resumes the hub, the tray's activation hides and shows the window, and a mode change of
// the display (Xvfb) rescales a window that still has its first placement.
#include <systemd/sd-bus.h>

#include "platform/dui/StatusNotifierTray.h"
#include "platform/dui/sdl/DisplayWatch.h"
#include "platform/win/LogindSleep.h"
#include "tests/platform/input/XvfbDisplay.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/XRandrMode.h"

namespace {

// Puts the main window between real services and checks its reaction: a private bus on which the
// test plays logind or the tray's watcher, and an Xvfb display whose mode it changes. The
// service's side is set up first, then the window is opened, then a signal, call or mode change is
// sent and its effect awaited. These effects arrive from outside the test's thread, so they are
// polled for with PumpUntilReal. Where the bus or Xvfb can't start, the test is skipped.
class DesktopTest : public shelltest::MainWindowFixture {
protected:
    // Real threads meet here (the bus daemon, the display): real time, bounded.
    bool PumpUntilReal(const std::function<bool()>& condition)
    {
        // Each poll moves the fixture's clock by 1 ms and handles waiting messages, so the
        // window's own work goes on while real time bounds the wait.
        return testsupport::WaitUntil(condition, [this] {
            clocks.clock.Advance(std::chrono::milliseconds(1));
            win::PumpPendingMessages();
        });
    }
};

TEST_F(DesktopTest, LogindsSleepSuspendsTheHubAndItsWakeResumesIt)
{
    testsupport::PrivateBus bus;
    if (!bus.Running())
        GTEST_SKIP() << bus.Failure();
    testsupport::BusPeer logind(bus);
    logind.Call([](sd_bus* b) { sd_bus_request_name(b, "org.freedesktop.login1", 0); });
    Open();
    // The watch reports to the window's handle, so it can be made only after Open().
    win::LogindSleepWatch watch(window->GetHWND());
    ASSERT_TRUE(watch.IsWatching()) << watch.Error();
    auto prepare = [&](int sleeping) {
        logind.Call([&](sd_bus* b) {
            // sd-bus takes a "b" argument as an int: 1 announces the sleep, 0 the wake.
            sd_bus_emit_signal(b, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                               sleeping);
        });
    };
    prepare(1);
    ASSERT_TRUE(PumpUntilReal([&] { return !window->IsPowerGateOpen(); }));
    // The power gate and the light control are separate states: sleep closes the gate and leaves
    // the light control at 1.
    EXPECT_EQ(window->GetLightControl(), 1) << "the program still means to drive the lights";
    prepare(0);
    EXPECT_TRUE(PumpUntilReal([&] { return window->IsPowerGateOpen(); }));
}

TEST_F(DesktopTest, TheTraysActivationHidesAndShowsTheWindow)
{
    testsupport::PrivateBus bus;
    if (!bus.Running())
        GTEST_SKIP() << bus.Failure();
    testsupport::BusPeer watcher(bus);
    std::string item;
    // Static because sd-bus keeps a pointer to the table instead of copying it.
    static constexpr sd_bus_vtable kWatcher[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "",
                      [](sd_bus_message* m, void* self, sd_bus_error*) {
                          const char* name = nullptr;
                          // The string read belongs to the message, so it is copied into `item`,
                          // which arrives here as the `self` pointer.
                          sd_bus_message_read(m, "s", &name);
                          *static_cast<std::string*>(self) = name;
                          return sd_bus_reply_method_return(m, "");
                      },
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };
    watcher.Call([&](sd_bus* b) {
        sd_bus_add_object_vtable(b, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher", kWatcher, &item);
        sd_bus_request_name(b, "org.kde.StatusNotifierWatcher", 0);
    });
    dui::StatusNotifierTray tray("karvo-sela-v2", {});
    // Set before Open(), so the window finds the tray when it starts.
    dui::SetTrayHost(&tray);
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    // Waits for both ends of the registration: the tray has its service name, and the watcher has
    // been told of an item. Before that, an activation would have no address.
    ASSERT_TRUE(PumpUntilReal([&] { return !tray.ServiceName().empty() && !item.empty(); }));
    const std::string service = tray.ServiceName();
    auto activate = [&] {
        watcher.Call([&](sd_bus* b) {
            // Sent without a reply handler; the result is seen only by pumping and looking at the
            // window.
            sd_bus_call_method_async(b, nullptr, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                     "Activate", nullptr, nullptr, "ii", 0, 0);
        });
    };
    activate();
    EXPECT_TRUE(PumpUntilReal([&] { return !Visible(); })) << "a click on the icon hides the window";
    activate();
    EXPECT_TRUE(PumpUntilReal([&] { return Visible(); })) << "and the next one shows it";
    Close();
    // The tray is a local, so the global pointer to it is cleared before it goes, and after the
    // window has closed.
    dui::SetTrayHost(nullptr);
}

TEST_F(DesktopTest, AModeChangeOfTheDisplayRescalesAWindowInItsFirstPlacement)
{
    xtest::XvfbDisplay server("2560x1440x24");
    if (!server.Running())
        GTEST_SKIP() << "Xvfb could not start";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The small mode must be set before Open(), so that the window gets its first placement at 96
    // DPI.
    ASSERT_TRUE(testsupport::SetScreenMode(display, 1440, 900));
    Open();
    sdl::DisplayWatch watch(window->GetHWND());
    ASSERT_TRUE(watch.IsWatching());
    window->ApplyDpiPolicy();
    EXPECT_EQ(window->GetDpi(), 96);
    ::SetWindowPos(window->GetHWND(), nullptr, 0, 0, 1000, 640, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(testsupport::SetScreenMode(display, 2560, 1440));
    // 144 is 1.5 times 96, the scale for the larger mode. It is awaited because the display's
    // event comes in later than the mode change returns.
    EXPECT_TRUE(PumpUntilReal([&] { return window->GetDpi() == 144; }));
    EXPECT_EQ(window->GetPaintManager()->GetDPIObj()->GetDPI(), 144) << "the window took the new scale";
    XCloseDisplay(display);
}

}  // namespace
