/*
 * Checks the in-memory screen, the hook-up of an installed source, and the refusal to open an X
 * screen without a display. None of these tests needs a running X server.
 */
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(SyntheticScreenTest, ReadsPointsOfTheImageAndRefusesOthers) {
    screen::SyntheticScreen image;
    image.SetImage(3, 2, {0x010203, 0x040506, 0xFF070809, 0x0A0B0C, 0x0D0E0F, 0x101112});
    std::vector<uint32_t> pixels;
    // Pixels are stored row by row: {2, 0} is index 2, {0, 1} is index 3 and {2, 1} is index 5.
    // The top byte of 0xFF070809 is dropped on reading.
    ASSERT_TRUE(image.ReadPixels({{2, 0}, {0, 1}, {2, 1}}, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x070809, 0x0A0B0C, 0x101112}));
    // One step past the right edge, past the bottom and before the left edge.
    for (const screen::Point outside : {screen::Point{3, 0}, screen::Point{0, 2}, screen::Point{-1, 0}}) {
        EXPECT_FALSE(image.ReadPixels({outside}, pixels));
    }
    image.FailReads(true);
    EXPECT_FALSE(image.ReadPixels({{0, 0}}, pixels));
}

TEST(SyntheticScreenTest, WorkAreaIsTheImageUnlessSet) {
    screen::SyntheticScreen image;
    image.SetImage(40, 30, {});
    int width = 0;
    int height = 0;
    ASSERT_TRUE(image.WorkArea(width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    image.SetWorkArea(40, 26);
    ASSERT_TRUE(image.WorkArea(width, height));
    EXPECT_EQ(height, 26);
}

TEST(ScreenTest, OpenScreenServesTheInstalledSource) {
    screen::SyntheticScreen image;
    image.SetImage(1, 1, {0x123456});
    screen::InstallSource(&image);
    auto source = screen::OpenScreen();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(source->ReadPixels({{0, 0}}, pixels));
    EXPECT_EQ(pixels.front(), 0x123456u);
    // Takes the pointer back before the local image goes out of scope.
    screen::InstallSource(nullptr);
}

TEST(X11ScreenTest, NoDisplayMeansNoScreen) {
    const char* display = std::getenv("DISPLAY");
    // The optional keeps an unset DISPLAY distinct from an empty one, so the right state is
    // restored.
    const std::optional<std::string> saved = display ? std::optional<std::string>(display) : std::nullopt;
    setenv("DISPLAY", ":999999", 1);
    EXPECT_EQ(screen::OpenX11Screen(), nullptr);
    if (saved) {
        setenv("DISPLAY", saved->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
