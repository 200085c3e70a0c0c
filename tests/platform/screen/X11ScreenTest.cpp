/*
 * Reads pixels and work area from a private X server through the X11 screen source, once with
 * shared memory and once without. A separate desktop connection paints known colours, then the
 * source must return them in the order asked. The last test counts this process's shared-memory
 * segments in the kernel's table to see that one is used where offered and released afterwards.
 */
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/platform/input/XvfbDisplay.h"
#include "tests/platform/screen/Desktop.h"
#include "tests/support/HangDeadline.h"

namespace {

struct Server {
    const char* name;
    bool sharedMemory;
};

// Shared-memory segments this process created that are still attached somewhere: how many, and
// how many attachments they have in all.
struct Segments {
    int count = 0;
    int attachments = 0;
};

Segments OwnSegments() {
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    // Skips the line of column headings.
    std::getline(table, line);
    Segments own;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, perms = 0, size = 0, creator = 0, last = 0, attached = 0;
        // Only the creator's process id and the attachment count are used; the columns after them
        // are left unread.
        fields >> key >> id >> perms >> size >> creator >> last >> attached;
        if (creator == getpid()) {
            ++own.count;
            own.attachments += static_cast<int>(attached);
        }
    }
    return own;
}

// Each test runs on a server with MIT-SHM and on one without it: the two ways of fetching the
// pixels give the same colours.
class X11ScreenTest : public ::testing::TestWithParam<Server> {
protected:
    X11ScreenTest()
        : server("1280x1024x24", xtest::SharedMemory(GetParam().sharedMemory)) {}

    void SetUp() override {
        if (!server.Running()) {
            // A skip in SetUp keeps the test body from running, so the tests can take the server
            // for granted.
            GTEST_SKIP() << "Xvfb is not available";
        }
        ASSERT_TRUE(desktop.Connected());
    }

    // Must stay ahead of the desktop: members are built in order, and the desktop connects to the
    // DISPLAY that the server sets. Destruction runs the other way, closing the connection before
    // the server ends.
    xtest::XvfbDisplay server;
    xtest::Desktop desktop;
};

TEST_P(X11ScreenTest, ReadsThePixelsOfTheScreen) {
    desktop.Paint(0x336699);
    desktop.Fill(10, 20, 1, 1, 0xFF8000);
    desktop.Fill(1279, 1023, 1, 1, 0x010203);
    auto source = screen::OpenX11Screen();
    ASSERT_NE(source, nullptr);
    std::vector<uint32_t> pixels;
    // The repeated point must give its colour twice: one result per request, in order.
    ASSERT_TRUE(source->ReadPixels({{10, 20}, {11, 20}, {1279, 1023}, {10, 20}}, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF8000, 0x336699, 0x010203, 0xFF8000}));
    ASSERT_TRUE(source->ReadPixels({{640, 512}}, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x336699}));
    // An empty request succeeds and clears the results of the read before.
    ASSERT_TRUE(source->ReadPixels({}, pixels));
    EXPECT_TRUE(pixels.empty());
}

// Points on many columns: one rectangle around them all is fetched.
std::vector<screen::Point> Diagonal() {
    std::vector<screen::Point> points;
    // The last point is (1209, 975), still inside 1280 by 1024.
    for (int i = 0; i < 40; ++i) points.push_back({i * 31, i * 25});
    return points;
}

TEST_P(X11ScreenTest, ReadsPointsOnManyColumns) {
    desktop.Paint(0x000000);
    std::vector<uint32_t> expected;
    for (const screen::Point& p : Diagonal()) {
        // Each point gets its own colour, as the x values differ. The last, x 0x4B9 and y 0x3CF,
        // gives 0x04B9CF.
        const uint32_t colour = static_cast<uint32_t>(p.x) << 8 | static_cast<uint32_t>(p.y & 0xFF);
        desktop.Fill(p.x, p.y, 1, 1, colour);
        expected.push_back(colour);
    }
    auto source = screen::OpenX11Screen();
    ASSERT_NE(source, nullptr);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(source->ReadPixels(Diagonal(), pixels));
    EXPECT_EQ(pixels, expected);
}

TEST_P(X11ScreenTest, PointsOffTheScreenFailTheReadAndTheSourceGoesOn) {
    desktop.Paint(0x00FF00);
    auto source = screen::OpenX11Screen();
    ASSERT_NE(source, nullptr);
    std::vector<uint32_t> pixels;
    for (const screen::Point outside :
         {screen::Point{1280, 0}, screen::Point{0, -1}, screen::Point{0, 1024}, screen::Point{70000, 5}}) {
        // One point outside fails the whole read, even though {0, 0} is valid. 70000 is also too
        // large for the 16-bit coordinates of the X protocol.
        EXPECT_FALSE(source->ReadPixels({{0, 0}, outside}, pixels)) << outside.x << "," << outside.y;
    }
    ASSERT_TRUE(source->ReadPixels({{0, 0}, {1279, 1023}}, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x00FF00, 0x00FF00}));
}

TEST_P(X11ScreenTest, TheWorkAreaIsPublishedOrTheScreen) {
    auto source = screen::OpenX11Screen();
    ASSERT_NE(source, nullptr);
    int width = 0;
    int height = 0;
    // Nothing is published yet on this fresh server, so the full screen size is the answer.
    ASSERT_TRUE(source->WorkArea(width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    desktop.PublishWorkArea(0, 32, 1280, 992);
    ASSERT_TRUE(source->WorkArea(width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 992);
    // Each change is seen by the next pass.
    desktop.PublishWorkArea(200, 0, 1080, 1024);
    // Only the size comes back; the left offset of 200 shows up as the smaller width, 1280 - 200 =
    // 1080.
    ASSERT_TRUE(source->WorkArea(width, height));
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 1024);
}

TEST_P(X11ScreenTest, PixelsComeThroughSharedMemoryWhereTheServerHasIt) {
    auto source = screen::OpenX11Screen();
    ASSERT_NE(source, nullptr);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(source->ReadPixels({{0, 0}, {99, 99}}, pixels));
    // The rectangle around the points grows from 100 by 100 to 1210 by 976, so the first segment
    // is too small for this read.
    ASSERT_TRUE(source->ReadPixels(Diagonal(), pixels));
    // Counted while the source is alive, since it holds the segment until the reset below.
    const Segments used = OwnSegments();
    if (GetParam().sharedMemory) {
        // One segment, grown to the larger image: attached here and by the server.
        EXPECT_EQ(used.count, 1);
        EXPECT_EQ(used.attachments, 2);
    } else {
        EXPECT_EQ(used.count, 0);
    }
    source.reset();
    // The server lets go of the segment once it has read the detach: wait for it, bounded.
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    while (OwnSegments().count != 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(OwnSegments().count, 0) << "the segment outlives its source";
}

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Servers, X11ScreenTest,
                         ::testing::Values(Server{"SharedMemory", true}, Server{"NoSharedMemory", false}),
                         [](const ::testing::TestParamInfo<Server>& info) { return info.param.name; });

}  // namespace
