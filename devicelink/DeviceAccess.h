#pragma once
// A supported device that is there but whose node the system will not open: what the user is
// told of it (which device, why, what to do), and the survey `make run` makes before it falls
// back to the virtual devices.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "devicelink/HidDevice.h"
#include "devicelink/UdevRule.h"

struct DeviceAccessProblem {
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    std::uint16_t InterfaceNumber = 0;
    std::uint16_t Kind = 0;   // of its row in HidInterfaceTable
    std::string Node;         // "/dev/hidraw3"
    int Error = 0;            // the errno of the refused open
    UdevRuleState Rule;       // as it stood when the open was refused
};

// What is left to do when the node's permissions keep us out (not when it is held).
enum class AccessFix {
    ReloadRule,          // the rule is installed: reload the rules and replug
    ReinstallPackage,    // the packaged program's rule is missing
    InstallFromSource,   // a copy built from the source tree without the rule
};
AccessFix FixFor(const DeviceAccessProblem& problem);

// The problem when the last open of the path failed because the system refused a supported
// interface's node (not because the interface had gone meanwhile); false otherwise.
bool FindAccessProblem(const CHidDevice& hid, const wchar_t* path, DeviceAccessProblem& problem);

// The device's name in the language files ("kb_device_name_text", ...) and in English.
const wchar_t* DeviceNameTextId(std::uint16_t kind);
const char* DeviceEnglishName(std::uint16_t kind);

// The errno's words, in English whatever the locale ("Permission denied").
std::string ErrorWords(int error);

// Whether another program holds the node, rather than the node's permissions keeping us out.
bool IsHeldByAnotherProgram(const DeviceAccessProblem& problem);

// The line for standard error: the device, its node, the errno's words and the fix, the text of
// the language files' "device_access_..._text" in English.
std::string DeviceAccessText(const DeviceAccessProblem& problem);

// Opens every supported interface present on the installed backend, each refused node told once
// on `out`. 0 when one opened, 1 when none is present, 2 when some are present but none opens.
int SurveySupportedDevices(std::ostream& out);
