#pragma once
// The fonts installed on the system, found through fontconfig: a family by name, the font that
// stands in for a family the system lacks, and the font that draws a character a face lacks.
#include <optional>
#include <string>

namespace sdl {

struct SystemFont {
    std::string path;
    long index = 0;      // the face in a collection
    std::string family;  // its first family name
};

// fontconfig's configuration is read while an object of this class lives and freed with the
// last one, so that nothing of it is left behind at exit.
class SystemFonts {
public:
    SystemFonts();
    ~SystemFonts();
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    // The installed font of the family (any of its names, without regard to case); none when the
    // system lacks it, even though fontconfig would offer another font for it.
    std::optional<SystemFont> FindFamily(const std::string& family) const;
    // What fontconfig draws the family with: the family itself, or the font that stands in for it.
    std::optional<SystemFont> StandIn(const std::string& family) const;
    // The outline font, closest to the family, that has the character; none when no font has it.
    // Colour bitmap fonts are passed over: SDL_ttf draws them at their one fixed size only.
    std::optional<SystemFont> FontFor(const std::string& family, char32_t character) const;
};

}  // namespace sdl
