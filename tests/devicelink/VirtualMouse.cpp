/*
 * Walks the HID enumeration once and returns the first path whose product id and marker both
 * match, as a string of its own; a failed enumeration and no match both give an empty string.
 */
#include "tests/devicelink/VirtualMouse.h"

#include "devicelink/DevicePath.h"
#include "devicelink/HidDevice.h"

namespace devicelinktest {

std::wstring FindPath(std::uint16_t productId, const wchar_t* marker)
{
    CHidDevice enumerator;
    if (!enumerator.EnumDevices())
        return {};
    for (const wchar_t* path = enumerator.NextDevicePath(); path != nullptr; path = enumerator.NextDevicePath()) {
        const std::wstring candidate = path;
        if (ParsePid(path) == productId && candidate.find(marker) != std::wstring::npos)
            return candidate;
    }
    return {};
}

}  // namespace devicelinktest
