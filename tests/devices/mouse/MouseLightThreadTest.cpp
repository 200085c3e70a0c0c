// The mouse light engine on the light thread while a listener thread clicks and the UI thread
// feeds music input and changes the mode: the fields they share meet without a lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "devices/light/LightThread.h"
#include "platform/win/Clock.h"
#include "tests/devices/mouse/MouseLightRig.h"
#include "tests/platform/win/InstalledFakeClock.h"

namespace {

using namespace std::chrono_literals;

TEST(MouseLightThread, ClicksMusicAndModeChangesMeetTheRenderingThread) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    lighttest::MouseLightRig rig;
    rig.SetMusic(5, {200, 0, 0}, {0, 0, 50});
    rig.SetLight(6, 1);
    std::atomic<int> turns{0};
    CLightThread thread;
    thread.Start([] { return CLightThread::Gate::Open; },
                 [&](unsigned& count) {
                     rig.engine.RunTurn(count, rig.host);
                     ++turns;
                     win::WakeWaiters();
                 });
    const int32_t loud[kMouseBandCount] = {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000};
    for (int round = 0; round < 200; ++round) {
        if (round == 100) {
            light::Store(rig.info.SelectItem, 11);
            light::Store(rig.state[1], 11);
        }
        rig.engine.TriggerClickLight();
        rig.engine.SetAudioSpectrum(loud, 500);
        ASSERT_TRUE(win::WaitForCondition([&] { return turns.load() > round; }, win::Now() + 60s));
    }
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(rig.leds.size(), 15u);
    EXPECT_TRUE(rig.host.calls.empty());
}

}  // namespace
