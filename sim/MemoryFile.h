#pragma once
// The file a virtual device keeps its memory in between starts, as a real one keeps it in flash:
// the regions the commands write (information block, key tables, key colours, macro and shoot
// images, profile memory), each without its trailing zero bytes, and a check sum over the whole.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/DeviceFirmware.h"

namespace sim {

using RegionMemory = std::array<std::vector<uint8_t>, kRegionCount>;

// Whether the region is kept in the file; light frames and the power status are not.
bool IsKeptRegion(Region region);

// The file's bytes for the kept regions of the memory.
std::string EncodeMemoryFile(const RegionMemory& memory);
// The kept regions the file holds, each kRegionSize long; nothing for a file that is damaged,
// short or of another kind.
std::optional<RegionMemory> DecodeMemoryFile(std::string_view file);

}  // namespace sim
