/*
 * Draws a test skin without a window and checks single pixels of the result. The fixture loads the
 * skin's resources and builds its dialog; the tests then either render the whole dialog through
 * RenderOffscreen or call SurfaceRender directly on a small Surface. The resource path and
 * CResourceManager are shared by the whole process, so the fixture releases the resources before
 * loading and again after each test. Expected colours are written as 0xAARRGGBB.
 */
#include "platform/dui/sdl/Offscreen.h"

#include <gtest/gtest.h>

#include "platform/dui/ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/SurfaceRender.h"
#include "platform/win/Utf8.h"
#include "tests/platform/dui/sdl/FontFixtures.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sdl::Surface;

// What a pixel holds where the skin draws nothing; the checks for "inside" and "outside" compare
// with it.
constexpr uint32_t kBackground = 0xFF101010;

class OffscreenTest : public ::testing::Test {
protected:
    // The order matters: the path must be set before res.xml is looked up by its relative name,
    // and the resources loaded before the dialog that uses them is built. A failed ASSERT here
    // also keeps the test body from running on a half-built manager.
    void SetUp() override {
        skin = testsupport::TestDataPath("dui/sdl");
        CPaintManagerUI::SetResourcePath(win::Utf8ToWide(skin).c_str());
        CResourceManager::GetInstance()->Release();
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"XML/draw.xml", nullptr, nullptr, &manager);
        ASSERT_NE(root, nullptr);
        manager.AttachDialog(root);
        manager.SetClientSize(manager.GetInitSize());
    }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }

    std::string skin;
    CPaintManagerUI manager;
    sdl::DrawingResources resources{"", sdltest::DejaVuTable()};
};

TEST_F(OffscreenTest, ASkinDrawsFillBorderNineSliceAndText) {
    Surface shot = sdl::RenderOffscreen(manager, resources);
    ASSERT_EQ(shot.Width(), 200);
    ASSERT_EQ(shot.Height(), 100);

    // The expected value comes from the same BlendOver the drawing library offers, so the check
    // doesn't depend on guessing its rounding.
    EXPECT_EQ(shot.Pixel(20, 20), sdl::BlendOver(kBackground, 0x80FF0000)) << "half red over the background";
    EXPECT_EQ(shot.Pixel(41, 20), 0xFF00FF00u) << "left border of the frame";
    EXPECT_EQ(shot.Pixel(60, 38), 0xFF00FF00u) << "bottom border";
    EXPECT_EQ(shot.Pixel(60, 20), kBackground) << "inside the frame";
    EXPECT_EQ(shot.Pixel(81, 1), 0xFFFF0000u) << "nine-slice corner, unscaled";
    EXPECT_EQ(shot.Pixel(83, 3), 0xFF0000FFu) << "the middle starts three pixels in";
    // The image spans x 80 to 140 with corners of 3 pixels, so the middle runs from 83 up to and
    // including 136, and 138 is corner again.
    EXPECT_EQ(shot.Pixel(136, 36), 0xFF0000FFu) << "and ends three pixels before the far corner";
    EXPECT_EQ(shot.Pixel(138, 38), 0xFFFF0000u);

    // Counts changed pixels instead of comparing them, as the exact shapes and smoothed edges of
    // letters depend on the font rasteriser.
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 140; x < 200; ++x) lit += shot.Pixel(x, y) != kBackground;
    EXPECT_GT(lit, 20) << "the caption is drawn in its rectangle";
    for (int x = 140; x < 200; ++x) EXPECT_EQ(shot.Pixel(x, 60), kBackground) << "nothing below it";

    EXPECT_EQ(shot.Pixel(0, 40), kBackground) << "outside the round corner";
    EXPECT_EQ(shot.Pixel(0, 70), 0xFF00FF00u) << "left side of the round border";
    EXPECT_EQ(shot.Pixel(20, 40), 0xFF00FF00u) << "its top side";
    EXPECT_EQ(shot.Pixel(39, 99), kBackground) << "the far corner is round too";
    EXPECT_EQ(shot.Pixel(20, 70), kBackground) << "inside";

    std::string error;
    // The picture goes into a temporary user folder, which has to exist before the path is put
    // together.
    testsupport::ScopedUserFolders folders;
    EXPECT_TRUE(shot.SaveAsPng(folders.Root() + "/draw.png", &error)) << error;
}

