#include "bench/ProgramBenchSupport.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>

#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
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

std::map<std::string, double> CpuPercent(const std::map<std::string, long long>& before,
                                         const std::map<std::string, long long>& after, double seconds)
{
    std::map<std::string, double> used;
    for (const auto& [thread, ns] : after) {
        const auto was = before.find(thread);
        used[thread] = static_cast<double>(ns - (was != before.end() ? was->second : 0)) / 1e9 / seconds * 100.0;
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
