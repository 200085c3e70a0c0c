// KARVO Sela V2: entry point.
#include <cstdio>
#include <cstdlib>

#include "platform/win/SystemMetrics.h"

int main() {
    const char* hid = std::getenv("SELA_HID");
    std::printf("KARVO Sela V2\n");
    std::printf("HID backend: %s\n", hid && *hid ? hid : "hidraw");
    std::printf("Display: %s\n", win::DescribeDisplay().c_str());
    return 0;
}
