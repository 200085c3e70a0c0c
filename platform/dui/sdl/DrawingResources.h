#pragma once
// What every SDL drawing of a process shares: the skin's images, the program's fonts
// and the text layout over them.
#include <string>

#include "platform/dui/sdl/FontCache.h"
#include "platform/dui/sdl/ImageCache.h"
#include "platform/dui/sdl/TextPainter.h"

namespace sdl {

struct DrawingResources {
    // `skinFolder`: where relative image paths start; `fonts`: the program's font table.
    DrawingResources(std::string skinFolder, FontTable fonts)
        : images(std::move(skinFolder)), fonts(std::move(fonts)), text(this->fonts) {}
    DrawingResources(const DrawingResources&) = delete;
    DrawingResources& operator=(const DrawingResources&) = delete;

    ImageCache images;
    FontCache fonts;
    TextPainter text;
};

}  // namespace sdl
