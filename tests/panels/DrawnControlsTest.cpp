// The program's own small controls and charts drawn offscreen, checked pixel by pixel at the
// points their drawing fixes.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "panels/AudioRecordUI.h"
#include "panels/ChartViewUI.h"
#include "panels/CircleProgressUI.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/HandImgButtonUI.h"
#include "panels/HandImgSelectButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/Offscreen.h"
#include "platform/dui/sdl/SurfaceRender.h"
#include "platform/win/Utf8.h"
#include "tests/panels/PanelTestSupport.h"
#include "tests/platform/dui/SkinPalette.h"
#include "tests/support/TestEnvironment.h"

namespace {

using paneltest::Send;

// Colours are written as 0xAARRGGBB, the order Pixel() returns, so a drawn pixel can be compared
// with them directly. These five are fully opaque.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// A skin folder of its own with images drawn for the test; one control drawn alone over the
// whole client area.
class Drawn : public ::testing::Test {
protected:
    // The resource path is set on the class, not on one manager, so each test points it at its own
    // folder before any image is named. A fixture that derives from this one must call this SetUp
    // first, since its Show() and image names depend on it.
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(win::Utf8ToWide(folders.Root()).c_str());
        CResourceManager::GetInstance()->Release();
        Solid("red.png", 8, 8, kRed);
        Solid("green.png", 8, 8, kGreen);
        Solid("blue.png", 8, 8, kBlue);
        // Each pixel says where it is: red x, green y.
        sdl::Surface map(200, 100);
        // The map is 200 x 100, so both coordinates fit in an 8-bit channel and a drawn pixel
        // tells which source pixel it came from: 0xFF0A0500 is source point (10, 5).
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                map.SetPixel(x, y, sdl::Argb(255, x, y, 0));
        // A fatal failure within SetUp makes GoogleTest skip the test body, so no test runs
        // against a folder without its images. It leaves only the function it stands in: one in
        // Solid() still lets SetUp go on to its next line.
        ASSERT_TRUE(map.SaveAsPng(folders.Root() + "/map.png"));
    }
    void Solid(const std::string& name, int width, int height, uint32_t color) {
        sdl::Surface surface(width, height);
        surface.Fill(color);
        ASSERT_TRUE(surface.SaveAsPng(folders.Root() + "/" + name));
    }
    // Makes the control the root of the manager at the given client size and lays it out, so
    // control coordinates and pixel coordinates are the same. The pointer comes back with its own
    // type, letting a test create, show and keep it in one line. Controls added to it afterwards
    // need another UpdateLayout().
    template <class Control>
    Control* Show(Control* control, int width, int height) {
        manager.SetInitSize(width, height);
        manager.SetClientSize(SIZE{width, height});
        manager.AttachDialog(control);
        manager.UpdateLayout();
        return control;
    }
    // Renders the manager's present state into a new surface each time. A surface taken earlier
    // doesn't follow later changes, so tests call this again after each event. Where no control
    // paints, the pixel reads 0.
    sdl::Surface Shot() { return sdl::RenderOffscreen(manager, resources); }

    // Members are destroyed in reverse order, so the manager and its controls go before the folder
    // their images come from.
    testsupport::ScopedUserFolders folders;
    CPaintManagerUI manager;
    // "Sans" is the name DrawnKey passes to SetDefaultFont(); it must match an entry here. Tests
    // that count text pixels need this font file to be present.
    sdl::DrawingResources resources{"", sdl::FontTable("/usr/share/fonts/truetype/dejavu", {{"Sans", "DejaVuSans.ttf", ""}})};
};

// A point at `radius` from the centre, `degrees` clockwise from the positive x axis.
POINT At(POINT centre, double radius, double degrees) {
    // Rows grow downwards, so adding the sine turns the angle clockwise on screen: from centre
    // (100, 100) at radius 60, 90 degrees gives (100, 160), straight below, and 45 degrees gives
    // (142, 142) after rounding.
    const double rad = degrees * std::numbers::pi / 180;
    return POINT{static_cast<int>(std::lround(centre.x + radius * std::cos(rad))),
                 static_cast<int>(std::lround(centre.y + radius * std::sin(rad)))};
}

uint32_t PixelAt(const sdl::Surface& shot, POINT p) { return shot.Pixel(p.x, p.y); }

TEST_F(Drawn, AHandImageIsDrawnOverTheHotImage) {
    auto* button = Show(new CHandImgButtonUI(), 40, 40);
    button->SetNormalImage(L"file='green.png'");
    button->SetHotImage(L"file='blue.png'");
    // The hand image fills only 10 to 20 in both directions, so (15, 15) falls in it while (5, 5)
    // and (25, 25) show the layer beneath. Three different colours tell which layer won at each
    // point.
    button->SetHandImage(L"file='red.png' dest='10,10,20,20'");
    sdl::Surface shot = Shot();
    EXPECT_EQ(shot.Pixel(5, 5), kGreen);
    EXPECT_EQ(shot.Pixel(15, 15), kRed);
    EXPECT_EQ(shot.Pixel(25, 25), kGreen) << "the hand image keeps to its place";
    Send(*button, UIEVENT_MOUSEENTER, {5, 5});
    shot = Shot();
    EXPECT_EQ(shot.Pixel(5, 5), kBlue) << "hot";
    EXPECT_EQ(shot.Pixel(35, 35), kBlue);
    EXPECT_EQ(shot.Pixel(15, 15), kRed) << "the hand image stays on top";
    // The leave point lies outside the 40 x 40 control, and the normal image must come back.
    Send(*button, UIEVENT_MOUSELEAVE, {50, 50});
    EXPECT_EQ(Shot().Pixel(5, 5), kGreen);
}

