#pragma once
// Device paths of the form hid#vid_320f&pid_505b&mi_01&col04#<backend path>, the form whose
// numbers the device link reads; "&col" only for interfaces with several top-level collections.
#include <cstdint>
#include <optional>
#include <string>

namespace hid {

struct HidPath {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint8_t interfaceNumber = 0;
    int collection = 0;   // 1-based; 0 for an interface with a single top-level collection
    std::string backendPath;   // printable ASCII without '#'
};

std::wstring FormPath(const HidPath& path);
std::optional<HidPath> ParsePath(const std::wstring& path);

// Index of the collection a path names within its interface's descriptor; -1 when the path's
// "&col" part does not fit an interface with that many collections.
int CollectionIndex(const HidPath& path, size_t collections);

}  // namespace hid
