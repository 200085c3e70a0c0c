/*
 * Explains why a supported device cannot be opened and what the user can do about it.
 * FindAccessProblem turns the refusal kept by a CHidDevice into a DeviceAccessProblem, joining it
 * with the device's table row and the state of the udev rule; DeviceAccessText makes a sentence of
 * that, with FixFor choosing the advice. SurveySupportedDevices runs the same path over every
 * device found. Nothing is shared between calls except the CHidDevice, whose refusal must be read
 * before it opens another path.
 */
#include "devicelink/DeviceAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "devicelink/DevicePath.h"
#include "devicelink/DeviceTables.h"

namespace {

// All four ids parsed from the path must match, so another interface or collection of a supported
// device gives null. The pointer leads into HidInterfaceTable and is not the caller's to free.
const DeviceIdInfo* SupportedRow(const wchar_t* path)
{
    const auto row = std::find_if(HidInterfaceTable.begin(), HidInterfaceTable.end(), [&](const DeviceIdInfo& entry) {
        return entry.VendorId == ParseVid(path) && entry.ProductId == ParsePid(path) &&
               entry.InterfaceNumber == ParseInterface(path) && entry.CollectionNumber == ParseCollection(path);
    });
    return row != HidInterfaceTable.end() ? &*row : nullptr;
}

}  // namespace

std::string ErrorWords(int error)
{
    // Not strerror: the locale's words, and a buffer other threads share.
    const char* words = strerrordesc_np(error);
    // strerrordesc_np returns null for a number it does not know, and the text then falls back to
    // the number itself, such as "error 9999".
    return words != nullptr ? words : "error " + std::to_string(error);
}

bool FindAccessProblem(const CHidDevice& hid, const wchar_t* path, DeviceAccessProblem& problem)
{
    const hid::OpenRefusal refusal = hid.GetOpenRefusal();
    const DeviceIdInfo* row = SupportedRow(path);
    // A node that is missing or whose device has left is a plug in progress, not a refusal.
    if (row == nullptr || refusal.error == 0 || refusal.error == ENOENT || refusal.error == ENODEV ||
        refusal.error == ENXIO)
        return false;
    // The rule is looked up now and stored, so advice given later describes the moment of the
    // refusal. When the function returns false, problem is left untouched.
    problem = {row->VendorId, row->ProductId, row->InterfaceNumber, row->Kind, refusal.node, refusal.error, FindUdevRule()};
    return true;
}

const wchar_t* DeviceNameTextId(std::uint16_t kind)
{
    switch (kind) {
    case kKindKeyboard:
    case kKindKeyboardReceiver: return L"kb_device_name_text";
    case kKindMouse:
    case kKindMouseReceiver: return L"ms_device_name_text";
    case kKindMousePad: return L"hard_mp_device_name_text";
    case kKindHeadset: return L"hd_device_name_text";
    default: return L"unknow_device_name_text";
    }
}

const char* DeviceEnglishName(std::uint16_t kind)
{
    switch (kind) {
    case kKindKeyboard: return "keyboard";
    case kKindKeyboardReceiver: return "keyboard's receiver";
    case kKindMouse: return "mouse";
    case kKindMouseReceiver: return "mouse's receiver";
    case kKindMousePad: return "mouse pad";
    case kKindHeadset: return "headset";
    default: return "device";
    }
}

bool IsHeldByAnotherProgram(const DeviceAccessProblem& problem) { return problem.Error == EBUSY; }

AccessFix FixFor(const DeviceAccessProblem& problem)
{
    // A rule that was found wins over the packaging: with the file in place a reinstall would
    // change nothing, while the running system may not have applied it yet.
    if (!problem.Rule.FoundRule.empty())
        return AccessFix::ReloadRule;
    return problem.Rule.Packaged ? AccessFix::ReinstallPackage : AccessFix::InstallFromSource;
}

std::string DeviceAccessText(const DeviceAccessProblem& problem)
{
    std::string text = std::string("the ") + DeviceEnglishName(problem.Kind) + " (" + problem.Node +
                       ") cannot be opened: " + ErrorWords(problem.Error) + ". ";
    // This must come before FixFor, which looks only at the udev rule and would advise a reload or
    // an install for a node that is merely in use.
    if (IsHeldByAnotherProgram(problem))
        return text + "Another program holds it; it is taken as soon as that program lets it go.";
    switch (FixFor(problem)) {
    case AccessFix::ReloadRule:
        return text + "The udev rule is installed (" + problem.Rule.FoundRule +
               "): reload the rules (sudo udevadm control --reload-rules), then replug the device. A session "
               "without a seat (over ssh, for one) gets no access from the rule.";
    case AccessFix::ReinstallPackage:
        return text + "The package's udev rule is missing: reinstall the package (sudo apt install --reinstall "
                      "karvo-sela-v2), then replug the device.";
    case AccessFix::InstallFromSource: break;
    }
    return text + "Install the udev rule from the source tree (sudo cmake --install build, or sudo "
                  "tools/install-udev-rule), then replug the device.";
}

int SurveySupportedDevices(std::ostream& out)
{
    CHidDevice hid;
    if (!hid.EnumDevices())
        return 1;
    bool present = false;
    std::vector<DeviceAccessProblem> refused;
    for (const wchar_t* path = hid.NextDevicePath(); path != nullptr; path = hid.NextDevicePath()) {
        if (SupportedRow(path) == nullptr)
            continue;
        present = true;
        // One device that opens settles the survey, and refusals gathered so far are dropped
        // without being printed. That is why printing waits until the loop is over.
        if (hid.Open(path, TRUE, TRUE, TRUE, FALSE) != 0)
            return 0;
        DeviceAccessProblem problem;
        // Several paths can lead to one node, so a refusal is kept only if its node is new. A
        // device that fails without a reportable refusal is not listed but still counts as
        // present.
        if (FindAccessProblem(hid, path, problem) &&
            std::none_of(refused.begin(), refused.end(), [&](const auto& told) { return told.Node == problem.Node; }))
            refused.push_back(problem);
    }
    for (const DeviceAccessProblem& problem : refused)
        out << "KARVO Sela V2: " << DeviceAccessText(problem) << "\n";
    // With a single supported path refused for EACCES this prints one line and returns 2; with
    // only unsupported devices it prints nothing and returns 1.
    return present ? 2 : 1;
}
