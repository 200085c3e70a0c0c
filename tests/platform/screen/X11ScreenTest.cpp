#include "platform/screen/Screen.h"

#include <gtest/gtest.h>

#include "tests/platform/input/XvfbDisplay.h"
#include "tests/platform/screen/Desktop.h"

namespace {

class X11ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Running()) {
            GTEST_SKIP() << "Xvfb is not available";
        }
        ASSERT_TRUE(desktop.Connected());
    }

    xtest::XvfbDisplay server;
    xtest::Desktop desktop;
};

TEST_F(X11ScreenTest, ReadsThePixelsOfTheScreen) {
    desktop.Paint(0x336699);
    desktop.Fill(10, 20, 1, 1, 0xFF8000);
    auto source = screen::OpenX11Screen();
    ASSERT_NE(source, nullptr);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(source->ReadPixels({{10, 20}, {11, 20}, {1279, 1023}}, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF8000, 0x336699, 0x336699}));
    EXPECT_FALSE(source->ReadPixels({{1280, 0}}, pixels));
    EXPECT_FALSE(source->ReadPixels({{0, -1}}, pixels));
}

TEST_F(X11ScreenTest, TheWorkAreaIsPublishedOrTheScreen) {
    auto source = screen::OpenX11Screen();
    ASSERT_NE(source, nullptr);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(source->WorkArea(width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    desktop.PublishWorkArea(0, 32, 1280, 992);
    ASSERT_TRUE(source->WorkArea(width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 992);
}

}  // namespace
