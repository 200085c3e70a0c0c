/*
 * Makes, wraps and frees the pixel buffers that painting works on. Whichever way a surface comes
 * about, it ends in one unique_ptr whose deleter remembers how to release it: free it, free it and
 * unmap its pixels, or leave it alone. Pixel and SetPixel check their coordinates, while Row
 * trusts its caller.
 */
#include "platform/dui/sdl/Surface.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/mman.h>

#include <limits>

namespace sdl {
namespace {

// From this size on (a window's back buffer) the pixels are mapped with their pages made at once:
// written page by page, each first write costs a fault, which on a virtual machine adds up to
// milliseconds for one window.
constexpr std::size_t kMappedFrom = 256 * 1024;

}  // namespace

// A size below 1 becomes 1, so 0 x 0 still gives one pixel. 256 x 256 takes exactly 262144 bytes
// and is mapped; 300 x 200 takes 240000 and is left to SDL.
Surface::Surface(int width, int height) {
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 >= kMappedFrom) {
        *this = Mapped(width, height);
        // A failed mapping is not final: the ordinary allocation below is tried next.
        if (surface_) return;
    }
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface_) Fill(0);
}

// Anonymous pages come zeroed: every pixel transparent black without a pass over them.
Surface Surface::Mapped(int width, int height) {
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = pitch * static_cast<std::size_t>(height);
    // SDL takes the pitch as an int, so a wider row is refused before the cast can overflow.
    if (pitch > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pixels == MAP_FAILED) return {};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, static_cast<int>(pitch),
                                                              SDL_PIXELFORMAT_ARGB8888);
    // No Surface holds the mapping yet, so it has to be undone here.
    if (!surface) {
        munmap(pixels, bytes);
        return {};
    }
    return Surface(surface, SurfaceDeleter{true, bytes});
}

Surface Surface::Adopt(SDL_Surface* surface) {
    if (!surface) return {};
    // The same surface is kept, without a copy.
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return Surface(surface, SurfaceDeleter{});
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // The source is freed even when the conversion failed; the caller must not touch it after the
    // call.
    SDL_FreeSurface(surface);
    return Surface(converted, SurfaceDeleter{});
}

Surface Surface::Borrow(SDL_Surface* surface) { return Surface(surface, SurfaceDeleter{false}); }

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    if (!owned) return;
    // Read first, because the surface is gone after the free; SDL does not release pixels it was
    // handed.
    void* pixels = surface->pixels;
    SDL_FreeSurface(surface);
    if (mappedBytes != 0) munmap(pixels, mappedBytes);
}

uint32_t Surface::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    return Row(y)[x];
}

void Surface::SetPixel(int x, int y, uint32_t argb) {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    Row(y)[x] = argb;
}

void Surface::Fill(uint32_t argb) {
    if (!surface_) return;
    // Goes row by row, since the pitch may be larger than the width times four.
    for (int y = 0; y < surface_->h; ++y) {
        uint32_t* row = Row(y);
        for (int x = 0; x < surface_->w; ++x) row[x] = argb;
    }
}

bool Surface::SaveAsPng(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error) *error = "no surface";
        return false;
    }
    if (IMG_SavePNG(surface_.get(), path.c_str()) != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace sdl
