// The whole program on the six virtual devices under a private Xvfb: the time from start to the
// main window shown with every device attached, then its CPU per thread and in total while the
// window is shown and idle, and its resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/VirtualDevices.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU ticks (user and system) of each thread of the process, by thread id and name.
std::map<std::string, long> ThreadTicks()
{
    std::map<std::string, long> ticks;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return ticks;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        long utime = 0;
        long stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15)
                stime = std::stol(field);
        }
        ticks[std::string(entry->d_name) + " " + line.substr(open + 1, close - open - 1)] = utime + stime;
    }
    closedir(tasks);
    return ticks;
}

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
    // The program's per-user files go to a folder of the run's own.
    char folder[] = "/tmp/sela-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no folder for the program's files");
        return;
    }
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, folder, 1);
    CPaintManagerUI::SetInstancePath(win::Utf8ToWide(std::string(SELA_SOURCE_DIR) + "/res/").c_str());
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

        // Idle: shown, nothing touched, the devices' own timers running, in the program's own
        // loop. A timer of the bench reads the threads' time after ten seconds and ends it.
        const std::map<std::string, long> before = ThreadTicks();
        const auto idleStart = Clock::now();
        std::map<std::string, long> after;
        long resident = 0;
        double seconds = 0;
        HWND sampler = CreateMessageWindow([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_TIMER) {
                ::KillTimer(hwnd, 1);
                after = ThreadTicks();
                resident = ResidentKilobytes();
                seconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
                PostExitCommand(window.GetHWND());
            }
            return 0;
        });
        ::SetTimer(sampler, 1, 10000, nullptr);
        program.Run();
        DestroyWindow(sampler);
        const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
        double total = 0;
        for (const auto& [thread, ticks] : after) {
            const auto was = before.find(thread);
            const double used = (ticks - (was != before.end() ? was->second : 0)) / hz / seconds * 100.0;
            total += used;
            if (used > 0.0)
                std::fprintf(stderr, "idle CPU %-32s %6.2f %%\n", thread.c_str(), used);
        }
        state.counters["idle_cpu_percent"] = total;
        state.counters["resident_MB"] = resident / 1024.0;
    }
}
BENCHMARK(BM_ProgramStartAndIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
