#pragma once
// What the benchmarks that run the whole program share: the program's files in a folder of the
// run's own, the message loop for a while, and the CPU each of the process's threads used.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

namespace sdltest {
class XvfbServer;
}
class CMainWnd;
class CProgram;
class CZelvaronUSBDevice;

namespace benchsupport {

// Points the program's per-user files and its resources at places of this run; false when no
// folder could be made.
bool UsePrivateProgramFolders();
// The private folders once the run's X server is up; why not, or empty when all is ready.
std::string PrepareRun(const sdltest::XvfbServer& server);

// Each of the four devices shown on the selector has its page attached and its channel open.
bool EveryShownDeviceAttached(CMainWnd& window);

// Handles the program's messages for the given time.
void PumpFor(std::chrono::milliseconds time);

// Runs the program's own message loop, with no pump of the bench waking it, for the given time;
// then calls `atEnd` from within the loop and ends the program as its exit command does.
void RunProgramFor(CProgram& program, std::chrono::milliseconds time, const std::function<void()>& atEnd);

// Ends the program unless `ended` says it ran to its end, drops it with the quit it left queued,
// and unplugs the virtual devices, so that the next run starts afresh.
void EndProgram(std::unique_ptr<CProgram>& program, bool ended);

// The CPU each thread of the process has used since the meter was made.
class ThreadCpuMeter {
public:
    ThreadCpuMeter();
    // Percent of one core, by "<thread id> <thread name>".
    std::map<std::string, double> Percent() const;
    // How often a thread of the process was put on a CPU, per second, all threads together:
    // mostly the wakes of its waits.
    double RunsPerSecond() const;
    // The same, by "<thread id> <thread name>".
    std::map<std::string, double> RunsPerSecondByThread() const;

private:
    double Seconds() const;

    std::map<std::string, long long> start_;
    std::map<std::string, long long> startRuns_;
    std::chrono::steady_clock::time_point startTime_;
};

// The CPU another process (an X or sound server) has used since the meter was made.
class ProcessCpuMeter {
public:
    explicit ProcessCpuMeter(pid_t pid);
    // Percent of one core, all its threads together.
    double Percent() const;

private:
    long long OnCpu() const;

    std::string process_;
    long long start_;
    std::chrono::steady_clock::time_point startTime_;
};

// This process's resident memory.
long ResidentKilobytes();

// The light mode picked on the device's page at full brightness, as the user picks it: the page
// chosen, the brightness slider, then the mode list.
void PickLightMode(CMainWnd& window, CZelvaronUSBDevice& device, int mode);

// The CPU this machine spends on one timed wake of an otherwise idle thread, in microseconds:
// what each wake of the program costs before it does anything. The thread sleeps a timer tick at
// a time, as the program's short waits do: on a virtual machine a longer sleep costs more.
double TimedWakeMicroseconds();

// The share of the threads called `name` together; 0 when none is.
double NamedThreadPercent(const std::map<std::string, double>& percent, const std::string& name);

}  // namespace benchsupport
