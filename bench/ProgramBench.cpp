// The whole program on the six virtual devices under a private Xvfb: the time from start to the
// main window's first map and to every device attached; then, in the program's own loop, its CPU
// per thread and in total, the X server's CPU, the wakes and the resident memory while the window
// is shown and nothing is touched, with the devices in their default modes (with and without a
// sound server playing a tone), in music mode with the tone, and in screen-colour mode. Also the
// resident memory over a long run, the repaints of a device's light picture (all of it, and what
// one frame repaints), and the time from a real click on a device's tab to the X server showing
// its page, with every device answering and with the keyboard silent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProgramBenchSupport.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/sdl/Surface.h"
#include "platform/dui/sdl/SurfaceRender.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/dui/sdl/ScreenWindow.h"
#include "platform/win/Window.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/PlugControl.h"
#include "sim/VirtualDevices.h"
#include "tests/platform/audio/PulseServer.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

// Last: Xlib defines macros (Status, True, ...) that the project's own names would meet.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "tests/e2e/ClickToShown.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kIdleTime = std::chrono::seconds(15);
constexpr int kKeyboardMusicMode = 29;
constexpr int kKeyboardScreenMode = 30;

enum Scenario : int64_t { kDefaultModes, kDefaultModesSoundServer, kMusicModeTone, kScreenColourMode };

// The keyboard whose tab is shown, once its connect step has run.
CZelvaronUSBDevice* ConnectedKeyboard(CMainWnd& window)
{
    for (CZelvaronUSBDevice* keyboard : window.Keyboards()) {
        const CDeviceOptionUI* option = keyboard->GetOptionItem();
        if (option != nullptr && option->IsShown() && keyboard->CommandChannel().IsOpen() != 0)
            return keyboard;
    }
    return nullptr;
}