TEST_F(Drawn, TheSelectButtonShowsTheDraggedPartOfItsImage) {
    auto* button = Show(new CHandImgSelectButtonUI(), 50, 40);
    button->SetHandImage(L"map.png");
    // Before any drag the part starts at the image's origin and has the control's size, so the
    // image is cut, not scaled: pixel (3, 4) shows source pixel (3, 4).
    EXPECT_EQ(button->GetDrawnImage(), L"file='map.png' source='0,0,50,40'");
    EXPECT_EQ(button->GetImageSize().cx, 200);
    EXPECT_EQ(Shot().Pixel(3, 4), sdl::Argb(255, 3, 4, 0));
    // Dragging left and up shows more of the right and lower part.
    Send(*button, UIEVENT_BUTTONDOWN, {20, 20});
    // The pointer went from (20, 20) to (10, 15), a step of (-10, -5). The source moves the
    // opposite way, from 0,0 to 10,5, and keeps its 50 x 40 size.
    Send(*button, UIEVENT_MOUSEMOVE, {10, 15});
    EXPECT_EQ(button->GetDrawnImage(), L"file='map.png' source='10,5,60,45'");
    EXPECT_EQ(Shot().Pixel(0, 0), sdl::Argb(255, 10, 5, 0));
    // Beyond the image's right and lower edges the part stops at them, as wide as the control.
    Send(*button, UIEVENT_MOUSEMOVE, {-500, -500});
    // The part is held at left 150 and top 60, that is 200 - 50 and 100 - 40. The control's last
    // pixel (49, 39) therefore shows the map's last pixel (199, 99).
    RECT source = button->GetSourceRect();
    EXPECT_EQ(source.right, 200);
    EXPECT_EQ(source.bottom, 100);
    EXPECT_EQ(source.right - source.left, 50);
    EXPECT_EQ(source.bottom - source.top, 40);
    EXPECT_EQ(Shot().Pixel(49, 39), sdl::Argb(255, 199, 99, 0));
    // The button is still down, so this is the same drag pulled far the other way; the part stops
    // at the image's origin.
    Send(*button, UIEVENT_MOUSEMOVE, {900, 900});
    source = button->GetSourceRect();
    EXPECT_EQ(source.left, 0);
    EXPECT_EQ(source.top, 0);
    Send(*button, UIEVENT_BUTTONUP, {900, 900});
    // From (900, 900) to (0, 0) is a large step left and up, which would push the part to the
    // right edge if the drag were still on. A left of 0 therefore proves the release ended it.
    Send(*button, UIEVENT_MOUSEMOVE, {0, 0});
    EXPECT_EQ(button->GetSourceRect().left, 0) << "no drag after the release";
}

TEST_F(Drawn, ASelectButtonAtLeastAsLargeAsItsImageShowsItWhole) {
    auto* button = Show(new CHandImgSelectButtonUI(), 200, 100);
    button->SetHandImage(L"map.png");
    // With nothing to drag, the image string is handed on as it was set, without a source part.
    // Control and map are both 200 x 100 here, so each pixel still shows its own position.
    EXPECT_EQ(button->GetDrawnImage(), L"map.png");
    EXPECT_EQ(Shot().Pixel(150, 80), sdl::Argb(255, 150, 80, 0));
}

TEST_F(Drawn, TheSoundTraceIsARampOfBarsThenSilence) {
    // 1000 pixels at two per sample make room for 500 samples, and a height of 512 puts the foot
    // of the bars on row 511.
    Show(new CAudioRecordUI(), 1000, 512);
    const sdl::Surface shot = Shot();
    // Sample i (i below 256) is i of 8192: i * 512 / 8192 pixels high, at x = 2i.
    const struct {
        // Heights are rounded down: 200 * 512 / 8192 is 12.5 and gives 12, 255 gives 15, 16 gives
        // exactly 1 and 15 stays below one pixel and gives 0.
        int sample, height;
    } bars[] = {{200, 12}, {255, 15}, {16, 1}, {15, 0}};
    for (const auto& bar : bars) {
        const int x = 2 * bar.sample;
        // A bar of height 12 covers rows 511 down to 500, and row 499 is the first white one above
        // it. For height 0 the loop doesn't run and the check after it expects row 511 itself to
        // be white.
        for (int y = 511; y > 511 - bar.height; --y)
            EXPECT_EQ(shot.Pixel(x, y), kBlack) << bar.sample << " " << y;
        EXPECT_EQ(shot.Pixel(x, 511 - bar.height), kWhite) << bar.sample;
        EXPECT_EQ(shot.Pixel(x + 1, 511), kWhite) << "bars are one pixel wide";
    }
    // 256 is the first sample after the ramp and 499 the last one that fits, at x = 998.
    for (int sample : {256, 300, 499})
        EXPECT_EQ(shot.Pixel(2 * sample, 511), kWhite) << "sample " << sample << " is silent";
    EXPECT_EQ(shot.Pixel(999, 0), kWhite);
}

