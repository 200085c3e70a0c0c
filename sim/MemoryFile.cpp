/*
 * Turns a device's memory regions into one checked byte string and back. After the magic line,
 * each kept region is written as a 32-bit length, low byte first, and its bytes, and a check sum
 * closes the file. Decoding verifies the magic and sum before it walks the lengths, and returns
 * either all kept regions or nothing.
 */
#include "sim/MemoryFile.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::string_view kMagic = "KARVO virtual device memory 1\n";
// This order is the file's layout: nothing in the file names a region, so reordering or changing
// the list makes existing files unreadable or misread.
constexpr Region kKeptRegions[] = {Region::InfoBlock,  Region::KeyTable,   Region::KeyTableB,    Region::KeyColors,
                                   Region::MacroImage, Region::ShootImage, Region::ProfileMemory};

// FNV-1a: enough to tell a torn or altered file from one this code wrote.
uint32_t CheckSum(std::string_view bytes) {
    uint32_t sum = 2166136261u;
    // The cast keeps bytes from 0x80 up from being sign-extended, which would change the sum where
    // char is signed.
    for (const char byte : bytes) sum = (sum ^ static_cast<uint8_t>(byte)) * 16777619u;
    return sum;
}

void PutWord(std::string& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(word >> shift));
}

uint32_t WordAt(std::string_view in, size_t at) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    return word;
}

}  // namespace

bool IsKeptRegion(Region region) {
    return std::find(std::begin(kKeptRegions), std::end(kKeptRegions), region) != std::end(kKeptRegions);
}

std::string EncodeMemoryFile(const RegionMemory& memory) {
    std::string out(kMagic);
    for (const Region region : kKeptRegions) {
        const auto& bytes = memory[static_cast<int>(region)];
        // The reverse search ends just past the last non-zero byte: 5, 0, 7, 0, 0 gives length 3,
        // and an all-zero region gives 0.
        const auto end = std::find_if(bytes.rbegin(), bytes.rend(), [](uint8_t b) { return b != 0; }).base();
        PutWord(out, static_cast<uint32_t>(end - bytes.begin()));
        out.append(bytes.begin(), end);
    }
    PutWord(out, CheckSum(out));
    return out;
}

std::optional<RegionMemory> DecodeMemoryFile(std::string_view file) {
    if (file.size() < kMagic.size() + 4 || file.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    const std::string_view body = file.substr(0, file.size() - 4);
    if (CheckSum(body) != WordAt(file, body.size())) return std::nullopt;
    RegionMemory memory;
    size_t at = kMagic.size();
    for (const Region region : kKeptRegions) {
        // Comparing with what remains, rather than adding length to the position, cannot wrap
        // around, since the position never passes the end.
        if (body.size() - at < 4) return std::nullopt;
        const uint32_t length = WordAt(body, at);
        at += 4;
        if (length > kRegionSize || body.size() - at < length) return std::nullopt;
        auto& bytes = memory[static_cast<int>(region)];
        // Zero filling restores the trimmed tail. Regions that are not kept stay empty vectors in
        // the result.
        bytes.assign(kRegionSize, 0);
        std::copy_n(body.begin() + static_cast<long>(at), length, bytes.begin());
        at += length;
    }
    if (at != body.size()) return std::nullopt;
    return memory;
}

}  // namespace sim
