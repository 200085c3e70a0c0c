// The whole program under a private Xvfb with one virtual device, its page shown with the
// device's factory light effect, at 100 % and 150 %, shown and minimised; and the program on a
// keyboard and a mouse (SELA_HID=virtual:keyboard,mouse) left alone, shown, minimised and hidden.
// What is measured is CPU time, not wall time (the machine may be shared): the UI thread's and
// the process's, per second of the run, with the paints per second. Each run lasts a minute
// (SELA_BENCH_SECONDS sets another length).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProgramBenchSupport.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Window.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/VirtualDevices.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

namespace {

enum View : int64_t { kShown, kMinimised, kHidden };

const char* const kDeviceNames[] = {"keyboard", "mouse", "mousepad", "headset"};

std::chrono::milliseconds RunLength()
{
    const char* seconds = std::getenv("SELA_BENCH_SECONDS");
    const int value = seconds != nullptr ? std::atoi(seconds) : 0;
    return std::chrono::seconds(value > 0 ? value : 60);
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// Counts the window's paints: every WM_PAINT its paint manager takes.
class PaintCounter final : public IMessageFilterUI {
public:
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool&) override
    {
        if (message == WM_PAINT)
            ++paints;
        return 0;
    }
    long paints = 0;
};

// The program on the named virtual devices under an X server of its own, shown, with the first
// device's page current and attached, past its connect sequence.
class PageProgram {
public:
    PageProgram(const char* screen, const std::vector<std::string>& devices) : server_({"-screen", "0", screen})
    {
        failure_ = benchsupport::PrepareRun(server_);
        if (!failure_.empty())
            return;
        setenv("PULSE_SERVER", "unix:/nonexistent", 1);
        sim::RegisterVirtualDevices();
        hid::TheVirtualBus().Reset();
        std::string error;
        if (!hid::TheVirtualBus().PlugModels(devices, &error)) {
            failure_ = "the devices could not be plugged: " + error;
            return;
        }
        hid::UseVirtualBackend();
        program_ = std::make_unique<CProgram>();
        if (!program_->Start()) {
            failure_ = "the program did not start";
            return;
        }
        CMainWnd& window = Window();
        if (!sdltest::PumpUntil([&] { return ::IsWindowVisible(window.GetHWND()) && CurrentAttached(); })) {
            failure_ = "the device's page was not attached";
            return;
        }
        // Past the connect sequence and the start-up timer.
        benchsupport::PumpFor(std::chrono::milliseconds(2000));
    }
    ~PageProgram()
    {
        benchsupport::EndProgram(program_, ended_);
    }
    PageProgram(const PageProgram&) = delete;
    PageProgram& operator=(const PageProgram&) = delete;

    const std::string& Failure() const { return failure_; }
    CMainWnd& Window() { return *program_->MainWindow(); }
    int Scale() { return Window().GetPaintManager()->GetDPIObj()->GetScale(); }

    // Minimised as the caption's button does it, hidden as its close button does with a tray.
    void Show(View view)
    {
        if (view == kMinimised)
            Window().SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else if (view == kHidden)
            ::ShowWindow(Window().GetHWND(), SW_HIDE);
        benchsupport::PumpFor(std::chrono::milliseconds(1000));
    }

    // Counters of a run of the program's own loop: the UI thread's and the process's CPU in
    // percent of one core and the paints per second.
    void Measure(benchmark::State& state)
    {
        PaintCounter counter;
        CPaintManagerUI& manager = *Window().GetPaintManager();
        manager.AddMessageFilter(&counter);
        const auto start = std::chrono::steady_clock::now();
        const double threadStart = ThreadCpuSeconds();
        const double processStart = ProcessCpuSeconds();
        double thread = 0, process = 0, seconds = 0;
        long paints = 0;
        benchsupport::RunProgramFor(*program_, RunLength(), [&] {
            thread = ThreadCpuSeconds() - threadStart;
            process = ProcessCpuSeconds() - processStart;
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            paints = counter.paints;
            manager.RemoveMessageFilter(&counter);
        });
        ended_ = true;
        state.counters["ui_cpu_percent"] = thread / seconds * 100;
        state.counters["process_cpu_percent"] = process / seconds * 100;
        state.counters["paints_per_s"] = static_cast<double>(paints) / seconds;
        state.counters["load_average"] = LoadAverage();
    }

private:
    bool CurrentAttached()
    {
        CZelvaronUSBDevice* device = Window().GetCurrentDevice();
        return device != nullptr && device->GetOptionItem() != nullptr && device->GetOptionItem()->IsShown() &&
               device->CommandChannel().IsOpen() != 0;
    }

    sdltest::XvfbServer server_;
    std::unique_ptr<CProgram> program_;
    std::string failure_;
    bool ended_ = false;
};

// A screen on which the window opens at the scale: 150 % on one larger than 1500 x 960.
const char* ScreenFor(int scale) { return scale == 150 ? "1920x1080x24" : "1280x1024x24"; }

// Arguments: the device (keyboard, mouse, mouse pad, headset), the scale, and shown or minimised.
void BM_DevicePage(benchmark::State& state)
{
    const char* device = kDeviceNames[state.range(0)];
    const int scale = static_cast<int>(state.range(1));
    const auto view = static_cast<View>(state.range(2));
    state.SetLabel(std::string(device) + " " + std::to_string(scale) + " % " + (view == kShown ? "shown" : "minimised"));
    PageProgram program(ScreenFor(scale), {device});
    if (program.Failure().empty() && program.Scale() != scale)
        state.SkipWithError("the window did not open at the scale");
    else if (!program.Failure().empty())
        state.SkipWithError(program.Failure().c_str());
    if (state.error_occurred())
        return;
    for (auto _ : state) {
        program.Show(view);
        program.Measure(state);
    }
}
BENCHMARK(BM_DevicePage)
    ->ArgNames({"device", "scale", "minimised"})
    ->ArgsProduct({{0, 1, 2, 3}, {100, 150}, {kShown, kMinimised}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The program on a keyboard and a mouse, as it starts, left alone: shown, minimised or hidden.
void BM_ProgramKeyboardMouse(benchmark::State& state)
{
    const auto view = static_cast<View>(state.range(0));
    state.SetLabel(view == kShown ? "shown" : view == kMinimised ? "minimised" : "hidden");
    PageProgram program(ScreenFor(150), {"keyboard", "mouse"});
    if (!program.Failure().empty()) {
        state.SkipWithError(program.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        program.Show(view);
        program.Measure(state);
    }
}
BENCHMARK(BM_ProgramKeyboardMouse)
    ->ArgName("view")
    ->Arg(kShown)
    ->Arg(kMinimised)
    ->Arg(kHidden)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
