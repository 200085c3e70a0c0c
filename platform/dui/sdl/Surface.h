#pragma once
// A 32-bit ARGB pixel surface (0xAARRGGBB, straight alpha): the drawing target of the
// offscreen backend and of every window, and the form every loaded image takes.
#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sdl {

// Frees the surfaces a Surface owns, and the pixel mapping it made for one; a borrowed one is
// left to its owner.
struct SurfaceDeleter {
    bool owned = true;
    std::size_t mappedBytes = 0;
    void operator()(SDL_Surface* surface) const;
};

class Surface {
public:
    Surface() = default;
    // A new surface, every pixel transparent black.
    Surface(int width, int height);
    // Takes ownership of any SDL surface, converted to ARGB8888 when it is of another format.
    // An empty surface when the conversion fails.
    static Surface Adopt(SDL_Surface* surface);
    // Wraps a surface another owner keeps (a window's); nothing is freed on destruction.
    static Surface Borrow(SDL_Surface* surface);

    bool IsNull() const { return surface_ == nullptr; }
    // Inline: the painters ask for these at every row they draw.
    int Width() const { return surface_ ? surface_->w : 0; }
    int Height() const { return surface_ ? surface_->h : 0; }
    SDL_Surface* Get() const { return surface_.get(); }

    uint32_t Pixel(int x, int y) const;            // 0 outside the surface
    void SetPixel(int x, int y, uint32_t argb);     // ignored outside the surface
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch);
    }
    void Fill(uint32_t argb);

    // Writes the surface as a PNG file; false with the reason in `error` when it cannot.
    bool SaveAsPng(const std::string& path, std::string* error = nullptr) const;

private:
    Surface(SDL_Surface* surface, SurfaceDeleter deleter) : surface_(surface, deleter) {}
    static Surface Mapped(int width, int height);

    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
};

}  // namespace sdl