// The ring of a 100 x 100 circle: outer radius 50, a white disc of radius 40 inside.
class Circle : public Drawn {
protected:
    // The background colour is the unfilled ring and the foreground colour the filled part, which
    // is how the tests tell them apart.
    void SetUp() override {
        Drawn::SetUp();
        circle = Show(new CCircleProgressUI(), 100, 100);
        circle->SetBkColor(kGreen);
        circle->SetForeColor(kRed);
    }
    // The ring's colour at an angle, clockwise from the positive x axis.
    uint32_t Ring(const sdl::Surface& shot, double degrees) { return PixelAt(shot, At({50, 50}, 45, degrees)); }

    CCircleProgressUI* circle = nullptr;
};

TEST_F(Circle, FillsClockwiseFromTheBottom) {
    // The sweep is (value - minimum) * 360 / (maximum - minimum). For 50, 150, 100 that is 50 of
    // 100, or 180 degrees; for -100, 100, 0 it is 100 of 200, again 180.
    const struct {
        int minimum, maximum, value, sweep;
    } cases[] = {
        {0, 100, 0, 0},     {0, 100, 25, 90}, {0, 100, 100, 360},
        // The filled part is the value's share of the range above the minimum.
        {50, 150, 100, 180}, {50, 150, 50, 0}, {-100, 100, 0, 180},
    };
    for (const auto& c : cases) {
        circle->SetMinValue(c.minimum);
        circle->SetMaxValue(c.maximum);
        circle->SetValue(c.value);
        EXPECT_EQ(circle->GetSweepAngle(), c.sweep) << c.minimum << " " << c.maximum << " " << c.value;
        const sdl::Surface shot = Shot();
        // Offsets run 5, 25 and so on to 345, and none comes closer than 5 degrees to a sweep's
        // end at 90, 180 or 360, so no sample lands on the edge between the two colours.
        for (int offset = 5; offset < 360; offset += 20) {
            const bool filled = offset < c.sweep;
            // Ring() counts from the right, and 90 degrees clockwise from there is the bottom,
            // where the fill starts.
            EXPECT_EQ(Ring(shot, 90 + offset), filled ? kRed : kGreen)
                << c.minimum << " " << c.maximum << " " << c.value << " at " << offset;
        }
        EXPECT_EQ(shot.Pixel(50, 50), kWhite);
        EXPECT_EQ(PixelAt(shot, At({50, 50}, 38, 135)), kWhite) << "the ring is 10 pixels wide";
        EXPECT_EQ(shot.Pixel(1, 1), 0u) << "nothing outside the disc";
    }
}

TEST_F(Circle, AnEmptyRangeDrawsNoFill) {
    // Minimum and maximum are equal, so the range that the value's share is divided by is 0. The
    // sweep must come out as 0 and the ring must keep its background colour all round.
    circle->SetMinValue(40);
    circle->SetMaxValue(40);
    circle->SetValue(40);
    EXPECT_EQ(circle->GetSweepAngle(), 0);
    const sdl::Surface shot = Shot();
    for (double degrees : {0.0, 90.0, 180.0, 270.0})
        EXPECT_EQ(Ring(shot, degrees), kGreen) << degrees;
    EXPECT_EQ(shot.Pixel(50, 50), kWhite);
}

// A 300 x 200 pie chart on white: the pie is 190 across at (5, 5), the legend to its right.
class Pie : public Drawn {
protected:
    void SetUp() override {
        Drawn::SetUp();
        chart = Show(new CChartViewUI(), 300, 200);
        chart->SetBkColor(kWhite);
    }
    // Radius 60 lies well inside the pie's 95, away from the centre where slices meet and from the
    // shadow rings at the rim.
    uint32_t Slice(const sdl::Surface& shot, double degrees) { return PixelAt(shot, At(kCentre, 60, degrees)); }

    static constexpr POINT kCentre{100, 100};
    CChartViewUI* chart = nullptr;
};

TEST_F(Pie, OneItemIsAWholeDiscInTheFirstColour) {
    chart->Add(L"only", 5);
    const sdl::Surface shot = Shot();
    // In 0xF5963F the lowest byte is red, as in a Windows COLORREF. Red 3F, green 96 and blue F5
    // become 0xFF3F96F5 in the order of the surface.
    EXPECT_EQ(CChartViewUI::PaletteColor(0), 0xFF3F96F5u) << "0xF5963F in the platform's order";
    for (double degrees = 0; degrees < 360; degrees += 45)
        EXPECT_EQ(Slice(shot, degrees), 0xFF3F96F5u) << degrees;
    // The two shadow rings around it.
    EXPECT_EQ(shot.Pixel(100, 2), sdl::BlendOver(kWhite, 0x1E1E1E1E));
    // Row 2 lies in the outer ring alone and row 4 in both, so the second colour is blended on top
    // of the first. Row 0 is beyond both rings and stays white.
    EXPECT_EQ(shot.Pixel(100, 4), sdl::BlendOver(sdl::BlendOver(kWhite, 0x1E1E1E1E), 0x64646464));
    EXPECT_EQ(shot.Pixel(100, 0), kWhite);
}

