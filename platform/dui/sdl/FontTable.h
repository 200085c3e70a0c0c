#pragma once
// Which font stands for a face a skin names: the file of the skin's Font folder when it ships
// one, else the installed family, found through fontconfig. Collections (.ttc) hold several
// faces; the family picks one from such a file. A face that no row has falls back to the first row.
#include <string>
#include <vector>

namespace sdl {

struct FontFile {
    std::string face;    // the face name skins use, compared without regard to case
    std::string file;    // relative to the Font folder; a skin need not ship it
    std::string family;  // the installed family, and the face picked from a collection; empty:
                         // the file's first face, and nothing installed
};

class FontTable {
public:
    // The program's fonts, in the order the program loads them; Debian's fonts-noto-core and
    // fonts-noto-cjk have their families, fonts-urw-base35 the key legends' narrow face.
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
