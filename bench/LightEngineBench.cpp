// Light-engine frames: one frame of every keyboard mode the engine renders for 170 LEDs, the
// custom effect player and the per-key pass, and the CPU a light thread uses per second of real
// running in a streaming mode.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <thread>

#include "devices/light/EffectPlayer.h"
#include "devices/light/LightThread.h"
#include "devices/light/PerKeyLight.h"
#include "tests/devices/keyboard/KeyboardLightRig.h"

namespace {

// Runs the effect player and the per-key pass as the keyboard's turn does.
class BenchHost final : public KeyboardLightHost {
public:
    // Builds a list of eight steps. SelectItem runs 0 to 5 and then starts again while MultiColor
    // alternates, so step 7 has item 1 and MultiColor 1. The rig is held by reference and must
    // outlive the host.
    explicit BenchHost(lighttest::KeyboardLightRig& rig) : rig_(rig) {
        for (int i = 0; i < 8; ++i) {
            LedEffectStep step;
            step.Light.SelectItem = static_cast<uint8_t>(i % 6);
            step.Light.Light = 4;
            step.Light.Speed = 4;
            step.Light.MultiColor = static_cast<uint8_t>(i % 2);
            step.Time = 500;
            steps_.push_back(step);
        }
        length_ = static_cast<int>(steps_.size());
    }
    // These five do nothing, because KeyboardModes leaves out the modes that the device base
    // renders.
    int EffectSpectrum() override { return 0; }
    int EffectOff() override { return 0; }
    int EffectBlink() override { return 0; }
    int EffectBreathingPalette() override { return 0; }
    int EffectBlinkPalette() override { return 0; }
    // The player's state is a member so that it lasts from one turn to the next. The leading :: is
    // needed, since the plain name would find this method instead of the free function.
    void PlayEffectList() override {
        ::PlayEffectList(player_, EffectListRef{lock_, steps_, position_, length_}, rig_.leds, 4);
    }
    // Does its work under the per-key lock. Until UsePerKeyList is called the list is empty, which
    // is how the mode benchmark runs.
    void ApplyKeyEffects() override {
        std::lock_guard<std::recursive_mutex> lock(perKeyLock_);
        perKey_.ApplyKeyEffects(perKeyList_, rig_.leds);
    }
    // Replaces the list without taking perKeyLock_, so it must be called before a light thread
    // starts using this host.
    void UsePerKeyList(int entries) {
        perKeyList_.assign(static_cast<std::size_t>(entries), LightInfoRecord{});
        for (int i = 0; i < entries; ++i) {
            // Spreads the entries evenly over the values 0 to 4: with 170 entries each value
            // occurs 34 times.
            perKeyList_[static_cast<std::size_t>(i)].SelectItem = static_cast<uint8_t>(i % 5);
            perKeyList_[static_cast<std::size_t>(i)].Valid = 1;
            perKeyList_[static_cast<std::size_t>(i)].Light = 4;
        }
    }

private:
    lighttest::KeyboardLightRig& rig_;
    EffectPlayerState player_;
    std::recursive_mutex lock_;
    std::vector<LedEffectStep> steps_;
    int position_ = 0;
    int length_ = 0;
    std::recursive_mutex perKeyLock_;
    CPerKeyLight perKey_;
    CPerKeyLight::List perKeyList_;
};

// The mode and audio settings come first, then the reset, then the mode's own init, so the first
// frame starts from what that init set up. Modes without a case of their own get the rainbow
// phases.
void PrepareMode(lighttest::KeyboardLightRig& rig, uint8_t mode, uint8_t style) {
    rig.SetLight(mode, 1);
    rig.audio.AudioMode = style;
    rig.audio.SevenColorFlags = 1;
    rig.engine.ResetLightEffects();
    switch (mode) {
    case 13: rig.engine.InitCentreRipple(); break;
    case 15: rig.engine.InitPhasedBreathing(); break;
    case 16: rig.engine.InitBouncingSweep(); break;
    case 22: rig.engine.InitColumnBreathing(); break;
    default: rig.engine.InitRainbowPhases(); break;
    }
}

void BM_KeyboardModeFrame(benchmark::State& state) {
    const auto mode = static_cast<uint8_t>(state.range(0));
    const auto style = static_cast<uint8_t>(state.range(1));
    lighttest::KeyboardLightRig rig;
    BenchHost host(rig);
    PrepareMode(rig, mode, style);
    // Serves two purposes that never meet in one run: the sound level in mode 29 and a 0/1 toggle
    // in the modes driven by keys.
    int32_t band = 0;
    for (auto _ : state) {
        // Gives all bands a new level before each frame, within 0 to 2599: 0, 137, 274 and so on
        // up to 2466, then 3. As 137 and 2600 share no factor, every level comes up before the
        // series repeats.
        if (mode == 29)
            rig.bands.fill(band = (band + 137) % 2600);
        // These modes get a key event before every frame. The second argument alternates 2, 1, 2,
        // 1, since the toggle changes before 1 is added.
        if (mode == 7 || mode == 8 || mode == 9 || mode == 25)
            rig.engine.DispatchKeyEffect(51, (band = (band + 1) % 2) + 1);
        // RunTurn can change the count, so it is set afresh and every frame starts from the same
        // value.
        unsigned count = 100;
        rig.engine.RunTurn(count, host);
        benchmark::DoNotOptimize(rig.leds.data());
    }
    state.SetLabel(mode == 29 ? "music style " + std::to_string(style) : "mode " + std::to_string(mode));
}

// Registers 31 runs: 24 modes with style 0, and mode 29 once for each of its seven styles.
void KeyboardModes(benchmark::internal::Benchmark* bench) {
    for (int mode = 1; mode <= 30; ++mode) {
        if (mode == 4 || mode == 19 || mode == 23 || mode == 26 || mode == 27)
            continue;  // the device base's effects
        if (mode == 29)
            for (int style = 0; style <= 6; ++style)
                bench->Args({mode, style});
        else
            bench->Args({mode, 0});
    }
}
BENCHMARK(BM_KeyboardModeFrame)->Apply(KeyboardModes);

void BM_PerKeyPass(benchmark::State& state) {
    lighttest::KeyboardLightRig rig;
    BenchHost host(rig);
    host.UsePerKeyList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Calls the host directly, so the time is that of the pass and its lock without the
        // engine's turn.
        host.ApplyKeyEffects();
        benchmark::DoNotOptimize(rig.leds.data());
    }
}
BENCHMARK(BM_PerKeyPass)->Arg(170);

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A light thread on the system clock in music mode, with a per-key list on every LED.
void BM_LightThreadCpuPerSecond(benchmark::State& state) {
    lighttest::KeyboardLightRig rig;
    BenchHost host(rig);
    // Filled before the thread starts, as the list is written without its lock.
    host.UsePerKeyList(170);
    PrepareMode(rig, 29, 0);
    double share = 0;
    for (auto _ : state) {
        CLightThread thread;
        const double processBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double selfBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        // The gate is open on every turn, so the thread is never held back by it. The turn uses
        // the rig and the host by reference, so the thread has to be stopped before they go out of
        // scope.
        thread.Start([] { return CLightThread::Gate::Open; }, [&](unsigned& count) { rig.engine.RunTurn(count, host); });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // Stopped before the clocks are read, so that no turn is still running while the figures
        // are taken.
        thread.Stop();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The process's CPU less this thread's own leaves the light thread's share. If the process
        // used 45 ms and this thread 5 ms over 2 s, 40 ms remain, which is 2 percent of one core.
        const double lightCpu = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore) -
                                (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - selfBefore);
        share = 100.0 * lightCpu / wall;
    }
    state.counters["cpu_percent_of_one_core"] = share;
}
// One iteration already lasts two seconds, and share keeps only the last one's result.
BENCHMARK(BM_LightThreadCpuPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
