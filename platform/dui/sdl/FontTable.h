#pragma once
// Which file of the program's Font folder stands for a font face a skin names. Collections
// (.ttc) hold several faces; a row names the family to pick from such a file. A face that no
// row has falls back to the first row.
#include <string>
#include <vector>

namespace sdl {

struct FontFile {
    std::string face;    // the face name skins use, compared without regard to case
    std::string file;    // relative to the Font folder
    std::string family;  // the family to pick from a collection; empty: the file's first face
};

class FontTable {
public:
    // The program's four fonts, in the order the program loads them.
    static const std::vector<FontFile>& ProgramFonts();

    explicit FontTable(std::string folder, std::vector<FontFile> rows = ProgramFonts());

    const std::string& Folder() const { return folder_; }
    const std::vector<FontFile>& Rows() const { return rows_; }
    // The row for a face name, or the first row when no row has the face.
    const FontFile& Resolve(const std::string& face) const;
    std::string PathOf(const FontFile& row) const;

private:
    std::string folder_;
    std::vector<FontFile> rows_;
};

}  // namespace sdl
