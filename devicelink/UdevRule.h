#pragma once
// What the fix for a device the system will not open depends on: whether udev has the rule that
// opens the devices to the seat's user, and how this copy of the program came onto the machine.
#include <string>

// The rule's file name, as the package, cmake --install and tools/install-udev-rule name it.
inline constexpr const char* kUdevRuleName = "70-karvo-sela.rules";

struct UdevRuleState {
    std::string FoundRule;   // the rule in one of the folders udev reads; empty when none has it
    bool Packaged = false;   // this program is where the Debian package puts it, under /usr
};

UdevRuleState FindUdevRule();

// Tests: the folder that stands for "/" when looking for the rule (empty for the machine's own),
// and the program's path to go by (empty for this program's own).
void SetUdevSystemRoot(std::string root, std::string program = "");
