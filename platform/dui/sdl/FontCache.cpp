#include "platform/dui/sdl/FontCache.h"

#include <SDL_ttf.h>
#include <algorithm>

namespace sdl {

FontCache::FontCache(FontTable table) : table_(std::move(table)), initialised_(TTF_Init() == 0) {}

FontCache::~FontCache() {
    for (auto& [spec, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (initialised_) TTF_Quit();
}

std::string FontCache::FamilyOf(TTF_Font* font) {
    const char* family = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return family ? family : "";
}

long FontCache::FaceIndex(const FontFile& row) {
    std::string path = table_.PathOf(row);
    auto key = std::make_pair(path, row.family);
    auto found = faceIndex_.find(key);
    if (found != faceIndex_.end()) return found->second;

    long index = -1;
    if (TTF_Font* first = TTF_OpenFontIndex(path.c_str(), 12, 0)) {
        index = 0;
        long faces = TTF_FontFaces(first);
        TTF_CloseFont(first);
        for (long i = 0; i < faces && !row.family.empty(); ++i) {
            TTF_Font* face = TTF_OpenFontIndex(path.c_str(), 12, i);
            bool match = FamilyOf(face) == row.family;
            if (face) TTF_CloseFont(face);
            if (match) {
                index = i;
                break;
            }
        }
    }
    faceIndex_.emplace(std::move(key), index);
    return index;
}

TTF_Font* FontCache::Open(const FontFile& row, int size) {
    long index = FaceIndex(row);
    return index < 0 ? nullptr : TTF_OpenFontIndex(table_.PathOf(row).c_str(), size, index);
}

TTF_Font* FontCache::Get(const FontSpec& spec) {
    if (!initialised_) return nullptr;
    auto found = fonts_.find(spec);
    if (found != fonts_.end()) return found->second;

    int size = std::max(spec.size, 1);
    TTF_Font* font = Open(table_.Resolve(spec.face), size);
    for (auto row = table_.Rows().begin(); !font && row != table_.Rows().end(); ++row) font = Open(*row, size);
    if (font) {
        int style = (spec.bold ? TTF_STYLE_BOLD : 0) | (spec.italic ? TTF_STYLE_ITALIC : 0) |
                    (spec.underline ? TTF_STYLE_UNDERLINE : 0);
        TTF_SetFontStyle(font, style);
    }
    fonts_.emplace(spec, font);
    return font;
}

TTF_Font* FontCache::FontFor(const FontSpec& spec, char32_t character) {
    TTF_Font* font = Get(spec);
    if (!font || TTF_GlyphIsProvided32(font, character)) return font;
    for (const auto& row : table_.Rows()) {
        FontSpec other = spec;
        other.face = row.face;
        TTF_Font* candidate = Get(other);
        if (candidate && TTF_GlyphIsProvided32(candidate, character)) return candidate;
    }
    return font;
}

}  // namespace sdl
