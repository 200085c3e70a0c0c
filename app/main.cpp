// KARVO Sela V2: entry point.
#include <cstdio>
#include <cstdlib>

int main() {
    const char* hid = std::getenv("SELA_HID");
    const char* display = std::getenv("DISPLAY");
    std::printf("KARVO Sela V2\n");
    std::printf("HID backend: %s\n", hid && *hid ? hid : "hidraw");
    std::printf("Display: %s\n", display && *display ? display : "none");
    return 0;
}
