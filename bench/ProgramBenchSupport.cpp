#include "bench/ProgramBenchSupport.h"

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <thread>

#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "tests/platform/dui/sdl/ScreenPump.h"

namespace benchsupport {

bool UsePrivateProgramFolders()
{
    char folder[] = "/tmp/sela-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, folder, 1);
    CPaintManagerUI::SetInstancePath(win::Utf8ToWide(std::string(SELA_SOURCE_DIR) + "/res/").c_str());
    return true;
}

void PumpFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    sdltest::PumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
}

void RunProgramFor(CProgram& program, std::chrono::milliseconds time, const std::function<void()>& atEnd)
{
    const HWND mainWindow = program.MainWindow()->GetHWND();
    const HWND timer = CreateMessageWindow([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER) {
            ::KillTimer(hwnd, 1);
            atEnd();
            PostExitCommand(mainWindow);
        }
        return 0;
    });
    ::SetTimer(timer, 1, static_cast<UINT>(time.count()), nullptr);
    program.Run();
    DestroyWindow(timer);
}

namespace {

// From each thread's schedstat: nanoseconds on a CPU and the times it was put on one.
struct ThreadRuns {
    long long onCpu = 0;
    long long runs = 0;
};

// Each thread of the process, by "<thread id> <thread name>".
std::map<std::string, ThreadRuns> ThreadCpu()
{
    std::map<std::string, ThreadRuns> cpu;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return cpu;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream schedstat(task + "/schedstat");
        std::ifstream comm(task + "/comm");
        ThreadRuns runs;
        long long waited = 0;
        std::string name;
        if (schedstat >> runs.onCpu >> waited >> runs.runs && std::getline(comm, name))
            cpu[std::string(entry->d_name) + " " + name] = runs;
    }
    closedir(tasks);
    return cpu;
}

}  // namespace

ThreadCpuMeter::ThreadCpuMeter() : startTime_(std::chrono::steady_clock::now())
{
    for (const auto& [thread, runs] : ThreadCpu()) {
        start_[thread] = runs.onCpu;
        startRuns_[thread] = runs.runs;
    }
}

double ThreadCpuMeter::Seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime_).count();
}

std::map<std::string, double> ThreadCpuMeter::Percent() const
{
    const double seconds = Seconds();
    std::map<std::string, double> used;
    for (const auto& [thread, runs] : ThreadCpu()) {
        const auto was = start_.find(thread);
        used[thread] = static_cast<double>(runs.onCpu - (was != start_.end() ? was->second : 0)) / 1e9 / seconds * 100.0;
    }
    return used;
}

double ThreadCpuMeter::RunsPerSecond() const
{
    const double seconds = Seconds();
    long long runs = 0;
    for (const auto& [thread, now] : ThreadCpu()) {
        const auto was = startRuns_.find(thread);
        runs += now.runs - (was != startRuns_.end() ? was->second : 0);
    }
    return static_cast<double>(runs) / seconds;
}

double TimedWakeMicroseconds()
{
    constexpr int kWakes = 200;
    double perWake = 0;
    std::thread([&] {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        for (int i = 0; i < kWakes; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        perWake = ((end.tv_sec - start.tv_sec) * 1e9 + static_cast<double>(end.tv_nsec - start.tv_nsec)) / 1e3 / kWakes;
    }).join();
    return perWake;
}

double NamedThreadPercent(const std::map<std::string, double>& percent, const std::string& name)
{
    double sum = 0;
    for (const auto& [thread, share] : percent)
        if (thread.substr(thread.find(' ') + 1) == name)
            sum += share;
    return sum;
}

}  // namespace benchsupport