TEST_F(Pie, SlicesSweepClockwiseFromTheRightInTheirShare) {
    chart->Add(L"a", 1);
    chart->Add(L"b", 3);
    const sdl::Surface shot = Shot();
    // Item a is 1 of 4 and takes 0 to 90 degrees, with its middle at 45. Item b takes the other
    // 270, sampled in the middle of each of its three quarters.
    EXPECT_EQ(Slice(shot, 45), CChartViewUI::PaletteColor(0)) << "a quarter from the right towards the bottom";
    for (double degrees : {135.0, 225.0, 315.0})
        EXPECT_EQ(Slice(shot, degrees), 0xFFFF5A01u) << degrees;
    // The legend: a square of each item's colour, 18 pixels, 22 apart, centred on the pie.
    EXPECT_EQ(shot.Pixel(205 + 9, 73 + 9), CChartViewUI::PaletteColor(0));
    // The first square covers rows 73 to 90 and the second starts at 73 + 22 = 95; adding 9 hits
    // the middle of a square.
    EXPECT_EQ(shot.Pixel(205 + 9, 95 + 9), CChartViewUI::PaletteColor(1));
    EXPECT_EQ(shot.Pixel(205 + 9, 95 + 19), kWhite) << "squares are 18 high";
    // Counts pixels that aren't white to the right of the first square, which ends at x = 223. A
    // low threshold is enough to show that text was drawn, without tying the test to the exact
    // shape of the letters.
    int text = 0;
    for (int y = 73; y < 91; ++y)
        for (int x = 228; x < 300; ++x)
            text += shot.Pixel(x, y) != kWhite;
    EXPECT_GT(text, 5) << "the item's name beside its square";
}

TEST_F(Pie, TheNineteenthItemTakesTheFirstColourAgain) {
    chart->SetAttribute(L"showtext", L"false");
    for (int i = 0; i < 19; ++i)
        chart->Add(L"item", 1);
    const sdl::Surface shot = Shot();
    // Without a legend the pie fills the control's height: 190 across, centred at (150, 100).
    const double slice = 360.0 / 19;
    // Each of the 19 slices is about 18.95 degrees, and i + 0.5 slices is the middle of item i.
    // Item 18 is sampled near 350.5 degrees and item 17 near 331.6. The palette has 18 colours, so
    // index 18 wraps to 0 while index 17 still has its own.
    EXPECT_EQ(PixelAt(shot, At({150, 100}, 60, 18.5 * slice)), CChartViewUI::PaletteColor(0));
    EXPECT_EQ(PixelAt(shot, At({150, 100}, 60, 17.5 * slice)), 0xFF882612u) << "0x122688, the last colour";
    EXPECT_EQ(PixelAt(shot, At({150, 100}, 60, 0.5 * slice)), CChartViewUI::PaletteColor(0));
    EXPECT_EQ(CChartViewUI::PaletteColor(18), CChartViewUI::PaletteColor(0));
}

TEST_F(Pie, AZeroTotalDrawsNothing) {
    // 2 and -2 add up to 0, and a slice's share is its value over that total. The grid below also
    // crosses the place of the legend, so neither slices nor legend squares may appear.
    chart->Add(L"a", 2);
    chart->Add(L"b", -2);
    const sdl::Surface shot = Shot();
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(shot.Pixel(x, y), kWhite) << x << " " << y;
}

// A 200 x 125 histogram: a 25-pixel label band at the bottom, 100 pixels of pillars above it.
class Histogram : public Drawn {
protected:
    void SetUp() override {
        Drawn::SetUp();
        chart = Show(new CChartViewUI(), 200, 125);
        chart->SetBkColor(kWhite);
        // The view changes only for this exact spelling; any edit to the string would leave the
        // chart in another view.
        chart->SetAttribute(L"view", L"histpgram");
        chart->SetAttribute(L"shadowimage", L"file='green.png'");
        // Four pixels of shadow stand directly above the label band, on rows 96 to 99.
        chart->SetAttribute(L"shadowimageheight", L"4");
    }
    CChartViewUI* chart = nullptr;
};

TEST_F(Histogram, PillarsStandInProportionToTheLargestValue) {
    chart->SetAttribute(L"pillarimage", L"file='red.png'");
    chart->SetAttribute(L"pillarimagewidth", L"20");
    chart->Add(L"a", 50);
    chart->Add(L"b", 100);
    const sdl::Surface shot = Shot();
    // gap = 200 / 20 x 2 = 20: pillars at x 20-40 and 60-80, standing on y 100.
    EXPECT_EQ(shot.Pixel(30, 99), kRed);
    // A value of 50 against a largest of 100 gives half of the 100 pixels, so the pillar's top is
    // at row 50. Rows 51 and 48 test either side of it without depending on the edge row itself.
    EXPECT_EQ(shot.Pixel(30, 51), kRed);
    EXPECT_EQ(shot.Pixel(30, 48), kWhite) << "half as high as the largest";
    EXPECT_EQ(shot.Pixel(70, 1), kRed);
    EXPECT_EQ(shot.Pixel(50, 90), kWhite) << "between the pillars";
    // x = 50 lies in the gap between the pillars, so the shadow isn't hidden there by a pillar.
    EXPECT_EQ(shot.Pixel(50, 97), kGreen) << "the shadow band under the pillars";
    // Each name is centred under its pillar, in the band.
    for (const int centre : {30, 70}) {
        int text = 0;
        for (int y = 100; y < 125; ++y)
            for (int x = centre - 10; x < centre + 10; ++x)
                text += shot.Pixel(x, y) != kWhite;
        EXPECT_GT(text, 3) << centre;
    }
}

