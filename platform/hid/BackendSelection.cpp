// The backend the program runs on, from SELA_HID.
#include <cstdlib>
#include <sstream>

#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"

namespace hid {
namespace {

// Splits at commas, trims spaces at both ends and drops empty entries: "keyboard, mouse ,," gives
// "keyboard" and "mouse". Spaces within a name stay.
std::vector<std::string> ModelList(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) {
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
    }
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

// A malformed value or a failed PlugModels returns before UseVirtualBackend, so this function then
// switches to no backend.
BackendChoice SelectBackendFromEnvironment() {
    const char* value = std::getenv("SELA_HID");
    const std::string text = value ? value : "";
    if (text.empty()) {
        UseHidrawBackend();
        return {true, "hidraw"};
    }
    if (text != "virtual" && text.rfind("virtual:", 0) != 0)
        return {false, "SELA_HID=\"" + text + "\" is neither \"virtual\" nor \"virtual:<device>,...\""};
    // The prefix "virtual:" is 8 characters long, so both "virtual" and "virtual:" give an empty
    // list, which stands for every registered model.
    const std::vector<std::string> names = ModelList(text.size() > 8 ? text.substr(8) : "");
    std::string error;
    if (!TheVirtualBus().PlugModels(names, &error)) return {false, error};
    UseVirtualBackend();
    // An empty request is described by the names of all the models, not by an empty list.
    const std::vector<std::string> plugged = names.empty() ? TheVirtualBus().ModelNames() : names;
    return {true, "virtual (" + (plugged.empty() ? std::string("no device models") : Joined(plugged)) + ")", true};
}

}  // namespace hid
