#include "bench/ProgramBenchSupport.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>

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

// On-CPU nanoseconds of each thread of the process, by "<thread id> <thread name>".
std::map<std::string, long long> ThreadCpu()
{
    std::map<std::string, long long> cpu;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return cpu;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream schedstat(task + "/schedstat");
        std::ifstream comm(task + "/comm");
        long long onCpu = 0;
        std::string name;
        if (schedstat >> onCpu && std::getline(comm, name))
            cpu[std::string(entry->d_name) + " " + name] = onCpu;
    }
    closedir(tasks);
    return cpu;
}

}  // namespace

ThreadCpuMeter::ThreadCpuMeter() : start_(ThreadCpu()), startTime_(std::chrono::steady_clock::now()) {}

std::map<std::string, double> ThreadCpuMeter::Percent() const
{
    const std::map<std::string, long long> now = ThreadCpu();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime_).count();
    std::map<std::string, double> used;
    for (const auto& [thread, ns] : now) {
        const auto was = start_.find(thread);
        used[thread] = static_cast<double>(ns - (was != start_.end() ? was->second : 0)) / 1e9 / seconds * 100.0;
    }
    return used;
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