TEST_F(Histogram, WithoutAPillarWidthOnlyTheShadowIsDrawn) {
    chart->SetAttribute(L"pillarimage", L"file='red.png'");
    chart->Add(L"a", 50);
    const sdl::Surface shot = Shot();
    EXPECT_EQ(shot.Pixel(50, 97), kGreen);
    // The grid ends at row 95, just above the shadow band, which is still drawn when no pillar is.
    for (int y = 0; y < 96; y += 5)
        for (int x = 0; x < 200; x += 5)
            ASSERT_EQ(shot.Pixel(x, y), kWhite) << x << " " << y;
}

TEST_F(Histogram, ALargestValueOfZeroDrawsNoPillar) {
    chart->SetAttribute(L"pillarimage", L"file='red.png'");
    chart->SetAttribute(L"pillarimagewidth", L"20");
    // Pillar heights are divided by the largest value, here 0, so no pillar may be drawn.
    chart->Add(L"a", 0);
    chart->Add(L"b", 0);
    const sdl::Surface shot = Shot();
    for (int y = 0; y < 96; y += 5)
        for (int x = 0; x < 200; x += 5)
            ASSERT_EQ(shot.Pixel(x, y), kWhite) << x << " " << y;
    // The image wasn't used, but it didn't fail either, so its name must be kept. Only a failed
    // drawing clears it, as the next test shows.
    EXPECT_EQ(chart->GetPillarImage(), L"file='red.png'");
}

TEST_F(Histogram, AnImageThatCannotBeDrawnIsForgotten) {
    chart->SetAttribute(L"shadowimage", L"file='missing.png'");
    chart->SetAttribute(L"pillarimage", L"file='missing.png'");
    // The width and the value above 0 are needed for the chart to try the pillar image at all;
    // without them its name would stay set.
    chart->SetAttribute(L"pillarimagewidth", L"20");
    chart->Add(L"a", 1);
    // The picture itself isn't looked at. Painting is what tries the images and clears the names
    // that fail.
    Shot();
    EXPECT_EQ(chart->GetShadowImage(), L"");
    EXPECT_EQ(chart->GetPillarImage(), L"");
}

TEST(ChartAttributes, ViewAndFlagsTakeOnlyTheirExactValues) {
    CChartViewUI chart;
    chart.SetAttribute(L"view", L"histpgram");
    EXPECT_EQ(chart.GetView(), CChartViewUI::kHistogram);
    // The capital letter makes this an unknown value, and an unknown value leaves the present view
    // as it is.
    chart.SetAttribute(L"view", L"Pie");
    EXPECT_EQ(chart.GetView(), CChartViewUI::kHistogram);
    chart.SetAttribute(L"view", L"pie");
    EXPECT_EQ(chart.GetView(), CChartViewUI::kPie);
    chart.SetAttribute(L"bkcolor", L"#FF112233");
    EXPECT_EQ(chart.GetBkColor(), 0xFF112233u) << "the control's own attributes still apply";
}

// A key of a device picture: cap, light, hover veil and legend, the way a page draws it.
class DrawnKey : public Drawn {
protected:
    void SetUp() override {
        Drawn::SetUp();
        Solid("white.png", 8, 8, kWhite);
        Solid("cap.png", 8, 8, duitest::palette::kFill);
        // An alpha of 0x40 is about a quarter, so the hover image lightens what is below it and
        // doesn't hide it.
        Solid("veil.png", 8, 8, 0x40FFFFFF);
        manager.SetDefaultFont(L"Sans", 20, true, false, false, false);
    }
    // Returns the key it was given so that it can be wrapped in Show() or added to a panel. The
    // light image is plain white, so at full strength the key shows exactly the light's colour.
    // The two text colours, one near white and one near black, are those the legend chooses
    // between.
    CDeviceKeyButtonUI* Key(CDeviceKeyButtonUI* key) {
        key->SetNormalImage(L"file='cap.png'");
        key->SetHotImage(L"file='veil.png'");
        key->SetLightImage(L"file='white.png'");
        key->SetAttribute(L"textcolor", L"#FFE6E8EC");
        key->SetAttribute(L"littextcolor", L"#FF1B1D22");
        key->SetAttribute(L"align", L"center");
        key->SetText(L"W");
        return key;
    }
    // The lightest and darkest luminance in the middle of the key, where its legend is drawn.
    static std::pair<uint32_t, uint32_t> LegendRange(const sdl::Surface& shot) {
        // Starting with lo at 255 and hi at 0 lets the first pixel set both. The weights 3, 6 and
        // 1 out of 10 approximate perceived brightness: yellow gives (765 + 1530) / 10 = 229, so a
        // lowest value under 60 can only come from a dark legend.
        uint32_t lo = 255, hi = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x) {
                const uint32_t p = shot.Pixel(x, y);
                const uint32_t l = (sdl::Red(p) * 3 + sdl::Green(p) * 6 + sdl::Blue(p)) / 10;
                lo = std::min(lo, l);
                hi = std::max(hi, l);
            }
        return {lo, hi};
    }
};

