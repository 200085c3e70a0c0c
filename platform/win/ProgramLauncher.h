#pragma once
// Starts another program (the on-screen keyboard, the desktop's keyboard and mouse settings) from
// a fixed argument vector, never through a shell, so no text of the vector is ever interpreted.
// The desktop installs the real launcher; tests install a recording one. With none installed
// nothing starts and a line goes to the error stream. May be called from any thread.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

// True while a started program runs: the launcher sets it once the program started and clears
// it when the program has ended, from whatever thread sees that.
using ProgramRunning = std::shared_ptr<std::atomic<bool>>;

class IProgramLauncher {
public:
    virtual ~IProgramLauncher() = default;
    // argv[0] names the program (searched on PATH when it holds no '/'); true once it started.
    // `running` (may be null) follows the started program.
    virtual bool Launch(const std::vector<std::string>& argv, const ProgramRunning& running) = 0;
};

namespace win {

// nullptr: none again. A launcher is removed before it goes.
void SetProgramLauncher(IProgramLauncher* launcher);

// False for an empty vector, without a launcher, or when the program could not be started.
bool LaunchProgram(const std::vector<std::string>& argv, const ProgramRunning& running = nullptr);

}  // namespace win
