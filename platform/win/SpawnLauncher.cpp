#include "platform/win/SpawnLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/win/SpawnAttributes.h"

extern char** environ;

namespace win {

bool SpawnLauncher::Launch(const std::vector<std::string>& argv, const ProgramRunning& running) {
    if (argv.empty() || argv.front().empty()) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Its own session: the program lives on its own.
    posix_spawnattr_t attributes;
    if (!InitSpawnAttributes(attributes, POSIX_SPAWN_SETSID)) return false;
    pid_t child = -1;
    // The exec's failure (no such program, not executable) comes back as the result.
    const int result = posix_spawnp(&child, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) return false;
    if (running) *running = true;
    // Reaped whenever it ends, so it never stays behind as a zombie of this program.
    std::thread([child, running] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (running) *running = false;
    }).detach();
    return true;
}

}  // namespace win