// The program on all six virtual devices under an X server of its own (and a sound server when
// asked), started and shown with every device attached.
class Program {
public:
    Program(const char* screen, bool soundServer) : server_({"-screen", "0", screen})
    {
        failure_ = benchsupport::PrepareRun(server_);
        if (!failure_.empty())
            return;
        if (soundServer) {
            sound_ = std::make_unique<audiotest::PulseServer>();
            if (!sound_->Running() || !sound_->StartTone()) {
                failure_ = "no sound server: " + sound_->Failure();
                return;
            }
        } else {
            // No sound server the program could find.
            setenv("PULSE_SERVER", "unix:/nonexistent", 1);
        }
        sim::RegisterVirtualDevices();
        hid::TheVirtualBus().Reset();
        std::string error;
        hid::TheVirtualBus().PlugModels({}, &error);
        hid::UseVirtualBackend();
        const auto start = Clock::now();
        program_ = std::make_unique<CProgram>();
        if (!program_->Start()) {
            failure_ = "the program did not start";
            return;
        }
        CMainWnd& window = *program_->MainWindow();
        sdltest::PumpUntil([&] { return ::IsWindowVisible(window.GetHWND()); });
        firstMap_ = Clock::now() - start;
        sdltest::PumpUntil([&] { return benchsupport::EveryShownDeviceAttached(window); });
        attached_ = Clock::now() - start;
    }
    ~Program()
    {
        benchsupport::EndProgram(program_, ended_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& Failure() const { return failure_; }
    CProgram& Get() { return *program_; }
    CMainWnd& Window() { return *program_->MainWindow(); }
    pid_t XServer() const { return server_.Pid(); }
    const std::string& XDisplay() const { return server_.Display(); }
    audiotest::PulseServer* SoundServer() const { return sound_.get(); }
    double FirstMapMs() const { return std::chrono::duration<double, std::milli>(firstMap_).count(); }
    double AttachedMs() const { return std::chrono::duration<double, std::milli>(attached_).count(); }
    // The program's own loop for the given time, then `atEnd` within it; the program ends then.
    void RunToEnd(std::chrono::milliseconds time, const std::function<void()>& atEnd)
    {
        benchsupport::RunProgramFor(*program_, time, atEnd);
        ended_ = true;
    }

private:
    sdltest::XvfbServer server_;
    std::unique_ptr<audiotest::PulseServer> sound_;
    std::unique_ptr<CProgram> program_;
    std::string failure_;
    Clock::duration firstMap_{};
    Clock::duration attached_{};
    bool ended_ = false;
};

// The tone the bench plays into the sound server runs in this process: its writer and the sound
// library's loop for it are not the program's (the program names its own loop "sound-server").
bool IsTestTone(const std::string& thread)
{
    const std::string name = thread.substr(thread.find(' ') + 1);
    return name == audiotest::PulseServer::kToneThreadName || name == "threaded-ml";
}

double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// The argument picks the scenario. Counters: the program's CPU in percent of one core, the X
// server's (and the sound server's) over the same time, the wakes of the program's threads per
// second, its resident memory, the start to the first map and to every device attached, the
// machine's load average when the run ended, and what the machine spends on a bare timed wake,
// with the share of a core the program's wakes take at that cost.
void BM_ProgramIdle(benchmark::State& state)
{
    const auto scenario = static_cast<Scenario>(state.range(0));
    Program program("1920x1080x24", scenario == kDefaultModesSoundServer || scenario == kMusicModeTone);
    if (!program.Failure().empty()) {
        state.SkipWithError(program.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        CMainWnd& window = program.Window();
        // Past the connect sequences and the start-up timer: a connect step reads the device's
        // own light record, which would undo a mode picked before it.
        benchsupport::PumpFor(std::chrono::milliseconds(2000));
        if (scenario == kMusicModeTone || scenario == kScreenColourMode) {
            CZelvaronUSBDevice* keyboard = ConnectedKeyboard(window);
            if (keyboard == nullptr) {
                state.SkipWithError("no keyboard connected");
                return;
            }
            benchsupport::PickLightMode(window, *keyboard, scenario == kMusicModeTone ? kKeyboardMusicMode : kKeyboardScreenMode);
            benchsupport::PumpFor(std::chrono::milliseconds(1000));
        }
        const benchsupport::ThreadCpuMeter meter;
        const benchsupport::ProcessCpuMeter xserver(program.XServer());
        std::optional<benchsupport::ProcessCpuMeter> soundServer;
        if (program.SoundServer() != nullptr)
            soundServer.emplace(program.SoundServer()->Pid());
        std::map<std::string, double> threads;
        std::map<std::string, double> threadRuns;
        double runs = 0;
        double xserverPercent = 0;
        double soundPercent = 0;
        long resident = 0;
        program.RunToEnd(kIdleTime, [&] {
            threads = meter.Percent();
            runs = meter.RunsPerSecond();
            threadRuns = meter.RunsPerSecondByThread();
            xserverPercent = xserver.Percent();
            soundPercent = soundServer ? soundServer->Percent() : 0;
            resident = benchsupport::ResidentKilobytes();
        });
        double total = 0;
        for (const auto& [thread, used] : threads) {
            if (IsTestTone(thread)) {
                runs -= threadRuns[thread];
                continue;
            }
            total += used;
            if (used >= 0.01 || threadRuns[thread] >= 1)
                std::fprintf(stderr, "CPU %-32s %6.2f %% %7.1f wakes/s\n", thread.c_str(), used, threadRuns[thread]);
        }
        state.counters["program_cpu_percent"] = total;
        state.counters["xserver_cpu_percent"] = xserverPercent;
        state.counters["sound_server_cpu_percent"] = soundPercent;
        state.counters["wakes_per_s"] = runs;
        state.counters["resident_MB"] = resident / 1024.0;
        state.counters["first_map_ms"] = program.FirstMapMs();
        state.counters["all_attached_ms"] = program.AttachedMs();
        state.counters["load_average"] = LoadAverage();
        // What the wakes alone cost on this machine, before the program does anything in them.
        const double wake = benchsupport::TimedWakeMicroseconds();
        state.counters["timed_wake_us"] = wake;
        state.counters["wake_floor_percent"] = runs * wake / 1e4;
    }
}
BENCHMARK(BM_ProgramIdle)
    ->ArgName("scenario")
    ->Arg(kDefaultModes)
    ->Arg(kDefaultModesSoundServer)
    ->Arg(kMusicModeTone)
    ->Arg(kScreenColourMode)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Resident memory over a long run in the default modes: SELA_SOAK_MINUTES minutes (skipped when
// unset, as `make bench` runs it). Counters: the memory after one minute and at the end, and its
// growth per minute in between.
void BM_ProgramMemorySoak(benchmark::State& state)
{
    const char* minutesText = std::getenv("SELA_SOAK_MINUTES");
    const int minutes = minutesText != nullptr ? std::atoi(minutesText) : 0;
    if (minutes < 2) {
        state.SkipWithError("set SELA_SOAK_MINUTES (2 or more) to run the soak");
        return;
    }
    Program program("1920x1080x24", false);
    if (!program.Failure().empty()) {
        state.SkipWithError(program.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        std::atomic<long> afterOneMinute{0};
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread sampler([&] {
            std::unique_lock lock(mutex);
            const auto endedWithinAMinute = [&] { return ended.wait_for(lock, std::chrono::minutes(1), [&] { return done; }); };
            if (!endedWithinAMinute())
                afterOneMinute = benchsupport::ResidentKilobytes();
            for (int minute = 2; minute <= minutes && !endedWithinAMinute(); ++minute)
                std::fprintf(stderr, "soak: %d min, %.1f MB\n", minute, benchsupport::ResidentKilobytes() / 1024.0);
        });
        long atEnd = 0;
        program.RunToEnd(std::chrono::minutes(minutes), [&] { atEnd = benchsupport::ResidentKilobytes(); });
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_all();
        sampler.join();
        state.counters["rss_1min_MB"] = afterOneMinute / 1024.0;
        state.counters["rss_end_MB"] = atEnd / 1024.0;
        state.counters["growth_MB_per_min"] = (atEnd - afterOneMinute) / 1024.0 / (minutes - 1);
        state.counters["load_average"] = LoadAverage();
    }
}
BENCHMARK(BM_ProgramMemorySoak)->Iterations(1)->Unit(benchmark::kSecond);

// The headset's page shown at 100 % (a 1280x1024 screen) and a surface of the window's size to
// paint it into.
class HeadsetPicture {
public:
    HeadsetPicture() : program_("1280x1024x24", false)
    {
        if (!program_.Failure().empty()) {
            failure_ = program_.Failure();
            return;
        }
        CMainWnd& window = program_.Window();
        device_ = window.Headsets().at(0);
        device_->GetOptionItem()->SetSelected(true);
        window.UpdateCurrentSelection();
        benchsupport::PumpFor(std::chrono::milliseconds(1000));
        if (device_->GetKeyLayoutContainer() == nullptr || Manager().GetDPIObj()->GetScale() != 100) {
            failure_ = "no light picture at 100 %";
            return;
        }
        RECT client{};
        ::GetClientRect(window.GetHWND(), &client);
        surface_ = std::make_unique<sdl::Surface>(client.right, client.bottom);
        render_ = std::make_unique<sdl::SurfaceRender>(*surface_, *program_.Get().Drawing());
    }

    const std::string& Failure() const { return failure_; }
    CZelvaronUSBDevice& Device() { return *device_; }
    CPaintManagerUI& Manager() { return *program_.Window().GetPaintManager(); }
    sdl::SurfaceRender& Render() { return *render_; }

private:
    Program program_;
    std::string failure_;
    CZelvaronUSBDevice* device_ = nullptr;
    std::unique_ptr<sdl::Surface> surface_;
    std::unique_ptr<sdl::SurfaceRender> render_;
};

double Pixels(const RECT& area) { return static_cast<double>((area.right - area.left) * (area.bottom - area.top)); }

// One repaint of the headset's whole light picture on its page (its LED layout, as when the
// picture is shown or bound again), into a surface of the window's size.
void BM_LightPreviewRepaint(benchmark::State& state)
{
    HeadsetPicture picture;
    if (!picture.Failure().empty()) {
        state.SkipWithError(picture.Failure().c_str());
        return;
    }
    const RECT area = picture.Device().GetKeyLayoutContainer()->GetPos();
    for (auto _ : state)
        picture.Manager().Paint(&picture.Render(), &area);
    state.counters["area_pixels"] = Pixels(area);
    state.counters["load_average"] = LoadAverage();
}
BENCHMARK(BM_LightPreviewRepaint)->Unit(benchmark::kMicrosecond);

// What one light frame repaints of the headset's picture when every LED took a new colour, as
// the frame timer asks for it; the frame's reports to the device are left out of the time.
void BM_LightPreviewFrameRepaint(benchmark::State& state)
{
    HeadsetPicture picture;
    if (!picture.Failure().empty()) {
        state.SkipWithError(picture.Failure().c_str());
        return;
    }
    CZelvaronUSBDevice& device = picture.Device();
    CPaintManagerUI& manager = picture.Manager();
    uint32_t colour = 0x102030;
    double pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        colour ^= 0x404040;
        for (int led = 0; led < device.GetLedCount(); ++led)
            device.SetLedColor(led, colour | 0xFFu << 24);
        device.SendLightFrame();
        manager.TakePaintedRects();
        state.ResumeTiming();
        manager.Paint(&picture.Render());
        state.PauseTiming();
        pixels = 0;
        for (const RECT& area : manager.TakePaintedRects())
            pixels += Pixels(area);
        state.ResumeTiming();
    }
    state.counters["area_pixels"] = pixels;
    state.counters["load_average"] = LoadAverage();
}
BENCHMARK(BM_LightPreviewFrameRepaint)->Unit(benchmark::kMicrosecond);

// The window as the X server holds it: a real click on a device's tab, and what the server shows
// then. Reading the pixels costs the thread that also runs the program: they are read only once
// the server reports that the window was drawn on, and the time taken is that report's.
class ScreenClicks {
public:
    ScreenClicks(CProgram& program, const std::string& display) : program_(program), input_(XOpenDisplay(display.c_str()))
    {
        int major = 1, minor = 1, errors = 0;
        usable_ = input_ != nullptr && XDamageQueryExtension(input_, &damageEvents_, &errors) &&
                  XDamageQueryVersion(input_, &major, &minor) && XWindow() != 0;
    }
    ~ScreenClicks()
    {
        if (input_ != nullptr)
            XCloseDisplay(input_);
    }
    ScreenClicks(const ScreenClicks&) = delete;
    ScreenClicks& operator=(const ScreenClicks&) = delete;

    bool Usable() const { return usable_; }

    // Milliseconds from the click on the device's tab to the server showing the window changed
    // with that device current; a negative figure when it never did.
    double ClickUntilShown(CZelvaronUSBDevice& device)
    {
        CMainWnd& window = *program_.MainWindow();
        CControlUI* tab = window.GetPaintManager()->FindSubControlByName(device.GetOptionItem(), L"device_select");
        if (tab == nullptr)
            return -1;
        RECT at{};
        ::GetWindowRect(window.GetHWND(), &at);
        const RECT rc = tab->GetPos();
        XTestFakeMotionEvent(input_, -1, at.left + (rc.left + rc.right) / 2, at.top + (rc.top + rc.bottom) / 2, 0);
        XFlush(input_);
        // The hover's repaint is not the click's.
        benchsupport::PumpFor(std::chrono::milliseconds(300));
        const unsigned long xid = XWindow();
        Damage damage = 0;
        Clock::time_point clicked;
        Clock::time_point reported;
        const bool shown = e2etest::ClickUntilShown(
            input_, xid,
            [&] {
                damage = XDamageCreate(input_, xid, XDamageReportNonEmpty);
                XTestFakeButtonEvent(input_, 1, True, 0);
                XTestFakeButtonEvent(input_, 1, False, 0);
                XFlush(input_);
                clicked = Clock::now();
            },
            [&] {
                XEvent event;
                bool drawn = false;
                while (XCheckTypedEvent(input_, damageEvents_ + XDamageNotify, &event))
                    drawn = true;
                if (!drawn)
                    return false;
                reported = Clock::now();
                XDamageSubtract(input_, damage, None, None);
                return window.GetCurrentDevice() == &device;
            });
        XDamageDestroy(input_, damage);
        XSync(input_, False);
        return shown ? std::chrono::duration<double, std::milli>(reported - clicked).count() : -1;
    }

private:
    unsigned long XWindow() const
    {
        sdl::ScreenWindow* shown = program_.Screen() ? program_.Screen()->WindowOf(program_.MainWindow()->GetHWND()) : nullptr;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (shown == nullptr || !SDL_GetWindowWMInfo(shown->Window(), &info) || info.subsystem != SDL_SYSWM_X11)
            return 0;
        return info.info.x11.window;
    }

    CProgram& program_;
    Display* input_;
    int damageEvents_ = 0;
    bool usable_ = false;
};

// The argument: 0 every device answers, 1 the keyboard is silent (it stopped answering while its
// page was shown, and its tab says so). Counters: the slowest and the mean time from a click on
// the mouse's tab, and on the keyboard's, to the X server showing that page (the goal is 1.5 s),
// over five clicks each, and the machine's load average.
void BM_ClickToShown(benchmark::State& state)
{
    const bool silent = state.range(0) != 0;
    state.SetLabel(silent ? "keyboard silent" : "all answering");
    Program program("1920x1080x24", false);
    if (!program.Failure().empty()) {
        state.SkipWithError(program.Failure().c_str());
        return;
    }
    CMainWnd& window = program.Window();
    benchsupport::PumpFor(std::chrono::milliseconds(2000));
    ScreenClicks clicks(program.Get(), program.XDisplay());
    CZelvaronUSBDevice* keyboard = ConnectedKeyboard(window);
    CZelvaronUSBDevice* mouse = window.Mice().empty() ? nullptr : window.Mice().front();
    if (!clicks.Usable() || keyboard == nullptr || mouse == nullptr) {
        state.SkipWithError("no window on the X server, or no keyboard and mouse");
        return;
    }
    if (silent) {
        const std::shared_ptr<sim::DeviceFirmware> firmware = sim::FirmwareNamed("keyboard");
        if (firmware == nullptr) {
            state.SkipWithError("no virtual keyboard");
            return;
        }
        firmware->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});
        benchsupport::PickLightMode(window, *keyboard, keyboard->GetLightInfo().SelectItem == 6 ? 7 : 6);
        if (!sdltest::PumpUntil([&] { return keyboard->GetOptionItem()->IsShowingNotAnswering(); })) {
            state.SkipWithError("the keyboard's tab never said it does not answer");
            return;
        }
    }
    constexpr int kClicks = 5;
    for (auto _ : state) {
        double mouseSum = 0, mouseMost = 0, keyboardSum = 0, keyboardMost = 0;
        for (int i = 0; i < kClicks; ++i) {
            const double toMouse = clicks.ClickUntilShown(*mouse);
            const double toKeyboard = clicks.ClickUntilShown(*keyboard);
            if (toMouse < 0 || toKeyboard < 0) {
                state.SkipWithError("a click was never shown");
                return;
            }
            mouseSum += toMouse;
            mouseMost = std::max(mouseMost, toMouse);
            keyboardSum += toKeyboard;
            keyboardMost = std::max(keyboardMost, toKeyboard);
        }
        state.counters["mouse_tab_ms"] = mouseSum / kClicks;
        state.counters["mouse_tab_max_ms"] = mouseMost;
        state.counters["keyboard_tab_ms"] = keyboardSum / kClicks;
        state.counters["keyboard_tab_max_ms"] = keyboardMost;
        state.counters["load_average"] = LoadAverage();
    }
}
BENCHMARK(BM_ClickToShown)->ArgName("silent")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
