/*
 * Decodes an image file through SDL_image and copies it row by row into a packed array, width
 * pixels to a row. A failed load returns the default-built image.
 */
#include "platform/dui/sdl/TrayIconPicture.h"

#include <SDL_image.h>

#include "platform/dui/sdl/Surface.h"

namespace sdl {

TrayIconImage LoadTrayIconImage(const std::string& path) {
    TrayIconImage image;
    const Surface surface = Surface::Adopt(IMG_Load(path.c_str()));
    if (surface.IsNull()) return image;
    image.width = surface.Width();
    image.height = surface.Height();
    image.argb.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = surface.Row(y);
        image.argb.insert(image.argb.end(), row, row + image.width);
    }
    return image;
}

}  // namespace sdl
