#pragma once
// Open fonts by face, pixel size and style, through the font table; keeps SDL_ttf initialised
// for its lifetime. A face that cannot be opened falls back to the first row that can, and then
// to the installed font fontconfig puts in its family's place. A character no row's font has is
// drawn from the installed font closest to the face that has it.
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/dui/sdl/FontTable.h"
#include "platform/dui/sdl/SystemFonts.h"

typedef struct _TTF_Font TTF_Font;

namespace sdl {

struct FontSpec {
    std::string face;
    int size = 12;  // character height in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator<(const FontSpec& a, const FontSpec& b) {
        return std::tie(a.face, a.size, a.bold, a.italic, a.underline) <
               std::tie(b.face, b.size, b.bold, b.italic, b.underline);
    }
};

class FontCache {
public:
    explicit FontCache(FontTable table);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    const FontTable& Table() const { return table_; }
    // The font of that face, size and style; null when no font can be opened.
    TTF_Font* Get(const FontSpec& spec);
    // The font that draws the character: that face's, or when it lacks the glyph the same size
    // and style of the first row of the table whose font has it, or of the installed font that
    // has it (the face's own when none has).
    TTF_Font* FontFor(const FontSpec& spec, char32_t character);
    // The family name of the face the font was opened from.
    static std::string FamilyOf(TTF_Font* font);

private:
    // A face of a font file; index -1: none.
    struct Location {
        std::string path;
        long index = -1;
        friend bool operator<(const Location& a, const Location& b) {
            return std::tie(a.path, a.index) < std::tie(b.path, b.index);
        }
    };

    // The row's face: the Font folder's file, else the installed family.
    Location Locate(const FontFile& row);
    // The index of the family in the file (0 for a single face or a family it lacks); -1 when
    // the file cannot be opened.
    long FaceIndex(const std::string& path, const std::string& family);
    // The face at the wanted size and style (its face name aside), opened once.
    TTF_Font* Open(const Location& where, const FontSpec& spec);

    FontTable table_;
    SystemFonts system_;
    bool initialised_ = false;
    std::map<std::pair<Location, FontSpec>, TTF_Font*> opened_;
    std::map<FontSpec, TTF_Font*> fonts_;
    std::map<std::string, Location> rowLocations_;
    std::map<std::pair<std::string, std::string>, long> faceIndex_;
    std::map<std::pair<std::string, char32_t>, Location> characterFonts_;
};

}  // namespace sdl
