#include "platform/dui/sdl/Surface.h"

#include <SDL.h>
#include <SDL_image.h>

namespace sdl {

Surface::Surface(int width, int height)
    : Surface(SDL_CreateRGBSurfaceWithFormat(0, width > 0 ? width : 1, height > 0 ? height : 1, 32,
                                             SDL_PIXELFORMAT_ARGB8888),
              true) {
    if (surface_) Fill(0);
}

Surface Surface::Adopt(SDL_Surface* surface) {
    if (!surface) return {};
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return Surface(surface, true);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return Surface(converted, true);
}

Surface Surface::Borrow(SDL_Surface* surface) { return Surface(surface, false); }

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    if (owned) SDL_FreeSurface(surface);
}

int Surface::Width() const { return surface_ ? surface_->w : 0; }

int Surface::Height() const { return surface_ ? surface_->h : 0; }

uint32_t* Surface::Row(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch);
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
