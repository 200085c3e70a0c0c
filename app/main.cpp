// KARVO Sela V2: entry point.
#include <cstdio>
#include <cstdlib>

#include "platform/hid/Hid.h"
#include "platform/win/SystemMetrics.h"
#include "sim/VirtualDevices.h"

int main() {
    sim::RegisterVirtualDevices();
    const hid::BackendChoice hid = hid::SelectBackendFromEnvironment();
    if (!hid.ok) {
        std::fprintf(stderr, "KARVO Sela V2: %s\n", hid.description.c_str());
        return 1;
    }
    std::printf("KARVO Sela V2\n");
    std::printf("HID backend: %s\n", hid.description.c_str());
    std::printf("Display: %s\n", win::DescribeDisplay().c_str());
    return 0;
}
