// Exits 0 when a supported device is present and can be opened; otherwise names each one present
// that the system refuses to open, with the reason and the fix, and exits 2 (1: none present).
// `make run` runs it to choose between the machine's devices and the virtual ones.
#include <iostream>

#include "devicelink/DeviceAccess.h"
#include "platform/hid/Hid.h"

int main()
{
    hid::UseHidrawBackend();
    return SurveySupportedDevices(std::cerr);
}
