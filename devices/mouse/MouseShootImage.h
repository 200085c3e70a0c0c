#pragma once
// The mouse's recoil ("shoot") image: a 24-byte header (magic 0x55AA, total size, gun count 4,
// reserved, the four gun offsets) and one block per gun (u16 event count, two reserved bytes,
// four bytes per event), all little-endian, from the gun files "ShootData_<g>.Shoot".
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dui/DuiString.h"
#include "profile/ProfileRecords.h"

namespace mouseshoot {

inline constexpr int kGunCount = 4;
inline constexpr int kHeaderSize = 24;

using GunEvents = std::vector<MacroEventRecord>;

// The "Events" of each gun file of the folder, each file read once; a missing or invalid file
// gives an empty gun.
std::vector<GunEvents> ReadGunFiles(const CDuiString& folder);
// The image of the four guns; nothing when its size or an offset does not fit 16 bits.
std::optional<std::vector<uint8_t>> BuildImage(const std::vector<GunEvents>& guns);

}  // namespace mouseshoot
