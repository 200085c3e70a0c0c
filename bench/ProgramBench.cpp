// The whole program on the six virtual devices under a private Xvfb: the time from start to the
// main window shown with every device attached, then its CPU per thread and in total while the
// window is shown and idle, and its resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/ProgramBenchSupport.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Window.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/VirtualDevices.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

bool EveryShownDeviceAttached(CMainWnd& window)
{
    auto* selector = dynamic_cast<CContainerUI*>(window.FindControl(L"device_select_layout"));
    int shown = 0;
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        auto* option = dynamic_cast<CDeviceOptionUI*>(selector->GetItemAt(i));
        if (option == nullptr || !option->IsShown())
            continue;
        if (option->GetDevice() == nullptr || option->GetDevice()->CommandChannel().IsOpen() == 0)
            return false;
        ++shown;
    }
    return shown == 4;
}

void BM_ProgramStartAndIdle(benchmark::State& state)
{
    sdltest::XvfbServer server({"-screen", "0", "1920x1080x24"});
    if (!server.Running()) {
        state.SkipWithError(("no X server: " + server.Failure()).c_str());
        return;
    }
    if (!benchsupport::UsePrivateProgramFolders()) {
        state.SkipWithError("no folder for the program's files");
        return;
    }
    sim::RegisterVirtualDevices();
    for (auto _ : state) {
        hid::TheVirtualBus().Reset();
        std::string error;
        hid::TheVirtualBus().PlugModels({}, &error);
        hid::UseVirtualBackend();
        const auto start = Clock::now();
        CProgram program;
        if (!program.Start()) {
            state.SkipWithError("the program did not start");
            return;
        }
        CMainWnd& window = *program.MainWindow();
        sdltest::PumpUntil([&] { return ::IsWindowVisible(window.GetHWND()) && EveryShownDeviceAttached(window); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

        // Idle: shown, nothing touched, the devices' own timers running, in the program's own loop.
        const benchsupport::ThreadCpuMeter meter;
        std::map<std::string, double> threads;
        double runs = 0;
        long resident = 0;
        benchsupport::RunProgramFor(program, std::chrono::seconds(10), [&] {
            threads = meter.Percent();
            runs = meter.RunsPerSecond();
            resident = ResidentKilobytes();
        });
        double total = 0;
        for (const auto& [thread, used] : threads) {
            total += used;
            if (used >= 0.01)
                std::fprintf(stderr, "idle CPU %-32s %6.2f %%\n", thread.c_str(), used);
        }
        state.counters["idle_cpu_percent"] = total;
        state.counters["resident_MB"] = resident / 1024.0;
        // The part of the idle figure that is the machine's price of waking the threads.
        const double wake = benchsupport::TimedWakeMicroseconds();
        state.counters["wakes_per_s"] = runs;
        state.counters["machine_wake_us"] = wake;
        state.counters["wake_cost_percent"] = runs * wake / 1e4;
    }
}
BENCHMARK(BM_ProgramStartAndIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
