/*
 * Starts, runs and ends the whole program for the benchmarks, and measures the CPU time and memory
 * used meanwhile. A run begins with PrepareRun, which sets the environment the program reads, and
 * finishes with EndProgram, which clears what would leak into the next run. The CPU meters take a
 * reading of the kernel's per-thread counters when they are made, and each later query reads them
 * again and divides the difference by the elapsed time. Both meters get their counters from
 * ThreadCpu, whose keys join thread id and name; NamedThreadPercent takes those keys apart again.
 */
#include "bench/ProgramBenchSupport.h"

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <thread>

#include "devices/base/ZelvaronUSBDevice.h"
#include "platform/hid/VirtualBus.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Tick.h"
#include "platform/win/Timer.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"
#include "shell/Startup.h"
#include "tests/platform/dui/sdl/ScreenPump.h"
#include "tests/platform/dui/sdl/XvfbServer.h"

namespace benchsupport {

// A missing selector leaves the count at 0 and so gives false, which lets callers poll this while
// the window is still being built.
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


bool UsePrivateProgramFolders()
{
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/sela-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, folder, 1);
    CPaintManagerUI::SetInstancePath(win::Utf8ToWide(std::string(SELA_SOURCE_DIR) + "/res/").c_str());
    return true;
}

std::string PrepareRun(const sdltest::XvfbServer& server)
{
    if (!server.Running())
        return "no X server: " + server.Failure();
    return UsePrivateProgramFolders() ? "" : "no folder for the program's files";
}

void PumpFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    sdltest::PumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
}

void RunProgramFor(CProgram& program, std::chrono::milliseconds time, const std::function<void()>& atEnd)
{
    // Taken before the loop starts, since the timer's handler needs the handle while Run holds
    // this thread.
    const HWND mainWindow = program.MainWindow()->GetHWND();
    const HWND timer = CreateMessageWindow([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        // The timer is stopped first, so a slow `atEnd` can't be followed by a second tick. The
        // exit command is posted only after `atEnd`, which therefore still sees the program
        // running.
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

void EndProgram(std::unique_ptr<CProgram>& program, bool ended)
{
    // A program still running gets a 1 ms run, so that it leaves through its normal exit command
    // before it is destroyed.
    if (program != nullptr && !ended)
        RunProgramFor(*program, std::chrono::milliseconds(1), [] {});
    program.reset();
    MSG quit;
    // The filter takes out quit messages only, and the loop goes on until none is left; one left
    // queued would end the next program's loop at once.
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    hid::TheVirtualBus().Reset();
    unsetenv("PULSE_SERVER");
}

namespace {

// From each thread's schedstat: nanoseconds on a CPU and the times it was put on one.
struct ThreadRuns {
    long long onCpu = 0;
    long long runs = 0;
};

// Each thread of a process ("self" or a process id), by "<thread id> <thread name>".
std::map<std::string, ThreadRuns> ThreadCpu(const std::string& process = "self")
{
    std::map<std::string, ThreadRuns> cpu;
    const std::string folder = "/proc/" + process + "/task";
    DIR* tasks = opendir(folder.c_str());
    if (tasks == nullptr)
        return cpu;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = folder + "/" + entry->d_name;
        std::ifstream schedstat(task + "/schedstat");
        std::ifstream comm(task + "/comm");
        ThreadRuns runs;
        long long waited = 0;
        std::string name;
        // A thread can end between the listing and these reads; its streams then fail and it is
        // left out. The waiting time is read only to reach the third number.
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
        // A thread that started after the meter has no first reading and counts from 0. For
        // example, 50,000,000 ns more over 2 s is 0.05 / 2 * 100 = 2.5 percent.
        used[thread] = static_cast<double>(runs.onCpu - (was != start_.end() ? was->second : 0)) / 1e9 / seconds * 100.0;
    }
    return used;
}

std::map<std::string, double> ThreadCpuMeter::RunsPerSecondByThread() const
{
    const double seconds = Seconds();
    std::map<std::string, double> runs;
    for (const auto& [thread, now] : ThreadCpu()) {
        const auto was = startRuns_.find(thread);
        runs[thread] = static_cast<double>(now.runs - (was != startRuns_.end() ? was->second : 0)) / seconds;
    }
    return runs;
}

double ThreadCpuMeter::RunsPerSecond() const
{
    double total = 0;
    for (const auto& [thread, runs] : RunsPerSecondByThread())
        total += runs;
    return total;
}

// OnCpu reads `process_`, so that member must stay declared before `start_` in the class.
ProcessCpuMeter::ProcessCpuMeter(pid_t pid)
    : process_(std::to_string(pid)), start_(OnCpu()), startTime_(std::chrono::steady_clock::now())
{
}

long long ProcessCpuMeter::OnCpu() const
{
    long long sum = 0;
    for (const auto& [thread, runs] : ThreadCpu(process_))
        sum += runs.onCpu;
    return sum;
}

double ProcessCpuMeter::Percent() const
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime_).count();
    // Threads running in parallel add up, so the result can exceed 100.
    return static_cast<double>(OnCpu() - start_) / 1e9 / seconds * 100.0;
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // For a line such as "VmRSS:    5120 kB", stol skips the blanks and stops at the unit, giving
    // 5120. Without such a line the result is 0.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void PickLightMode(CMainWnd& window, CZelvaronUSBDevice& device, int mode)
{
    // The message names only its type and its sender, not a new value, so the panel has to be
    // changed before each call.
    const auto notify = [&](const wchar_t* type, const wchar_t* control) {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = device.GetManager()->FindSubControlByName(device.GetLightPanel(), control);
        window.Notify(msg);
    };
    device.GetOptionItem()->SetSelected(true);
    window.UpdateCurrentSelection();
    device.GetLightPanel()->SetBrightness(4);
    notify(L"valuechanged", L"deng_light_slider");
    device.GetLightPanel()->SelectLightMode(mode);
    notify(L"itemselect", L"light_combo_modeSelect");
}

double TimedWakeMicroseconds()
{
    constexpr int kWakes = 192;
    double perWake = 0;
    std::thread([&] {
        timespec start{};
        timespec end{};
        // This clock counts the CPU time of the calling thread alone, so the sleeping itself adds
        // nothing and both readings must be made inside the thread.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        for (int i = 0; i < kWakes; ++i)
            std::this_thread::sleep_for(win::kTickStep);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        // The nanosecond part may be negative and still comes out right: from 1.9 s to 2.1 s is
        // 1e9 - 8e8 = 2e8 ns. A total of 1.92 ms over 192 wakes gives 10 microseconds.
        perWake = ((end.tv_sec - start.tv_sec) * 1e9 + static_cast<double>(end.tv_nsec - start.tv_nsec)) / 1e3 / kWakes;
    }).join();
    return perWake;
}

double NamedThreadPercent(const std::map<std::string, double>& percent, const std::string& name)
{
    double sum = 0;
    // Only the first space separates id from name, so "1234 audio loop" matches "audio loop". The
    // comparison is exact, and Linux keeps at most 15 characters of a thread's name, so a longer
    // `name` matches nothing.
    for (const auto& [thread, share] : percent)
        if (thread.substr(thread.find(' ') + 1) == name)
            sum += share;
    return sum;
}

}  // namespace benchsupport
