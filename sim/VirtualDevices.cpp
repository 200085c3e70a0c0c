#include "sim/VirtualDevices.h"

#include "platform/hid/VirtualBus.h"

namespace sim {

// Each device kind adds its model's registration here as the model is built.
void RegisterVirtualDevices() {}

}  // namespace sim
