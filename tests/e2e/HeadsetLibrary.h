#pragma once
// What the headset's library answers for a property of its playback or capture side: where the
// virtual headset keeps its equaliser, microphone, monitor and voice changer.
#include <optional>
#include <string>

#include "platform/cmedia/ConfLib.h"

namespace e2etest {

inline std::optional<std::wstring> HeadsetProperty(int flow, const wchar_t* name)
{
    cmedia::ConfLibrary& library = cmedia::CurrentConfLibrary();
    ConfLibDeviceInfo device;
    if (library.GetDeviceById(flow, 0, &device) != 0)
        return std::nullopt;
    alignas(int) unsigned char buffer[kConfPropertyBufferSize] = {};
    void* value = buffer;
    if (library.PropertyControl(device, name, &value, nullptr, kConfPropertyRead) != 0)
        return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(buffer));
}

}  // namespace e2etest
