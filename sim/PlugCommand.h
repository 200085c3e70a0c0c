#pragma once
// The run-time plug control's message: another process of this user (sela-send --virtual) plugs,
// unplugs or faults one virtual device of a program that runs on the virtual devices. Header only,
// so that the tool needs nothing of the models.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/win/Types.h"

namespace sim {

inline constexpr const wchar_t* kPlugControlMessage = L"SELA_VIRTUAL_DEVICE";

// wParam: the action; a fault applies to every request from then on, until the faults are cleared.
inline constexpr WPARAM kPlugActionUnplug = 0;
inline constexpr WPARAM kPlugActionPlug = 1;
inline constexpr WPARAM kPlugActionClearFaults = 2;
inline constexpr WPARAM kPlugActionFirstFault = 3;   // + the fault's index in kPlugFaultNames

// lParam: the device's index in this list of its SELA_HID names.
inline constexpr std::array<std::string_view, 6> kPlugDeviceNames = {
    "keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "mousepad", "headset"};
// In the order of sim::FaultKind.
inline constexpr std::array<std::string_view, 7> kPlugFaultNames = {
    "no-reply", "other-command", "bad-checksum", "status-error", "status-refused", "delay", "unplug-midway"};

struct PlugCommand {
    WPARAM action = 0;
    LPARAM device = 0;
};

template <std::size_t N>
std::optional<std::size_t> IndexOfName(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return i;
    return std::nullopt;
}

// "plug", "unplug" or "clear" with a device name; "fault" with a device and a fault name.
inline std::optional<PlugCommand> ParsePlugCommand(std::string_view action, std::string_view device,
                                                   std::string_view fault = {})
{
    const auto index = IndexOfName(kPlugDeviceNames, device);
    if (!index)
        return std::nullopt;
    const auto command = [&](WPARAM code) { return PlugCommand{code, static_cast<LPARAM>(*index)}; };
    if (action == "fault") {
        const auto kind = IndexOfName(kPlugFaultNames, fault);
        return kind ? std::optional(command(kPlugActionFirstFault + *kind)) : std::nullopt;
    }
    if (!fault.empty())
        return std::nullopt;
    if (action == "plug")
        return command(kPlugActionPlug);
    if (action == "unplug")
        return command(kPlugActionUnplug);
    if (action == "clear")
        return command(kPlugActionClearFaults);
    return std::nullopt;
}

}  // namespace sim
