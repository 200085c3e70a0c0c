// KARVO Sela V2: entry point.
#include <cstdio>

#include "platform/hid/Hid.h"
#include "shell/Startup.h"
#include "sim/PlugControl.h"
#include "sim/VirtualDevices.h"

int main() {
    sim::RegisterVirtualDevices();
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
