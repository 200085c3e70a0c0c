// How long the whole program on the virtual devices takes to end once it is told to: from the
// exit command (the tray menu's, or SIGTERM's, which posts it) or the window manager's close
// (Alt+F4) to its loop ended, every device page gone and every thread joined; settled, and
// soon after its start while it paints and its devices attach.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/ProgramBenchSupport.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "platform/dui/DuiMessages.h"
#include "platform/dui/MenuWnd.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "sim/VirtualDevices.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Way : int64_t { kExitCommand, kWindowClose };

// The run's X server is up and the program's files have a folder of the run's own; else the
// bench is skipped.
bool PrepareVirtualRun(benchmark::State& state, const sdltest::XvfbServer& server)
{
    if (const std::string failure = benchsupport::PrepareRun(server); !failure.empty()) {
        state.SkipWithError(failure.c_str());
        return false;
    }
    sim::RegisterVirtualDevices();
    hid::UseVirtualBackend();
    return true;
}

// The program started on fresh virtual devices (all six when none is named); null, and the
// bench skipped, when it did not start.
std::unique_ptr<CProgram> StartOn(benchmark::State& state, const std::vector<std::string>& devices)
{
    hid::TheVirtualBus().Reset();
    hid::TheVirtualBus().PlugModels(devices, nullptr);
    auto program = std::make_unique<CProgram>();
    if (program->Start())
        return program;
    state.SkipWithError("the program did not start");
    return nullptr;
}

// Runs the program's loop to its end and lets the program go: when that was done. A quit left
// behind would end the next program's loop at once: it is taken out.
Clock::time_point RunToTheEnd(std::unique_ptr<CProgram> program)
{
    program->Run();
    program.reset();
    const Clock::time_point ended = Clock::now();
    MSG quit;
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return ended;
}

double Milliseconds(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

// The argument picks how the program is told to end. Counter: the milliseconds to its end.
void BM_ProgramExit(benchmark::State& state)
{
    sdltest::XvfbServer server({"-screen", "0", "1920x1080x24"});
    if (!PrepareVirtualRun(state, server))
        return;
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CProgram> program = StartOn(state, {});
        if (!program)
            return;
        CMainWnd& window = *program->MainWindow();
        sdltest::PumpUntil([&] { return benchsupport::EveryShownDeviceAttached(window); });
        // Past the connect sequences and the start-up timer, as a user who quits would be.
        benchsupport::PumpFor(std::chrono::milliseconds(1500));
        state.ResumeTiming();
        const auto start = Clock::now();
        if (state.range(0) == kExitCommand)
            PostExitCommand(window.GetHWND());
        else
            ::PostMessage(window.GetHWND(), WM_CLOSE, 0, 0);
        totalMs += Milliseconds(RunToTheEnd(std::move(program)) - start);
    }
    state.counters["exit_ms"] = totalMs / static_cast<double>(state.iterations());
    hid::TheVirtualBus().Reset();
}
BENCHMARK(BM_ProgramExit)
    ->ArgName("way")
    ->Arg(kExitCommand)
    ->Arg(kWindowClose)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// How the program is told to end soon after its start: SIGTERM itself, the tray menu's "exit" or
// the window manager's close.
enum StartWay : int64_t { kSignal, kTrayExit, kClose };
// The devices on the bus: all six, or the keyboard and the mouse through their receivers only.
enum Devices : int64_t { kAll, kReceivers };

void TellToEnd(StartWay way, HWND window)
{
    switch (way) {
    case kSignal: ::kill(::getpid(), SIGTERM); break;
    case kTrayExit: {
        auto* exit = new MenuCmd();
        std::wcsncpy(exit->szName, L"exit", 255);
        ::PostMessage(window, WM_MENUCLICK, reinterpret_cast<WPARAM>(exit), 0);
        break;
    }
    case kClose: ::PostMessage(window, WM_CLOSE, 0, 0); break;
    }
}

// Arguments: the way, the devices, and how long after its loop starts the program is told to
// end (0: before its first paint, which starts its devices' discovery). Told from a thread of its
// own while the program's own loop runs, as a user or the session tells it. Counter: the
// milliseconds from then to its end.
void BM_ProgramQuitDuringStart(benchmark::State& state)
{
    // Every thread, the virtual devices' among them, leaves the signal to the program's watch.
    sigset_t exitSignal;
    sigemptyset(&exitSignal);
    sigaddset(&exitSignal, SIGTERM);
    sdltest::XvfbServer server({"-screen", "0", "1920x1080x24"});
    if (!PrepareVirtualRun(state, server))
        return;
    const auto way = static_cast<StartWay>(state.range(0));
    const std::vector<std::string> devices =
        state.range(1) == kAll ? std::vector<std::string>{}
                               : std::vector<std::string>{"keyboard-receiver", "mouse-receiver", "mousepad", "headset"};
    const std::chrono::milliseconds after(state.range(2));
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pthread_sigmask(SIG_BLOCK, &exitSignal, nullptr);
        std::unique_ptr<CProgram> program = StartOn(state, devices);
        if (!program)
            return;
        const HWND window = program->MainWindow()->GetHWND();
        Clock::time_point told;
        std::thread user([&, start = Clock::now()] {
            std::this_thread::sleep_until(start + after);
            told = Clock::now();
            TellToEnd(way, window);
        });
        state.ResumeTiming();
        const Clock::time_point ended = RunToTheEnd(std::move(program));
        user.join();
        totalMs += Milliseconds(ended - told);
    }
    state.counters["exit_ms"] = totalMs / static_cast<double>(state.iterations());
    hid::TheVirtualBus().Reset();
}
BENCHMARK(BM_ProgramQuitDuringStart)
    ->ArgNames({"way", "devices", "after_ms"})
    ->ArgsProduct({{kSignal, kTrayExit, kClose}, {kAll, kReceivers}, {0, 600, 1200}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
