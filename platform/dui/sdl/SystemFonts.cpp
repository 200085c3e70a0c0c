#include "platform/dui/sdl/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <memory>
#include <mutex>

namespace sdl {
namespace {

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetFree {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct CharSetFree {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

const char* Text(const FcChar8* text) { return reinterpret_cast<const char*>(text); }

// A pattern asking for the family (any when empty), outlines preferred, with the defaults
// filled in as the desktop's configuration says.
Pattern Asking(const std::string& family, FcCharSet* characters = nullptr) {
    Pattern pattern(FcPatternCreate());
    if (!pattern) return pattern;
    if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    if (characters) FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters);
    // The configuration's rules edit the pattern first and the defaults fill what is still unset;
    // matching and sorting expect both to have been done, in this order.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::optional<SystemFont> FontOf(const FcPattern* font) {
    FcChar8* file = nullptr;
    // The file is the one property a font must have: without an index it stays 0, and without a
    // family the name stays empty.
    if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    SystemFont found{Text(file), 0, ""};
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) found.family = Text(family);
    return found;
}

bool HasFamily(const FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    // A font may list several family names, so the index runs until fontconfig reports no more.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(Text(name), family.c_str()) == 0) return true;
    return false;
}

Pattern BestMatch(const std::string& family) {
    Pattern pattern = Asking(family);
    FcResult result = FcResultNoMatch;
    return Pattern(pattern ? FcFontMatch(nullptr, pattern.get(), &result) : nullptr);
}

std::mutex usersLock;
int users = 0;

}  // namespace

SystemFonts::SystemFonts() {
    const std::lock_guard<std::mutex> hold(usersLock);
    // With two objects made, only the first sees 0 here, and only the second one destroyed brings
    // the count back to 0.
    if (users++ == 0) FcInit();
}

SystemFonts::~SystemFonts() {
    const std::lock_guard<std::mutex> hold(usersLock);
    if (--users == 0) FcFini();
}

std::optional<SystemFont> SystemFonts::FindFamily(const std::string& family) const {
    if (family.empty()) return std::nullopt;
    const Pattern match = BestMatch(family);
    // Fontconfig answers with its closest font even for a family that is not installed, so the
    // name is checked before the match is accepted.
    return match && HasFamily(match.get(), family) ? FontOf(match.get()) : std::nullopt;
}

std::optional<SystemFont> SystemFonts::StandIn(const std::string& family) const { return FontOf(BestMatch(family).get()); }

std::optional<SystemFont> SystemFonts::FontFor(const std::string& family, char32_t character) const {
    const std::unique_ptr<FcCharSet, CharSetFree> wanted(FcCharSetCreate());
    if (!wanted || !FcCharSetAddChar(wanted.get(), character)) return std::nullopt;
    const Pattern pattern = Asking(family, wanted.get());
    FcResult result = FcResultNoMatch;
    // The list is left untrimmed: trimming could drop an outline font because an earlier bitmap
    // font already covers its characters.
    const std::unique_ptr<FcFontSet, FontSetFree> sorted(
        pattern ? FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result) : nullptr);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        const FcPattern* font = sorted->fonts[i];
        FcBool outline = FcFalse;
        FcCharSet* characters = nullptr;
        // The character set in the pattern only influences the order, so each font is still tested
        // for the character itself.
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline &&
            FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
            FcCharSetHasChar(characters, character))
            return FontOf(font);
    }
    return std::nullopt;
}

}  // namespace sdl
