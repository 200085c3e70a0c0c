// The sampler on a real X server: the same samples and statistics as on an image of the same
// screen, whether the server lends shared memory or not.
#include "capture/ScreenSampler.h"

#include <gtest/gtest.h>

#include "devicelink/WindowMessages.h"
#include "tests/capture/CaptureTestSupport.h"
#include "tests/platform/input/XvfbDisplay.h"
#include "tests/platform/screen/Desktop.h"

void PrintTo(const ScreenColorStats& s, std::ostream* out) {
    *out << s.meanRed << "," << s.meanGreen << "," << s.meanBlue << " / " << s.deviationRed << ","
         << s.deviationGreen << "," << s.deviationBlue;
}

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCell = 48;

// Steps of 37 and 53 are odd, so red differs in each of the 40 columns and green in each of the 23
// rows, and no two cells share a colour. Column 8, row 4 gives red 296 % 256 = 40, green 212 and
// blue 132.
uint32_t CellColour(int column, int row) {
    return static_cast<uint32_t>((column * 37) % 256) << 16 | static_cast<uint32_t>((row * 53) % 256) << 8 |
           static_cast<uint32_t>(((column + row) * 11) % 256);
}

// Keeps the points a pass asks for.
class WatchedScreen final : public screen::Source {
public:
    explicit WatchedScreen(screen::Source& source) : source_(source) {}
    bool WorkArea(int& width, int& height) override { return source_.WorkArea(width, height); }
    bool ReadPixels(const std::vector<screen::Point>& points, std::vector<uint32_t>& pixels) override {
        asked = points;
        const bool read = source_.ReadPixels(points, pixels);
        // Kept along with the points, so that two sources can be compared sample by sample and not
        // just by their statistics.
        got = pixels;
        return read;
    }
    std::vector<screen::Point> asked;
    std::vector<uint32_t> got;

private:
    screen::Source& source_;
};

// The parameter says whether the server offers shared memory, so each test runs once with it and
// once without.
class ScreenSamplerX11Test : public ::testing::TestWithParam<bool> {
protected:
    ScreenSamplerX11Test()
        : server("1920x1080x24", xtest::SharedMemory(GetParam())) {}

    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without Xvfb reports
        // skipped tests and not failures.
        if (!server.Running()) {
            GTEST_SKIP() << "Xvfb is not available";
        }
        ASSERT_TRUE(desktop.Connected());
    }

    // A grid of coloured cells on the screen and the same grid as an image.
    void PaintGrid(screen::SyntheticScreen& image) {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        for (int row = 0; row * kCell < kHeight; ++row) {
            for (int column = 0; column * kCell < kWidth; ++column) {
                desktop.Fill(column * kCell, row * kCell, kCell, kCell, CellColour(column, row));
                // 1080 / 48 is 22.5, so the last row of cells is cut off halfway and y needs the
                // limit. 1920 / 48 is exactly 40, so x needs none.
                for (int y = row * kCell; y < std::min(kHeight, (row + 1) * kCell); ++y)
                    for (int x = column * kCell; x < (column + 1) * kCell; ++x)
                        pixels[static_cast<size_t>(y) * kWidth + x] = CellColour(column, row);
            }
        }
        image.SetImage(kWidth, kHeight, std::move(pixels));
    }

    // Declared before the desktop, so the server is up before the desktop is constructed and goes
    // away after it.
    xtest::XvfbDisplay server;
    xtest::Desktop desktop;
};

TEST_P(ScreenSamplerX11Test, APassSamplesTheSamePointsAndColoursAsOnAnImage) {
    screen::SyntheticScreen image;
    PaintGrid(image);
    auto x11 = screen::OpenX11Screen();
    ASSERT_NE(x11, nullptr);
    struct Case {
        int width;
        int height;
        size_t samples;
    };
    // 1920 x 1040: 1152 x 624 pixels from (384, 208), stride 4992, the samples on three columns;
    // 1366 x 768: on as many columns as samples.
    for (const Case& c : {Case{1920, 1040, 144}, Case{1366, 768, 148}}) {
        desktop.PublishWorkArea(0, 0, c.width, c.height);
        // Only the work area changes here; the painted grid stays the same for both cases, and
        // both sources must be told the same size or their points would differ.
        image.SetWorkArea(c.width, c.height);
        WatchedScreen onScreen(*x11);
        WatchedScreen onImage(image);
        const ScreenColorStats fromScreen = SampleScreenColors(onScreen);
        const ScreenColorStats fromImage = SampleScreenColors(onImage);
        EXPECT_EQ(onScreen.asked.size(), c.samples) << c.width;
        EXPECT_EQ(onScreen.got, onImage.got) << c.width;
        EXPECT_EQ(fromScreen, fromImage) << c.width;
        // Two failed passes would also agree, with zeros on both sides. A spread in red proves
        // that different cells were really read.
        EXPECT_NE(fromScreen.deviationRed, 0) << c.width;
    }
}

// No source is installed here, so the thread has to find the X screen by itself.
TEST_P(ScreenSamplerX11Test, TheThreadSendsTheScreensColours) {
    desktop.Paint(0xFF0000);
    capturetest::AutoClock clock;
    capturetest::RecordingWindow target;
    capturetest::ScopedCaptureTarget scoped(target.Handle());
    StartScreenSampler();
    ASSERT_TRUE(capturetest::PumpUntil([&] { return target.Blocks(COPYDATA_SCREEN_COLOR_STATS).size() >= 3; }));
    StopScreenSampler();
    for (const auto& block : target.Blocks(COPYDATA_SCREEN_COLOR_STATS))
        EXPECT_EQ(capturetest::BlockAs<ScreenColorStats>(block), (ScreenColorStats{255, 0, 0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Servers, ScreenSamplerX11Test, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The name ends up in the test's full name, so the two have to differ
                             // and may hold only letters, digits and underscores.
                             return info.param ? "SharedMemory" : "NoSharedMemory";
                         });

}  // namespace
