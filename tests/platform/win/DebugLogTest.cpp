/*
 * Checks how a comma-separated text becomes a mask of channel bits, how the mask in force decides
 * which channels are on, and what a printed line looks like on stderr. The mask is state of the
 * whole process, so the test that sets it puts it back to 0. The printing test switches no channel
 * on and still expects both of its lines.
 */
#include "platform/win/DebugLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using win::DebugChannel;

constexpr unsigned Bits(DebugChannel channel) { return static_cast<unsigned>(channel); }

TEST(DebugChannels, SelaDebugNamesTheChannels) {
    struct Case {
        const char* value;
        unsigned channels;
    };
    const unsigned all = Bits(DebugChannel::Hid) | Bits(DebugChannel::Port) | Bits(DebugChannel::Light) |
                         Bits(DebugChannel::Capture);
    // Entries are judged one by one: blanks around a name are dropped, an empty entry adds
    // nothing, a repeated name sets the same bit again, and an unknown name does not spoil its
    // neighbours, so "usb,port" still gives Port.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"hid", Bits(DebugChannel::Hid)},
        {"port", Bits(DebugChannel::Port)},
        {"light", Bits(DebugChannel::Light)},
        {"capture", Bits(DebugChannel::Capture)},
        {"hid,port,light,capture", all},
        {" light , capture ", Bits(DebugChannel::Light) | Bits(DebugChannel::Capture)},
        {"all", all},
        {"hid,,hid,", Bits(DebugChannel::Hid)},
        {"HID,usb,hidraw", 0},   // names it does not know, case and all
        {"usb,port", Bits(DebugChannel::Port)},
    };
    for (const Case& c : cases) EXPECT_EQ(win::ParseDebugChannels(c.value), c.channels) << (c.value ? c.value : "unset");
}

TEST(DebugChannels, OnlyTheChannelsInForceAreOn) {
    win::SetDebugChannels(Bits(DebugChannel::Port) | Bits(DebugChannel::Capture));
    EXPECT_FALSE(win::DebugOn(DebugChannel::Hid));
    EXPECT_TRUE(win::DebugOn(DebugChannel::Port));
    EXPECT_FALSE(win::DebugOn(DebugChannel::Light));
    EXPECT_TRUE(win::DebugOn(DebugChannel::Capture));
    win::SetDebugChannels(0);
    EXPECT_FALSE(win::DebugOn(DebugChannel::Port));
}

TEST(DebugChannels, ALineIsTimeStampedAndNamesItsChannel) {
    testing::internal::CaptureStderr();
    win::DebugPrint(DebugChannel::Hid, "open %s: %d", "hid#vid_320f", 7);
    // Far longer than a usual line. The pattern's x+ takes any number of them, so this proves that
    // a long line still ends in its newline, not that all 2000 characters arrive.
    win::DebugPrint(DebugChannel::Capture, "%s", std::string(2000, 'x').c_str());
    const std::string text = testing::internal::GetCapturedStderr();
    // The line breaks inside the raw string belong to the pattern, and regex_match needs the whole
    // text to fit, so any further output on stderr fails the test.
    const std::regex lines(R"(\d\d:\d\d:\d\d\.\d\d\d sela hid: open hid#vid_320f: 7
\d\d:\d\d:\d\d\.\d\d\d sela capture: x+
)");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

}  // namespace