TEST_F(OffscreenTest, TintedImagesAndPiesThroughTheDrawingInterface) {
    Surface surface(100, 60);
    surface.Fill(0xFF000000);
    sdl::SurfaceRender render(surface, resources);
    const RECT key{0, 0, 20, 20};
    // The key buttons' colour word: red | blue << 8 | green << 16.
    ASSERT_TRUE(CRenderEngine::DrawImageString(&render, &manager, key, key, L"LIGHT", nullptr, 0x20 | 0x40 << 8 | 0xFF << 16,
                                               255, true));
    // The colour word keeps blue in its middle byte and green above it, while the pixel has green
    // in the middle: red 0x20, green 0xFF and blue 0x40 must arrive as 20 FF 40. A swap of the two
    // would give 2040FF.
    EXPECT_EQ(surface.Pixel(10, 10), 0xFF20FF40u);

    // The circle's centre is (70, 30). Angles grow clockwise from the right, so 90 is the bottom
    // and a sweep of 90 ends at the left; (60, 40), ten pixels left of and below the centre, lies
    // inside.
    render.FillPie(RECT{40, 0, 100, 60}, 90, 90, 0xFFFFFFFF);  // from the bottom towards the left
    EXPECT_EQ(surface.Pixel(60, 40), 0xFFFFFFFFu) << "bottom left quarter";
    EXPECT_EQ(surface.Pixel(80, 40), 0xFF000000u) << "bottom right stays empty";
    EXPECT_EQ(surface.Pixel(60, 20), 0xFF000000u) << "top left stays empty";
}

TEST_F(OffscreenTest, AnSvgsSourceAndCornersScaleWithTheWindow) {
    // 144 DPI is 150 % of the usual 96, so the 8 x 8 frame becomes 12 x 12 pixels.
    manager.SetDPI(144);
    Surface surface(30, 30);
    surface.Fill(0xFF000000);
    sdl::SurfaceRender render(surface, resources);
    const RECT box{0, 0, 24, 24};
    // 2-pixel corners of the 8 x 8 frame at 100 % are 3 pixels at 150 %, unblurred.
    ASSERT_TRUE(CRenderEngine::DrawImageString(&render, &manager, box, box, L"file='FRAME_SVG' corner='2,2,2,2'",
                                               nullptr, 0, 0, false));
    // Row 12 crosses the middle of the box, so just the side borders are red: columns 0 to 2 and
    // 21 to 23.
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(surface.Pixel(x, 12), x >= 3 && x < 21 ? 0xFF0000FFu : 0xFFFF0000u) << "x " << x;

    // A source part given at 100 % picks the same part of the larger pixels.
    surface.Fill(0xFF000000);
    // 2,2,6,6 becomes 3,3,9,9 of the 12 x 12 pixels, which is all blue. Taken unscaled, it would
    // begin at column 2, still inside the red border, and the corner at (0, 0) would show it. The
    // fill before this call keeps the first drawing's blue from passing the checks.
    ASSERT_TRUE(CRenderEngine::DrawImageString(&render, &manager, box, box, L"file='FRAME_SVG' source='2,2,6,6'",
                                               nullptr, 0, 0, false));
    EXPECT_EQ(surface.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(surface.Pixel(23, 23), 0xFF0000FFu);
}

TEST_F(OffscreenTest, TextStylesMapOntoTheLayout) {
    // The flags are combined in one call to show that each sets its own field; wordBreak must stay
    // off because DT_WORDBREAK isn't among them.
    auto format = sdl::SurfaceRender::FormatOf(DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(format.horizontal, sdl::TextFormat::Horizontal::Right);
    EXPECT_EQ(format.vertical, sdl::TextFormat::Vertical::Center);
    EXPECT_TRUE(format.singleLine);
    EXPECT_TRUE(format.endEllipsis);
    EXPECT_FALSE(format.wordBreak);
    Surface surface(10, 10);
    sdl::SurfaceRender render(surface, resources);
    // Sizes are compared with each other rather than with fixed numbers: a second letter widens
    // the line but must not change its height.
    SIZE one = render.MeasureText(L"W", TFontInfo{L"Sans", 14});
    SIZE two = render.MeasureText(L"WW", TFontInfo{L"Sans", 14});
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_EQ(one.cy, two.cy);
}

}  // namespace
