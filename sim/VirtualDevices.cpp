#include "sim/VirtualDevices.h"

#include "platform/hid/VirtualBus.h"
#include "sim/HeadsetFirmware.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MouseFirmware.h"
#include "sim/MousePadFirmware.h"

namespace sim {

// Each device kind adds its model's registration here as the model is built.
void RegisterVirtualDevices(const std::string& memoryFolder) {
    RegisterKeyboardModel(hid::TheVirtualBus(), memoryFolder);
    RegisterMouseModel(hid::TheVirtualBus(), memoryFolder);
    RegisterMousePadModel(hid::TheVirtualBus(), memoryFolder);
    RegisterHeadsetModel(hid::TheVirtualBus(), memoryFolder);
}

}  // namespace sim
