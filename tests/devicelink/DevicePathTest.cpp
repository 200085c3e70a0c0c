/*
 * Feeds device paths to the four parsers and checks that a missing marker, missing digits or a
 * null path reads as zero, and that letter case does not matter.
 */
#include "devicelink/DevicePath.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PathCase {
    const wchar_t* path;
    std::uint16_t vid, pid, mi, col;
};

class DevicePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(DevicePathTest, ReadsTheFourNumbers)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(ParseVid(c.path), c.vid);
    EXPECT_EQ(ParsePid(c.path), c.pid);
    EXPECT_EQ(ParseInterface(c.path), c.mi);
    EXPECT_EQ(ParseCollection(c.path), c.col);
}

// Of more than four digits the last four count: 1320f gives 0x320F and ffff5 gives 0xFFF5. In the
// last case mi_ has no & before it and is not recognised, while &col04 is.
INSTANTIATE_TEST_SUITE_P(Paths, DevicePathTest, testing::Values(
    PathCase{L"hid#vid_320f&pid_505b&mi_01&col04#/dev/hidraw3", 0x320F, 0x505B, 1, 4},
    PathCase{L"HID#VID_320F&PID_50EF&MI_01&COL03#7&1a2b", 0x320F, 0x50EF, 1, 3},
    PathCase{L"hid#vid_0c76&pid_1630&mi_03#virtual/headset", 0x0C76, 0x1630, 3, 0},
    PathCase{L"hid#Vid_320F&Pid_00aB&mi_01&col0a#x", 0x320F, 0x00AB, 1, 10},
    PathCase{L"hid#vid_&pid_g1&mi_01", 0, 0, 1, 0},
    PathCase{L"hid#vid_1320f&pid_ffff5", 0x320F, 0xFFF5, 0, 0},
    PathCase{L"", 0, 0, 0, 0},
    PathCase{L"hid#vi", 0, 0, 0, 0},
    PathCase{L"mi_01&col04", 0, 0, 0, 4}));

TEST(DevicePath, NullPathReadsZero)
{
    EXPECT_EQ(ParseVid(nullptr), 0);
    EXPECT_EQ(ParseCollection(nullptr), 0);
}

TEST(DevicePath, FirstMarkerCounts)
{
    EXPECT_EQ(ParsePid(L"hid#vid_320f&pid_505b#pid_1234"), 0x505B);
}

}  // namespace