TEST_F(DrawnKey, TheLegendTakesTheTextColourThatReadsOnTheLight) {
    auto* key = Show(Key(new CDeviceKeyButtonUI()), 40, 40);
    key->SetLight(0x00FF00FF, 255, true);  // yellow: red | blue << 8 | green << 16
    sdl::Surface shot = Shot();
    EXPECT_EQ(shot.Pixel(2, 2), 0xFFFFFF00u) << "the light fills the key";
    EXPECT_LT(LegendRange(shot).first, 60u) << "a dark legend on a light key";
    key->SetLight(0x00008000, 255, true);  // dark blue
    shot = Shot();
    EXPECT_EQ(shot.Pixel(2, 2), 0xFF000080u);
    EXPECT_GT(LegendRange(shot).second, 200u) << "a light legend on a dark key";
    key->SetLight(0x00FF00FF, 0, true);  // no strength: the dark cap shows
    shot = Shot();
    EXPECT_EQ(shot.Pixel(2, 2), duitest::palette::kFill);
    EXPECT_GT(LegendRange(shot).second, 200u) << "the dark cap keeps the light legend";
}

// On a saturated red or blue neither text colour reads; the legend is drawn darker or lighter
// until it does.
TEST_F(DrawnKey, OnASaturatedLightTheLegendStillReads) {
    // Relative luminance as WCAG defines it: each channel is turned from sRGB to linear light and
    // then weighted. The contrast below needs this, since the simple weights of LegendRange()
    // don't give that ratio.
    const auto luminance = [](uint32_t argb) {
        const auto channel = [](uint32_t c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(sdl::Red(argb)) + 0.7152 * channel(sdl::Green(argb)) + 0.0722 * channel(sdl::Blue(argb));
    };
    auto* key = Show(Key(new CDeviceKeyButtonUI()), 40, 40);
    for (const DWORD light : {0x000000FFu, 0x00FF7200u, 0x0000FF00u, 0x00002000u}) {  // red, #0072FF, green, dark green
        key->SetLight(light, 255, true);
        const sdl::Surface shot = Shot();
        // The corner is outside the sampled middle, so it gives the colour of the lit key without
        // any legend.
        const uint32_t under = shot.Pixel(2, 2);
        // 1 is the smallest ratio there can be, that of two equal colours. The best pixel counts
        // because the edges of letters are blended and would read lower than their strokes.
        double best = 1;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x) {
                const double a = luminance(shot.Pixel(x, y)), b = luminance(under);
                // The lighter luminance goes on top, so the ratio never falls below 1; white on
                // black gives 1.05 / 0.05 = 21.
                best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
            }
        // 4.5 is the least contrast WCAG asks for normal text at level AA.
        EXPECT_GE(best, 4.5) << std::hex << "legend on " << under;
    }
}

TEST_F(DrawnKey, AHoveredKeyIsLighterEvenWhileLit) {
    auto* key = Show(Key(new CDeviceKeyButtonUI()), 40, 40);
    key->SetLight(0x000000FF, 255, true);  // red
    EXPECT_EQ(Shot().Pixel(2, 2), 0xFFFF0000u);
    Send(*key, UIEVENT_MOUSEENTER, {5, 5});
    const uint32_t hot = Shot().Pixel(2, 2);
    // A white veil can't lower red from 255, while green rises from 0 to about 64, a quarter of
    // the way to white.
    EXPECT_EQ(sdl::Red(hot), 255u);
    EXPECT_GT(sdl::Green(hot), 40u) << "the veil lightens the light";
    Send(*key, UIEVENT_MOUSELEAVE, {50, 50});
    EXPECT_EQ(Shot().Pixel(2, 2), 0xFFFF0000u);
}

TEST_F(DrawnKey, TheBandIsDrawnWhileDraggedAndItsKeysStayOutlined) {
    auto* panel = Show(new CSelectPanelUI(), 200, 100);
    panel->SetAttribute(L"bandcolor", L"#FF00FF00");
    panel->SetAttribute(L"bandbordercolor", L"#FF0000FF");
    auto* key = Key(new CDeviceKeyButtonUI());
    key->SetAttribute(L"float", L"true");
    key->SetAttribute(L"pos", L"100,40,140,80");
    key->SetAreaSelectedImage(L"file='red.png' corner='2,2,2,2' hole='true'");
    panel->Add(key);
    // Show() laid out the panel before the key was in it, so the key gets its place only here.
    manager.UpdateLayout();
    Send(*panel, UIEVENT_BUTTONDOWN, {10, 10});
    // The band from (10, 10) to (120, 60) covers only the key's upper left quarter; touching a key
    // is enough to select it.
    Send(*panel, UIEVENT_MOUSEMOVE, {120, 60});
    sdl::Surface shot = Shot();
    EXPECT_EQ(shot.Pixel(50, 30), kGreen) << "the band's fill";
    EXPECT_EQ(shot.Pixel(10, 30), kBlue) << "the band's frame";
    EXPECT_EQ(shot.Pixel(150, 30), 0u) << "nothing drawn outside the band";
    Send(*panel, UIEVENT_BUTTONUP, {120, 60});
    shot = Shot();
    EXPECT_EQ(shot.Pixel(50, 30), 0u) << "the band goes with the release";
    EXPECT_EQ(key->IsPanelSelected(), 1);
    // With hole='true' only the 2-pixel border of the image is drawn. x = 100 is the key's left
    // edge, and (120, 45) is far enough inside to show the cap.
    EXPECT_EQ(shot.Pixel(100, 60), kRed) << "the selected key is outlined";
    EXPECT_EQ(shot.Pixel(120, 45), duitest::palette::kFill) << "inside its outline the key shows";
}

