/*
 * Turns a face name, size and style into an open SDL_ttf font, in steps that each remember their
 * answer. Get resolves the face to a table row, Locate turns the row into a file and a face index,
 * and Open opens that once per size and style; FontFor starts from Get and looks further when the
 * glyph is missing. Failures are remembered too, as null or index -1, so they are not tried again.
 * The fonts handed out belong to opened_ and last as long as the cache.
 */
#include "platform/dui/sdl/FontCache.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <optional>


namespace sdl {

FontCache::FontCache(FontTable table) : table_(std::move(table)), initialised_(TTF_Init() == 0) {}

FontCache::~FontCache() {
    // fonts_ holds the same pointers, and several specs may share one font, so closing through
    // opened_ alone closes each font once. This must come before TTF_Quit.
    for (auto& [key, font] : opened_) {
        if (font) TTF_CloseFont(font);
    }
    if (initialised_) TTF_Quit();
}

std::string FontCache::FamilyOf(TTF_Font* font) {
    const char* family = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return family ? family : "";
}

long FontCache::FaceIndex(const std::string& path, const std::string& family) {
    auto key = std::make_pair(path, family);
    auto found = faceIndex_.find(key);
    if (found != faceIndex_.end()) return found->second;

    long index = -1;
    if (TTF_Font* first = TTF_OpenFontIndex(path.c_str(), 12, 0)) {
        index = 0;
        long faces = TTF_FontFaces(first);
        TTF_CloseFont(first);
        // An empty family skips the search and keeps face 0, and so does a family that no face in
        // the file matches.
        for (long i = 0; i < faces && !family.empty(); ++i) {
            TTF_Font* face = TTF_OpenFontIndex(path.c_str(), 12, i);
            bool match = FamilyOf(face) == family;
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

FontCache::Location FontCache::Locate(const FontFile& row) {
    auto found = rowLocations_.find(row.face);
    if (found != rowLocations_.end()) return found->second;

    Location where{table_.PathOf(row), FaceIndex(table_.PathOf(row), row.family)};
    if (where.index < 0) {
        if (const std::optional<SystemFont> installed = system_.FindFamily(row.family))
            where = {installed->path, installed->index};
    }
    rowLocations_.emplace(row.face, where);
    return where;
}

TTF_Font* FontCache::Open(const Location& where, const FontSpec& spec) {
    if (where.index < 0) return nullptr;
    FontSpec style = spec;
    // With the face name left out of the key, two faces that end up at the same file share one
    // font.
    style.face.clear();
    auto key = std::make_pair(where, style);
    auto found = opened_.find(key);
    if (found != opened_.end()) return found->second;

    TTF_Font* font = TTF_OpenFontIndex(where.path.c_str(), std::max(spec.size, 1), where.index);
    if (font) {
        int flags = (spec.bold ? TTF_STYLE_BOLD : 0) | (spec.italic ? TTF_STYLE_ITALIC : 0) |
                    (spec.underline ? TTF_STYLE_UNDERLINE : 0);
        TTF_SetFontStyle(font, flags);
    }
    opened_.emplace(std::move(key), font);
    return font;
}

TTF_Font* FontCache::Get(const FontSpec& spec) {
    if (!initialised_) return nullptr;
    auto found = fonts_.find(spec);
    if (found != fonts_.end()) return found->second;

    const FontFile& row = table_.Resolve(spec.face);
    TTF_Font* font = Open(Locate(row), spec);
    // Rows are tried in table order until one opens; the row that has just failed costs only
    // lookups here.
    for (auto other = table_.Rows().begin(); !font && other != table_.Rows().end(); ++other)
        font = Open(Locate(*other), spec);
    if (!font && !row.family.empty()) {
        if (const std::optional<SystemFont> standIn = system_.StandIn(row.family))
            font = Open({standIn->path, standIn->index}, spec);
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
    const std::string& family = table_.Resolve(spec.face).family;
    auto key = std::make_pair(family, character);
    auto found = characterFonts_.find(key);
    // Kept by family and character but not by size, so one search serves every size. An empty
    // Location records that nothing was found, and its index -1 makes Open return null.
    if (found == characterFonts_.end()) {
        Location where;
        if (const std::optional<SystemFont> installed = system_.FontFor(family, character))
            where = {installed->path, installed->index};
        found = characterFonts_.emplace(std::move(key), where).first;
    }
    TTF_Font* installed = Open(found->second, spec);
    // The opened font is asked for the glyph itself before it replaces the face's own.
    return installed && TTF_GlyphIsProvided32(installed, character) ? installed : font;
}

}  // namespace sdl
