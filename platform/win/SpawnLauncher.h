#pragma once
// The desktop's program launcher: starts the program with posix_spawnp in a session of its own (it
// outlives this one and is reaped when it ends, which its running flag then tells), with the
// argument vector as it stands and no shell.
#include "platform/win/ProgramLauncher.h"

namespace win {

class SpawnLauncher final : public IProgramLauncher {
public:
    // True once the program's image replaced the started process; false when it could not be
    // found or run.
    bool Launch(const std::vector<std::string>& argv, const ProgramRunning& running) override;
};

}  // namespace win
