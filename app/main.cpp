// KARVO Sela V2: entry point.
#include <cstdio>
#include <iostream>
#include <span>

#include "platform/hid/Hid.h"
#include "platform/win/Folders.h"
#include "shell/CommandLine.h"
#include "shell/ExitSignals.h"
#include "shell/Startup.h"
#include "sim/PlugControl.h"
#include "sim/VirtualDevices.h"

int main(int argc, char** argv) {
    // Before any thread starts (the hidraw node watch, the virtual devices' plug listener), so that
    // none of them takes an exit signal the program's watch is to read.
    BlockExitSignals();
    if (const auto answered = AnswerCommandLine(std::span<const char* const>(argv + 1, argc - 1), std::cout, std::cerr))
        return *answered;
    // The virtual devices keep their memory between starts, as real ones do (only a program on
    // them plugs them).
    sim::RegisterVirtualDevices(win::StateFolder() + "/" + win::kProductName);
    const hid::BackendChoice hid = hid::SelectBackendFromEnvironment();
    if (!hid.ok) {
        std::fprintf(stderr, "KARVO Sela V2: %s\n", hid.description.c_str());
        return 1;
    }
    // Other processes of this user may plug and unplug the virtual devices while the program runs.
    if (hid.virtualDevices && !sim::AcceptPlugCommands())
        std::fprintf(stderr, "KARVO Sela V2: the virtual devices cannot be plugged at run time\n");
    return RunProgram();
}
