#pragma once
// The virtual devices by their SELA_HID names while the program runs: the firmware plugged under
// each name, and the run-time plug control that plugs, unplugs and faults them by name.
#include <memory>
#include <string>

#include "platform/win/Types.h"
#include "sim/DeviceFirmware.h"

namespace sim {

// The firmware now answers under that name, through that link. The registered models remember
// what they plug; a test remembers firmware it plugged itself, to control it by name. Only a weak
// reference is kept: the firmware lives while the bus or its owner holds it.
void RememberFirmware(const std::string& name, const std::shared_ptr<DeviceFirmware>& firmware, Link link);
// The live firmware remembered under the name; null when there is none.
std::shared_ptr<DeviceFirmware> FirmwareNamed(const std::string& name);

// Runs one plug command (sim/PlugCommand.h); false for a command that names no action or device,
// or that could not be carried out (a plug the bus refused).
bool RunPlugCommand(WPARAM action, LPARAM device);
// Takes the plug commands of other processes of this user at the message port. Only a program on
// the virtual devices calls it: the commands change nothing else.
bool AcceptPlugCommands();

}  // namespace sim
