#pragma once
// Registers every virtual device model with the process's virtual bus under its SELA_HID name
// (keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad, headset). Called once by main
// and by test fixtures before the backend is chosen; calling it again replaces the registrations.
// Each model keeps its memory in a file of its own in the folder given; with none (tests) a
// model starts from the factory memory every time it is made.
#include <string>

namespace sim {

void RegisterVirtualDevices(const std::string& memoryFolder = {});

}  // namespace sim
