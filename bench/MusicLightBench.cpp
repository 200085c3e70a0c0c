// The whole program on the virtual devices under a private Xvfb, the sound coming from a
// synthetic capture source: the light-sync thread's CPU while the four devices follow the common
// light, and the time from a captured packet to the keyboard's music frame on the virtual bus.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProgramBenchSupport.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/audio/Audio.h"
#include "platform/dui/ButtonUI.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "shell/ExitSignals.h"
#include "shell/LightRecordWords.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/HeadsetFirmware.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "sim/MousePadFirmware.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using benchsupport::PumpFor;

constexpr uint32_t kPacketFrames = 480;

// What the capture records: silence, 10 ms a packet, unless packets are queued. The capture runs
// until the process ends, so its source lives as long.
audio::SyntheticBackend& Sound()
{
    static audio::SyntheticBackend* const sound = [] {
        auto* backend = new audio::SyntheticBackend;
        backend->SetRepeatingPacket({audio::SilenceSignal(kPacketFrames, 2), 0});
        return backend;
    }();
    return *sound;
}

// The program with the four virtual devices by cable, shown and attached.
class Rig {
public:
    explicit Rig(audio::Backend& sound) : server_({"-screen", "0", "1920x1080x24"})
    {
        failure_ = benchsupport::PrepareRun(server_);
        if (!failure_.empty())
            return;
        audio::InstallBackend(&sound);
        hid::TheVirtualBus().Reset();
        hid::UseVirtualBackend();
        for (sim::DeviceFirmware* firmware : {static_cast<sim::DeviceFirmware*>(keyboard.get()),
                                              static_cast<sim::DeviceFirmware*>(mouse_.get()),
                                              static_cast<sim::DeviceFirmware*>(pad_.get()),
                                              static_cast<sim::DeviceFirmware*>(headset_.get())})
            firmware->Plug(sim::Link::Cable);
        program_ = std::make_unique<CProgram>();
        if (!program_->Start()) {
            failure_ = "the program did not start";
            return;
        }
        window = program_->MainWindow();
        if (!sdltest::PumpUntil([&] { return ::IsWindowVisible(window->GetHWND()) && AllAttached(); }))
            failure_ = "the devices were not attached";
        // Past the devices' connect sequences.
        PumpFor(std::chrono::milliseconds(1000));
    }
    ~Rig()
    {
        if (window != nullptr && !ended_) {
            PostExitCommand(window->GetHWND());
            program_->Run();
        }
        program_.reset();
        // The window's end posts a second quit; the next program of this process must not see it.
        MSG quit;
        while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        hid::TheVirtualBus().Reset();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    const std::string& Failure() const { return failure_; }
    // The program's own loop for the given time, then `atEnd` within it; the program ends then.
    void RunToEnd(std::chrono::milliseconds time, const std::function<void()>& atEnd)
    {
        benchsupport::RunProgramFor(*program_, time, atEnd);
        ended_ = true;
    }
    CZelvaronUSBDevice& Keyboard() const { return *window->Keyboards().at(0); }
    std::vector<CZelvaronUSBDevice*> Devices() const
    {
        return {window->Keyboards().at(0), window->Mice().at(0), window->MousePads().at(0),
                window->Headsets().at(0)};
    }
    void Notify(const wchar_t* type, CControlUI* sender) const
    {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        window->Notify(msg);
    }
    void PickMode(CZelvaronUSBDevice& device, int mode) const { benchsupport::PickLightMode(*window, device, mode); }

    std::shared_ptr<sim::KeyboardFirmware> keyboard = std::make_shared<sim::KeyboardFirmware>();
    CMainWnd* window = nullptr;

private:
    bool AllAttached() const
    {
        for (const auto* list : {&window->Keyboards(), &window->Mice(), &window->MousePads(), &window->Headsets()})
            if (list->empty() || list->front()->CommandChannel().IsOpen() == 0)
                return false;
        return true;
    }

    sdltest::XvfbServer server_;
    std::string failure_;
    std::shared_ptr<sim::MouseFirmware> mouse_ = std::make_shared<sim::MouseFirmware>();
    std::shared_ptr<sim::MousePadFirmware> pad_ = std::make_shared<sim::MousePadFirmware>();
    std::shared_ptr<sim::HeadsetFirmware> headset_ = std::make_shared<sim::HeadsetFirmware>();
    std::unique_ptr<CProgram> program_;
    bool ended_ = false;
};

// The keyboard's breathing mode, then the lighting panel's "same mode on all devices": every
// device follows the common light. Counters: the light-sync thread's share of one core over 10 s
// of that in the program's own loop, and over 3 s before it, when no device followed and the
// thread waited a second a turn.
void BM_LightSyncThreadFourDevices(benchmark::State& state)
{
    Rig rig(Sound());
    if (!rig.Failure().empty()) {
        state.SkipWithError(rig.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        rig.PickMode(rig.Keyboard(), 5);
        const benchsupport::ThreadCpuMeter beforeSync;
        PumpFor(std::chrono::seconds(3));
        const std::map<std::string, double> alone = beforeSync.Percent();
        CButtonUI same;
        same.SetName(L"deng_same_mode");
        rig.Notify(L"click", &same);
        for (CZelvaronUSBDevice* device : rig.Devices())
            if (device->CommandChannel().GetLightSync() == 0) {
                state.SkipWithError("a device does not follow the common light");
                return;
            }
        PumpFor(std::chrono::milliseconds(1000));
        const benchsupport::ThreadCpuMeter synced;
        std::map<std::string, double> following;
        rig.RunToEnd(std::chrono::seconds(10), [&] { following = synced.Percent(); });
        for (const auto& [thread, percent] : following)
            if (percent >= 0.01)
                std::fprintf(stderr, "following: %-24s %6.2f %%\n", thread.c_str(), percent);
        state.counters["light_sync_percent"] = benchsupport::NamedThreadPercent(following, "light-sync");
        state.counters["light_sync_idle_percent"] = benchsupport::NamedThreadPercent(alone, "light-sync");
    }
}
BENCHMARK(BM_LightSyncThreadFourDevices)->Iterations(1)->Unit(benchmark::kMillisecond);

bool FrameLit(const std::vector<uint8_t>& frame)
{
    return std::any_of(frame.begin(), frame.end(), [](uint8_t component) { return component != 0; });
}

// The moment the capture takes the first of the packets queued at the source: the queue shrinks.
class FirstTake {
public:
    FirstTake(const audio::SyntheticBackend& sound, std::size_t queued)
        : watcher_([this, &sound, queued] {
              while (!stop_.load() && sound.QueuedPackets() >= queued)
                  std::this_thread::sleep_for(std::chrono::microseconds(50));
              taken_.store(Clock::now());
          })
    {
    }
    ~FirstTake() { Stop(); }
    FirstTake(const FirstTake&) = delete;
    FirstTake& operator=(const FirstTake&) = delete;

    Clock::time_point Taken()
    {
        Stop();
        return taken_.load();
    }

private:
    void Stop()
    {
        stop_.store(true);
        if (watcher_.joinable())
            watcher_.join();
    }

    std::atomic<bool> stop_{false};
    std::atomic<Clock::time_point> taken_{};
    std::thread watcher_;
};

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// The keyboard in music mode 29 with the bar style in red on black, so silence leaves every LED
// dark. After silence, a loud tone whose level alternates packet by packet, as music's does (the
// music light follows the change of the spectrum between frames, so an unchanging tone lights
// the keys only at its onset); from the capture's take of the first packet of it to the first
// lit frame the keyboard's firmware holds, through the program's whole path: the capture thread,
// the transform on the UI thread, the spectrum block to the main window, the band levels handed
// to the keyboard every third frame, its light thread and the 10 ms frame stream. Counters: the
// time's median, 90th percentile and extremes over the samples, in milliseconds.
void BM_CapturePacketToKeyboardFrame(benchmark::State& state)
{
    audio::SyntheticBackend& sound = Sound();
    Rig rig(sound);
    if (!rig.Failure().empty()) {
        state.SkipWithError(rig.Failure().c_str());
        return;
    }
    CZelvaronUSBDevice& keyboard = rig.Keyboard();
    AudioLightRecord style;
    style.FgColorR = 255;
    style.ColorTypeFlags = 1;
    const std::array<uint32_t, 3> words = AudioRecordWords(style);
    keyboard.SetAudioLightInfo(words[0], words[1], words[2]);
    rig.PickMode(keyboard, 29);
    if (keyboard.GetLightInfo().SelectItem != 29) {
        state.SkipWithError("the keyboard is not in the music mode");
        return;
    }
    const audio::SyntheticBackend::Packet loud{audio::ToneSignal(kPacketFrames, 2, 1000.0 / 48000.0, 16000.0), 0};
    const audio::SyntheticBackend::Packet softer{audio::ToneSignal(kPacketFrames, 2, 1000.0 / 48000.0, 4000.0), 0};
    constexpr std::size_t kTonePackets = 60;
    constexpr int kSamples = 20;
    for (auto _ : state) {
        std::vector<double> milliseconds;
        while (static_cast<int>(milliseconds.size()) < kSamples) {
            if (!sdltest::PumpUntil([&] { return sound.QueuedPackets() == 0 && !FrameLit(rig.keyboard->LightFrame()); })) {
                state.SkipWithError("the keys never went dark in silence");
                return;
            }
            // Silence long enough that the next tone starts at no fixed point of the frame timer.
            PumpFor(std::chrono::milliseconds(100 + 7 * static_cast<int>(milliseconds.size() % 5)));
            for (std::size_t packet = 0; packet < kTonePackets; ++packet)
                sound.QueuePacket(packet % 2 == 0 ? loud : softer);
            FirstTake take(sound, kTonePackets);
            if (!sdltest::PumpUntil([&] { return FrameLit(rig.keyboard->LightFrame()); })) {
                state.SkipWithError("the tone never lit a key");
                return;
            }
            const auto lit = Clock::now();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(lit - take.Taken()).count());
        }
        state.counters["median_ms"] = Percentile(milliseconds, 0.5);
        state.counters["p90_ms"] = Percentile(milliseconds, 0.9);
        state.counters["min_ms"] = Percentile(milliseconds, 0.0);
        state.counters["max_ms"] = Percentile(milliseconds, 1.0);
    }
}
BENCHMARK(BM_CapturePacketToKeyboardFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
