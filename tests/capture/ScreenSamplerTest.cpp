/*
 * Checks how a screen is reduced to six colour statistics, first by calling the sampler directly
 * on painted images and then through the background thread that sends its results to a window. The
 * direct tests need neither a clock nor messages. The thread tests share a fixture that installs
 * an image as the screen source, and most of them pump messages on the test thread so that sent
 * blocks arrive. The source has to be in place before the sampler starts and has to stay until it
 * has stopped.
 */
#include "capture/ScreenSampler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devicelink/WindowMessages.h"
#include "tests/capture/CaptureTestSupport.h"

// Googletest finds this by argument-dependent lookup, so it stands in the global namespace beside
// ScreenColorStats and not in the unnamed one below.
void PrintTo(const ScreenColorStats& s, std::ostream* out) {
    *out << s.meanRed << "," << s.meanGreen << "," << s.meanBlue << " / " << s.deviationRed << ","
         << s.deviationGreen << "," << s.deviationBlue;
}

namespace {

using capturetest::PumpUntil;

// Keeps the points a pass asks for.
class WatchedScreen final : public screen::Source {
public:
    explicit WatchedScreen(screen::SyntheticScreen& image) : image_(image) {}
    bool WorkArea(int& width, int& height) override { return image_.WorkArea(width, height); }
    bool ReadPixels(const std::vector<screen::Point>& points, std::vector<uint32_t>& pixels) override {
        // Each pass replaces the list, so after several passes only the last one's points remain.
        asked = points;
        return image_.ReadPixels(points, pixels);
    }
    std::vector<screen::Point> asked;

private:
    screen::SyntheticScreen& image_;
};

// Paints a 1920 x 1040 screen: the rows above splitY in one colour, the rest in another.
void Paint(screen::SyntheticScreen& image, uint32_t top, uint32_t bottom, int splitY = 0) {
    std::vector<uint32_t> pixels(1920 * 1040, bottom);
    // Pixels run row by row from the top, so the first 1920 * splitY belong to the upper part.
    // splitY has to lie between 0 and 1040; 0 leaves the whole image in the bottom colour.
    std::fill(pixels.begin(), pixels.begin() + 1920 * splitY, top);
    image.SetImage(1920, 1040, std::move(pixels));
}

TEST(ScreenSamplerTest, SamplesAboutOneHundredFortyFourPointsOfTheCentralArea) {
    screen::SyntheticScreen image;
    Paint(image, 0xFF0000, 0xFF0000);
    WatchedScreen watched(image);
    EXPECT_EQ(SampleScreenColors(watched), (ScreenColorStats{255, 0, 0, 0, 0, 0}));
    // The area is 1152 x 624, or 718848 pixels, and one in 4992 is taken: 718848 / 4992 = 144.
    ASSERT_EQ(watched.asked.size(), 144u);
    // The last pixel of the area's top row comes first, numbering from the bottom row up.
    EXPECT_EQ(watched.asked.front().x, 1535);
    EXPECT_EQ(watched.asked.front().y, 208);
    // A fifth of the screen is left out on each side: 1920 / 5 = 384 and 1040 / 5 = 208, so x ends
    // before 1536 and y before 832.
    for (const screen::Point& p : watched.asked) {
        ASSERT_TRUE(p.x >= 384 && p.x < 1536 && p.y >= 208 && p.y < 832) << p.x << "," << p.y;
    }
}

TEST(ScreenSamplerTest, StatisticsOfTheSampledColours) {
    struct Case {
        uint32_t top;
        uint32_t bottom;
        int splitY;
        ScreenColorStats expected;
    };
    // In the split case red has 72 samples of 255 and 72 of 0. The mean 127.5 is cut to 127, and
    // sqrt(72 * (127^2 + 128^2) / 143), about 127.9, is cut to 127 as well.
    const Case cases[] = {
        {0, 0x336699, 0, {0x33, 0x66, 0x99, 0, 0, 0}},
        // Half of the 144 samples lie above y = 520.
        {0xFF0000, 0x0000FF, 520, {127, 0, 127, 127, 0, 127}},
        {0xFFFFFF, 0x000000, 1040, {255, 255, 255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        screen::SyntheticScreen image;
        Paint(image, c.top, c.bottom, c.splitY);
        EXPECT_EQ(SampleScreenColors(image), c.expected);
    }
}

TEST(ScreenSamplerTest, ASmallWorkAreaOrAFailedReadGivesZeros) {
    for (const auto& [width, height] : {std::pair{19, 1000}, std::pair{1000, 19}, std::pair{0, 0}}) {
        screen::SyntheticScreen image;
        image.SetImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFFFFFF));
        EXPECT_EQ(SampleScreenColors(image), ScreenColorStats{}) << width << "x" << height;
        // A work area that is too small is turned down before any pixel is read; the failed read
        // below ends in the same zeros by another way.
        EXPECT_EQ(image.Reads(), 0);
    }
    screen::SyntheticScreen image;
    Paint(image, 0xFFFFFF, 0xFFFFFF);
    image.FailReads(true);
    EXPECT_EQ(SampleScreenColors(image), ScreenColorStats{});
}

TEST(ScreenSamplerTest, ComputeMeanStdDev) {
    struct Case {
        std::vector<int> values;
        int mean;
        int deviation;
    };
    // Squares are taken around the mean already cut to a whole number, then divided by the count
    // less one. A single value would make that divisor 0, and it gives 0 for the mean too, not the
    // value itself.
    const Case cases[] = {
        {{1, 2, 3, 4}, 2, 1},      // 10 / 4; sqrt(6 / 3)
        {{0, 255}, 127, 180},      // sqrt(127^2 + 128^2)
        {{9, 9, 9}, 9, 0},
        {{200}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that both results are written even for an empty list.
        int mean = -1;
        int deviation = -1;
        ComputeMeanStdDev(c.values, mean, deviation);
        EXPECT_EQ(mean, c.mean);
        EXPECT_EQ(deviation, c.deviation);
    }
}

class ScreenSamplerThreadTest : public ::testing::Test {
protected:
    ScreenSamplerThreadTest() {
        Paint(image, 0x00FF00, 0x00FF00);
        screen::InstallSource(&image);
    }
    // The thread reads the image, so it has to stop before the source is withdrawn and before the
    // members are destroyed, which happens after this body.
    ~ScreenSamplerThreadTest() override {
        StopScreenSampler();
        screen::InstallSource(nullptr);
    }

    capturetest::AutoClock clock;
    screen::SyntheticScreen image;
    capturetest::RecordingWindow target;
};

TEST_F(ScreenSamplerThreadTest, SendsTheStatisticsPassAfterPass) {
    capturetest::ScopedCaptureTarget scoped(target.Handle());
    StartScreenSampler();
    // A second start while the sampler runs must not add a thread that the single stop below would
    // leave sending.
    StartScreenSampler();
    ASSERT_TRUE(PumpUntil([&] { return target.Blocks(COPYDATA_SCREEN_COLOR_STATS).size() >= 3; }));
    StopScreenSampler();
    for (const auto& block : target.Blocks(COPYDATA_SCREEN_COLOR_STATS)) {
        // Six values of 4 bytes each.
        EXPECT_EQ(block.bytes, 24u);
        EXPECT_EQ(block.wParam, reinterpret_cast<WPARAM>(target.Handle()));
        EXPECT_EQ(capturetest::BlockAs<ScreenColorStats>(block), (ScreenColorStats{0, 255, 0, 0, 0, 0}));
    }
    const size_t sent = target.blocks.size();
    capturetest::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(target.blocks.size(), sent);
}

// The sampler never waits for the target: while it handles nothing the passes go on, and what it
// is sent then is the latest pass's result.
TEST_F(ScreenSamplerThreadTest, PassesGoOnWhileTheTargetIsBusyAndItGetsOnlyTheLatest) {
    capturetest::ScopedCaptureTarget scoped(target.Handle());
    StartScreenSampler();
    // This thread handles nothing meanwhile; it only moves the clock on.
    const auto passes = [&](int count) {
        const int from = image.Reads();
        for (int i = 0; i < 5000 && image.Reads() < from + count; ++i) {
            clock.clock.Advance(win::kTickStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(image.Reads(), from + count);
    };
    passes(5);
    Paint(image, 0x0000FF, 0x0000FF);
    // A pass already under way during the repaint can account for just one of these reads, so
    // later ones are sure to see blue.
    passes(5);
    EXPECT_TRUE(target.Blocks(COPYDATA_SCREEN_COLOR_STATS).empty());
    ASSERT_TRUE(PumpUntil([&] { return !target.Blocks(COPYDATA_SCREEN_COLOR_STATS).empty(); }));
    StopScreenSampler();
    // No green pass is left over: each waiting result gave way to the next.
    EXPECT_EQ(capturetest::BlockAs<ScreenColorStats>(target.Blocks(COPYDATA_SCREEN_COLOR_STATS).front()),
              (ScreenColorStats{0, 0, 255, 0, 0, 0}));
}

TEST_F(ScreenSamplerThreadTest, StopsWhileItsSendWaitsForABusyTarget) {
    capturetest::ScopedCaptureTarget scoped(target.Handle());
    StartScreenSampler();
    ASSERT_TRUE(PumpUntil([&] { return image.Reads() >= 2; }));
    // This thread handles nothing from here on: the sampler's send cannot complete.
    StopScreenSampler();
    const int reads = image.Reads();
    capturetest::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(image.Reads(), reads);
}

TEST_F(ScreenSamplerThreadTest, StoppingTwiceOrNeverStartedDoesNothing) {
    StopScreenSampler();
    StartScreenSampler();
    StopScreenSampler();
    StopScreenSampler();
    // Left running on purpose: the fixture's destructor has to stop it.
    StartScreenSampler();
    ASSERT_TRUE(PumpUntil([&] { return image.Reads() >= 1; }));
}

}  // namespace