// A key layout painted paint after paint into one surface, as a window's back buffer is, beside
// the same layout painted afresh.
class PaintedOver : public DrawnKey {
protected:
    // The mark goes to (100, 10), above the middle key. If the panel were painted there, its
    // background would replace this colour.
    static constexpr uint32_t kMarker = 0xFF123456;

    void SetUp() override {
        DrawnKey::SetUp();
        Build();
    }
    // Three lit keys on a layout, painted whole.
    void Build() {
        // The pointers belong to the panel that is about to be replaced, so they are dropped
        // before new keys are collected.
        keys.clear();
        panel = Show(new CSelectPanelUI(), 200, 100);
        panel->SetBkColor(0xFF24262C);
        for (int i = 0; i < 3; ++i) {
            auto* key = Key(new CDeviceKeyButtonUI());
            key->SetAttribute(L"float", L"true");
            // The keys are 40 wide and 60 apart: for i = 1 this gives "70,30,110,70". The 20-pixel
            // gaps let a test put something on one key without touching the next.
            key->SetAttribute(L"pos", (std::to_wstring(10 + 60 * i) + L",30," + std::to_wstring(50 + 60 * i) + L",70").c_str());
            key->SetLight(0x000000FF, 200, true);
            panel->Add(key);
            keys.push_back(key);
        }
        manager.UpdateLayout();
        const RECT all{0, 0, 200, 100};
        manager.Paint(&render, &all);
        // Taking the list empties it, so the next PaintNext() reports only the areas of its own
        // paint.
        manager.TakePaintedRects();
    }
    // The next paint, as a window paints what waits; a mark beside the keys shows whether
    // anything there was painted.
    std::vector<RECT> PaintNext() {
        // The mark is set again before each paint, since an earlier one may have covered it.
        target.SetPixel(100, 10, kMarker);
        manager.Paint(&render);
        return manager.TakePaintedRects();
    }
    void NewLights() {
        // SetLight() changes the light and RepaintLight() asks for its paint. The middle key is
        // left alone, so a test can see that it isn't painted along with the others.
        keys[0]->SetLight(0x0000FF00, 255, true);
        keys[2]->SetLight(0x00FF0000, 120, true);
        keys[0]->RepaintLight();
        keys[2]->RepaintLight();
    }
    // Last in a test: the fresh paint draws the keys somewhere else.
    void ExpectAsPaintedAfresh(const char* name) {
        // The mark is no part of the layout, so it is first replaced by the colour a fresh paint
        // has there; otherwise the comparison would fail at that point.
        target.SetPixel(100, 10, Shot().Pixel(100, 10));
        const sdl::Surface fresh = Shot();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(target.Pixel(x, y), fresh.Pixel(x, y)) << name << " at " << x << "," << y;
    }

    CSelectPanelUI* panel = nullptr;
    std::vector<CDeviceKeyButtonUI*> keys;
    // The render is built from this surface, so the surface must be declared before it. It lives
    // through all paints of a test, which is why wrong leftovers of an earlier paint show up in
    // the comparison.
    sdl::Surface target{200, 100};
    sdl::SurfaceRender render{target, resources};
};

// A new light is painted over what the key keeps under it, and nothing beside it: the keys look
// as the whole layout painted afresh does, hovered, marked or lit alike.
TEST_F(PaintedOver, ANewLightIsPaintedOverTheKeyAloneAndLooksAsAPaintOfTheWhole) {
    keys[2]->SetAttribute(L"keyunsetimage", L"file='red.png' corner='2,2,2,2' hole='true'");
    keys[2]->SetHideKeyUnsetImage(false);
    Send(*keys[0], UIEVENT_MOUSEENTER, {15, 35});
    // Paints the hover and the mark first, so that the list taken after NewLights() holds areas of
    // the new lights only.
    PaintNext();
    NewLights();
    const std::vector<RECT> painted = PaintNext();
    EXPECT_EQ(target.Pixel(100, 10), kMarker) << "nothing beside the keys is painted";
    // Two areas, each equal to a lit key's own rectangle: the middle key and the layout stay
    // untouched. Their order isn't part of the check.
    ASSERT_EQ(painted.size(), 2u);
    for (const RECT& area : painted)
        EXPECT_TRUE(EqualRect(&area, &keys[0]->GetPos()) || EqualRect(&area, &keys[2]->GetPos()));
    // And again, in other colours, one faded out.
    keys[0]->SetLight(0x00FF00FF, 40, true);
    // Strength 0 takes the light away, so the key must bring back the cap it had under the light
    // and not leave the last colour standing.
    keys[2]->SetLight(0x00204080, 0, true);
    keys[0]->RepaintLight();
    keys[2]->RepaintLight();
    EXPECT_EQ(PaintNext().size(), 2u);
    ExpectAsPaintedAfresh("lit again");
}

