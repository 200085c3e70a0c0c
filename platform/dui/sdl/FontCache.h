#pragma once
// Open fonts by face, pixel size and style, through the font table; keeps SDL_ttf initialised
// for its lifetime. A face whose file cannot be opened falls back to the first row that can.
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/dui/sdl/FontTable.h"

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
    // The font of that face, size and style; null when no file of the table can be opened.
    TTF_Font* Get(const FontSpec& spec);
    // The font that draws the character: that face's, or when it lacks the glyph the same size
    // and style of the first row of the table whose file has it (the face's own when none has).
    TTF_Font* FontFor(const FontSpec& spec, char32_t character);
    // The family name of the face the font was opened from.
    static std::string FamilyOf(TTF_Font* font);

private:
    TTF_Font* Open(const FontFile& row, int size);
    // The index of the row's family in its file (0 for a single face); -1 when the file cannot
    // be opened.
    long FaceIndex(const FontFile& row);

    FontTable table_;
    bool initialised_ = false;
    std::map<FontSpec, TTF_Font*> fonts_;
    std::map<std::pair<std::string, std::string>, long> faceIndex_;
};

}  // namespace sdl
