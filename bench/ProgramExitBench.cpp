// How long the whole program on the six virtual devices takes to end once it is told to: from the
// exit command (the tray menu's, or SIGTERM's, which posts it) or the window manager's close
// (Alt+F4) to its loop ended, every device page gone and every thread joined.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/ProgramBenchSupport.h"
#include "devices/base/ZelvaronUSBDevice.h"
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

// The argument picks how the program is told to end. Counter: the milliseconds to its end.
void BM_ProgramExit(benchmark::State& state)
{
    sdltest::XvfbServer server({"-screen", "0", "1920x1080x24"});
    if (const std::string failure = benchsupport::PrepareRun(server); !failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    sim::RegisterVirtualDevices();
    hid::UseVirtualBackend();
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hid::TheVirtualBus().Reset();
        hid::TheVirtualBus().PlugModels({}, nullptr);
        auto program = std::make_unique<CProgram>();
        if (!program->Start()) {
            state.SkipWithError("the program did not start");
            return;
        }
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
        program->Run();
        program.reset();
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        MSG quit;
        while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        state.ResumeTiming();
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

}  // namespace
