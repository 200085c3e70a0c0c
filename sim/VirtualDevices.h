#pragma once
// Registers every virtual device model with the process's virtual bus under its SELA_HID name
// (keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad, headset). Called once by main
// and by test fixtures before the backend is chosen; calling it again replaces the registrations.
namespace sim {

void RegisterVirtualDevices();

}  // namespace sim
