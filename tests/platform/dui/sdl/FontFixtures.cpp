/*
 * Supplies fonts to the drawing tests: a table over the installed DejaVu files, and a writer that
 * joins single font files into one collection. The writer first reads and checks every input, then
 * builds the collection in memory through the big-endian helpers, and opens the output file only
 * at the end, so a rejected input leaves no file behind.
 */
#include "tests/platform/dui/sdl/FontFixtures.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace sdltest {
namespace {

using Bytes = std::vector<uint8_t>;

// Font files store numbers with the highest byte first, whatever the machine's order. The caller
// must make sure that four bytes exist at this position.
uint32_t Read32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint16_t Read16(const Bytes& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
void Write32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
void Append32(Bytes& b, uint32_t v) {
    b.resize(b.size() + 4);
    Write32(b, b.size() - 4, v);
}

// A whole input file and the number of records in its table directory.
struct Font {
    Bytes data;
    uint16_t tables = 0;
};

}  // namespace

sdl::FontTable DejaVuTable() {
    return sdl::FontTable(kDejaVuFolder, {{"Sans", "DejaVuSans.ttf", ""},
                                          {"Serif", "DejaVuSerif.ttf", ""},
                                          {"Mono", "DejaVuSansMono.ttf", ""}});
}

// The glyph tables are copied unchanged; only the offsets in the directories need new values,
// because they count from the start of the file.
bool WriteCollection(const std::vector<std::string>& fontFiles, const std::string& path) {
    std::vector<Font> fonts;
    for (const auto& file : fontFiles) {
        std::ifstream in(file, std::ios::binary);
        Font font{Bytes(std::istreambuf_iterator<char>(in), {}), 0};
        // The first 12 bytes hold the table count read below. A file that cannot be opened yields
        // no bytes and is refused here too.
        if (font.data.size() < 12 || Read32(font.data, 0) == 0x74746366) return false;  // 'ttcf'
        font.tables = Read16(font.data, 4);
        // Each directory record takes 16 bytes, and the copying below relies on the whole
        // directory being present.
        if (font.data.size() < 12 + 16u * font.tables) return false;
        fonts.push_back(std::move(font));
    }

    // Header, then every font's table directory, then all tables, with offsets rewritten.
    Bytes out;
    Append32(out, 0x74746366);
    Append32(out, 0x00010000);
    Append32(out, static_cast<uint32_t>(fonts.size()));
    // At this point out holds 12 bytes, and the list of offsets still to come takes 4 per font.
    // With three fonts the first directory starts at 12 + 4 * 3 = 24.
    size_t directory = out.size() + 4 * fonts.size();
    for (const auto& font : fonts) {
        Append32(out, static_cast<uint32_t>(directory));
        directory += 12 + 16 * font.tables;
    }
    for (const auto& font : fonts) out.insert(out.end(), font.data.begin(), font.data.begin() + 12 + 16 * font.tables);
    size_t directoryAt = 12 + 4 * fonts.size();
    for (const auto& font : fonts) {
        for (uint16_t t = 0; t < font.tables; ++t) {
            size_t record = 12 + 16 * t;
            uint32_t offset = Read32(font.data, record + 8), length = Read32(font.data, record + 12);
            // The sum is made in size_t, because two large 32-bit values could wrap around and
            // pass the check.
            if (offset + static_cast<size_t>(length) > font.data.size()) return false;
            while (out.size() % 4) out.push_back(0);
            // Bytes 8 to 11 of a record hold the table's offset. It is written after the padding,
            // so it points at the aligned position where the table is appended next.
            Write32(out, directoryAt + record + 8, static_cast<uint32_t>(out.size()));
            out.insert(out.end(), font.data.begin() + offset, font.data.begin() + offset + length);
        }
        directoryAt += 12 + 16 * font.tables;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace sdltest
