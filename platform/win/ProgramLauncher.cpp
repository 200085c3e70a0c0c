/*
 * Keeps one process-wide launcher pointer, which it does not own, and passes each start request to
 * it, refusing requests that name no program.
 */
#include "platform/win/ProgramLauncher.h"

#include <atomic>
#include <cstdio>

namespace win {
namespace {

std::atomic<IProgramLauncher*> g_launcher{nullptr};

}  // namespace

void SetProgramLauncher(IProgramLauncher* launcher) { g_launcher = launcher; }

bool LaunchProgram(const std::vector<std::string>& argv, const ProgramRunning& running) {
    if (argv.empty() || argv.front().empty()) return false;
    // Loaded once, so the null check and the call use the same pointer.
    IProgramLauncher* launcher = g_launcher.load();
    if (!launcher) {
        std::fprintf(stderr, "KARVO Sela V2: no program launcher available; %s not started\n", argv.front().c_str());
        return false;
    }
    return launcher->Launch(argv, running);
}

}  // namespace win
