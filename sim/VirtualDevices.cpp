#include "sim/VirtualDevices.h"

#include "platform/hid/VirtualBus.h"
#include "sim/KeyboardFirmware.h"

namespace sim {

// Each device kind adds its model's registration here as the model is built.
void RegisterVirtualDevices() { RegisterKeyboardModel(hid::TheVirtualBus()); }

}  // namespace sim
