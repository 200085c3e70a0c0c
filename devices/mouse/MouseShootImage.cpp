/*
 * Turns the four gun files into one binary recoil image. ReadGunFiles parses the JSON events into
 * a list per gun, and BuildImage sizes the image, then writes the header and the gun blocks. A
 * single cursor runs through the blocks and supplies the header's offsets.
 */
#include "devices/mouse/MouseShootImage.h"

#include "profile/JsonFile.h"

namespace mouseshoot {
namespace {

constexpr size_t kBlockHeader = 4;
constexpr size_t kEventSize = sizeof(MacroEventRecord);

// Low byte first; the value must fit 16 bits, which BuildImage's size check ensures.
void PutWord(std::vector<uint8_t>& image, size_t at, size_t value) {
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<GunEvents> ReadGunFiles(const CDuiString& folder) {
    // All four entries exist from the start, so a skipped file leaves its gun empty without
    // shifting the others.
    std::vector<GunEvents> guns(kGunCount);
    for (int g = 0; g < kGunCount; ++g) {
        // The name is appended directly, so the folder must end with its separator.
        CDuiString path;
        path.Format(L"%sShootData_%d.Shoot", folder.GetData(), g);
        const Json::Value file = CJsonFile::ReadJson(path);
        if (!file.isObject() || !file["Events"].isArray())
            continue;
        for (const Json::Value& event : file["Events"]) {
            MacroEventRecord record;
            if (ParseMacroEvent(event, record))
                guns[g].push_back(record);
        }
    }
    return guns;
}

std::optional<std::vector<uint8_t>> BuildImage(const std::vector<GunEvents>& guns) {
    size_t size = kHeaderSize;
    // Guns missing from the list count as empty, so the smallest image is 24 + 4 * 4 = 40 bytes.
    for (int g = 0; g < kGunCount; ++g)
        size += kBlockHeader + kEventSize * (g < static_cast<int>(guns.size()) ? guns[g].size() : 0);
    // The header's size field is 16 bits; every offset lies below the size.
    if (size > 0xFFFF)
        return std::nullopt;
    // The zero fill supplies the reserved bytes, which are not written later.
    std::vector<uint8_t> image(size, 0);
    image[0] = 0xAA;
    image[1] = 0x55;
    PutWord(image, 2, size);
    PutWord(image, 4, kGunCount);
    size_t cursor = kHeaderSize;
    for (int g = 0; g < kGunCount; ++g) {
        // The offsets fill bytes 16 to 23. If gun 0 has ten events, its block starts at 24 and gun
        // 1's at 24 + 4 + 40 = 68.
        PutWord(image, 16 + 2 * static_cast<size_t>(g), cursor);
        const GunEvents empty;
        const GunEvents& events = g < static_cast<int>(guns.size()) ? guns[g] : empty;
        PutWord(image, cursor, events.size());
        cursor += kBlockHeader;
        for (const MacroEventRecord& event : events) {
            image[cursor] = event.DelayLow;
            image[cursor + 1] = event.DelayHigh;
            image[cursor + 2] = event.Type;
            image[cursor + 3] = event.Button;
            cursor += kEventSize;
        }
    }
    return image;
}

}  // namespace mouseshoot