// Where a key cannot be painted over alone it is painted whole with what is under it: when an
// area meets it, when something painted after it drew over it, when another control meets it.
TEST_F(PaintedOver, AKeyThatCannotBePaintedOverAloneIsPaintedWhole) {
    // The index sets the painting order: 0 puts the control under the keys, GetCount() puts it
    // over them. The whole is painted at once so that the case starts from a settled surface and
    // only the lights wait.
    const auto addAndPaintWhole = [this](CControlUI* control, int index) {
        control->SetAttribute(L"float", L"true");
        panel->AddAt(control, index);
        manager.UpdateLayout();
        const RECT all{0, 0, 200, 100};
        manager.Paint(&render, &all);
    };
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"an area painted anyway meets it", [this] { manager.Invalidate(RECT{40, 60, 70, 90}); }},
        {"a control drawn after it covers a part",
         [&] {
             // The cover runs through the first key at x 20 to 30 and is painted after it.
             // Painting the light alone would wipe out that strip.
             auto* cover = new CControlUI();
             cover->SetAttribute(L"pos", L"20,20,30,80");
             cover->SetBkColor(0xFF00FF00);
             addAndPaintWhole(cover, panel->GetCount());
         }},
        {"a band is dragged over it",
         [this] {
             // The band is half transparent, so what lies under it matters: a light painted over
             // it alone would lose the band's tint. The button isn't released, and the fresh paint
             // therefore draws the band too.
             panel->SetAttribute(L"bandcolor", L"#8000FF00");
             Send(*panel, UIEVENT_BUTTONDOWN, {2, 2});
             Send(*panel, UIEVENT_MOUSEMOVE, {30, 50});
             PaintNext();
         }},
        {"a key painted before it stands inside it where it draws nothing, and is lit anew too",
         [&] {
             // With only a 3-pixel frame and no text, the first key lets the key inside it show
             // through. Both wait for a paint, and the one beneath has to be drawn before the
             // frame around it.
             keys[0]->SetNormalImage(L"file='red.png' corner='3,3,3,3' hole='true'");
             keys[0]->SetLightImage(L"file='white.png' corner='3,3,3,3' hole='true'");
             keys[0]->SetText(L"");
             auto* inside = Key(new CDeviceKeyButtonUI());
             inside->SetAttribute(L"pos", L"20,40,40,60");
             addAndPaintWhole(inside, 0);
             inside->SetLight(0x00808000, 255, true);
             inside->RepaintLight();
         }},
        {"its light image changed after it was painted over",
         [this] {
             // The first round makes the key paint its light over what it keeps. The image changed
             // afterwards covers less, so what the middle must now show isn't the earlier light.
             NewLights();
             PaintNext();
             keys[0]->SetLightImage(L"file='white.png' corner='3,3,3,3' hole='true'");
         }},
        {"another key painted before it meets it, and is lit anew too",
         [&] {
             // The two keys share x 45 to 50. The new one is painted first, so the first key must
             // still lie on top in that strip after both are lit.
             auto* other = Key(new CDeviceKeyButtonUI());
             other->SetAttribute(L"pos", L"45,30,60,70");
             addAndPaintWhole(other, 0);
             other->SetLight(0x00808000, 255, true);
             other->RepaintLight();
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from new keys and a fully painted surface, because the comparison at
        // the end of the previous case painted the keys into another one. The cases reach panel
        // and keys through the fixture when they run, so they get the new ones.
        Build();
        c.before();
        NewLights();
        PaintNext();
        ExpectAsPaintedAfresh(c.name);
    }
}

// A key that goes before the paint it waits for is forgotten, and one whose pixels another drawing
// kept is painted whole at the next paint.
TEST_F(PaintedOver, AKeyGoneOrADrawingWithoutPixelsIsPaintedAsAnyControl) {
    keys[1]->RepaintLight();
    // The key has asked for a paint and leaves before it comes; the paint must not reach for it
    // any more.
    panel->Remove(keys[1]);
    PaintNext();

    CRecordingRender recording;
    keys[0]->RepaintLight();
    manager.Paint(&recording);
    // The key was last painted into target, so there is nothing in this drawing to paint over. The
    // first paint draws nothing and leaves the key to the next one.
    EXPECT_TRUE(recording.Calls().empty()) << "the key's pixels are not this drawing's";
    manager.Paint(&recording);
    const auto& calls = recording.Calls();
    // The panel's background colour among the calls shows that the key was painted from the layout
    // up, not just its light.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const CRecordingRender::Call& call) {
        return call.kind == CRecordingRender::Kind::FillRect && call.color == 0xFF24262C;
    })) << "the layout under the key is painted with it";
}

}  // namespace
