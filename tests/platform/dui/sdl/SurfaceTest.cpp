// New surfaces of every size, a window's back buffer among them: transparent black, every pixel
// their own, usable by SDL as any other surface, and given back when dropped.
#include "platform/dui/sdl/Surface.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

namespace {

using sdl::Surface;

struct SizeCase {
    const char* what;
    int width;
    int height;
};

constexpr SizeCase kSizes[] = {
    {"an icon", 16, 16},
    {"just short of a back buffer's size", 255, 256},
    {"the smallest back buffer", 256, 256},
    {"a window's back buffer", 1000, 640},
    {"a wide strip", 4001, 17},
    {"no size", 0, 0},
};

uint32_t Pattern(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x) << 12 | static_cast<uint32_t>(y); }

// The pixels of the surface that differ from what `expected` gives for them.
template <class Expected>
int Mismatches(const Surface& surface, Expected expected) {
    int wrong = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            wrong += surface.Row(y)[x] != expected(x, y) ? 1 : 0;
    return wrong;
}

void DrawPattern(Surface& surface) {
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) surface.Row(y)[x] = Pattern(x, y);
}

TEST(SurfaceTest, ANewSurfaceIsTransparentBlackAndKeepsWhatIsDrawnOnIt) {
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.what);
        Surface surface(size.width, size.height);
        ASSERT_FALSE(surface.IsNull());
        EXPECT_EQ(surface.Width(), std::max(size.width, 1));
        EXPECT_EQ(surface.Height(), std::max(size.height, 1));
        EXPECT_EQ(surface.Get()->format->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(Mismatches(surface, [](int, int) { return 0u; }), 0) << "transparent black";
        DrawPattern(surface);
        EXPECT_EQ(Mismatches(surface, Pattern), 0) << "each pixel its own";
        EXPECT_EQ(surface.Pixel(surface.Width() - 1, surface.Height() - 1),
                  Pattern(surface.Width() - 1, surface.Height() - 1));
    }
}

// A window presents its back buffer with a blit, and a move hands the pixels on.
TEST(SurfaceTest, ABackBufferBlitsAsAnyOtherSurfaceAndMovesWithItsPixels) {
    Surface back(1000, 640);
    DrawPattern(back);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1000, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(screen, nullptr);
    SDL_SetSurfaceBlendMode(back.Get(), SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_BlitSurface(back.Get(), nullptr, screen, nullptr), 0) << SDL_GetError();
    EXPECT_EQ(Mismatches(Surface::Borrow(screen), Pattern), 0);
    SDL_FreeSurface(screen);

    Surface moved = std::move(back);
    EXPECT_TRUE(back.IsNull());
    EXPECT_EQ(Mismatches(moved, Pattern), 0);
    moved = Surface(300, 300);
    EXPECT_EQ(Mismatches(moved, [](int, int) { return 0u; }), 0) << "the new one replaces it, cleared";
}

// The process's mapped memory in kB.
long MappedKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmSize:" && status >> value) return value;
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// A window resized again and again makes a back buffer each time: the old ones are given back.
TEST(SurfaceTest, DroppedBackBuffersGiveTheirMemoryBack) {
    const long before = MappedKilobytes();
    ASSERT_GT(before, 0);
    for (int round = 0; round < 64; ++round) {
        Surface back(1000 + round, 640);
        back.SetPixel(999, 639, 0xFFFFFFFF);
    }
    // 64 buffers of 2.5 MB kept would be 160 MB.
    EXPECT_LT(MappedKilobytes() - before, 16 * 1024);
}

}  // namespace
