/*
 * Maps a skin's face name to a row of the font table and the row to a file path. The constructor
 * insists on at least one row, which is what lets Resolve return a reference for every name.
 */
#include "platform/dui/sdl/FontTable.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace sdl {
namespace {

bool SameFace(const std::string& a, const std::string& b) {
    // Names of different length are unequal because both ends are passed. The characters are taken
    // as unsigned since tolower is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

const std::vector<FontFile>& FontTable::ProgramFonts() {
    static const std::vector<FontFile> rows = {
        {"Simplified Chinese", "Simplified_Chinese.ttf", "Noto Sans CJK SC"},
        {"Vantorq", "Vantorq-Regular.otf", "Noto Sans"},
        {"Noto Sans Thai", "NotoSansThai-Regular.ttf", "Noto Sans Thai"},
        {"Noto Sans CJK TC", "NotoSansCJKtc-Regular.otf", "Noto Sans CJK TC"},
        {"Nimbus Sans Narrow", "NimbusSansNarrow-Regular.otf", "Nimbus Sans Narrow"},
    };
    return rows;
}

FontTable::FontTable(std::string folder, std::vector<FontFile> rows) : folder_(std::move(folder)), rows_(std::move(rows)) {
    if (rows_.empty()) throw std::invalid_argument("a font table needs at least one row");
}

const FontFile& FontTable::Resolve(const std::string& face) const {
    auto found = std::find_if(rows_.begin(), rows_.end(), [&](const FontFile& row) { return SameFace(row.face, face); });
    // The reference points into rows_, so it lives no longer than the table.
    return found != rows_.end() ? *found : rows_.front();
}

std::string FontTable::PathOf(const FontFile& row) const {
    // Without a folder the file name stands alone, relative to the working directory.
    if (folder_.empty()) return row.file;
    return folder_.back() == '/' ? folder_ + row.file : folder_ + "/" + row.file;
}

}  // namespace sdl
