// The hid debug channel on a command channel: each command and its result, its opens and closes,
// and nothing of the light frames or of a channel that is off.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "devicelink/DeviceChannel.h"
#include "platform/win/DebugLog.h"
#include "platform/win/Utf8.h"
#include "tests/devicelink/VirtualMouse.h"

namespace {

using devicelinktest::VirtualMouseTest;

// Records what one fixed session prints to stderr, so that tests can vary just the enabled
// channels and compare the text.
class ChannelDebugOutputTest : public VirtualMouseTest {
protected:
    // What the channel's opening, three commands and closing print with the channels given.
    std::string Session(unsigned channels)
    {
        win::SetDebugChannels(channels);
        testing::internal::CaptureStderr();
        {
            // The inner scope makes the channel's destructor run while stderr is still being
            // captured; without it the closing line would be missing.
            CDeviceChannel channel;
            OpenChannel(channel, sim::Link::Cable);
            channel.CmdBegin();
            std::array<std::uint8_t, 16> frame{};
            channel.WriteLightFrame(frame.data(), static_cast<int>(frame.size()));
            // Set only after the first command and the light frame, so that the read of profile
            // memory alone meets the fault.
            firmware_->InjectFault({sim::FaultKind::StatusError});
            std::array<std::uint8_t, 8> record{};
            channel.ReadProfileMemory(record.data(), static_cast<int>(record.size()), 0x40);
            firmware_->ClearFaults();
        }
        // The setting outlasts this object, so it is switched off again for whichever test runs
        // next.
        win::SetDebugChannels(0);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(ChannelDebugOutputTest, EachCommandAndItsResultOpensAndClosesButNoLightFrame)
{
    const std::string text = Session(static_cast<unsigned>(win::DebugChannel::Hid));
    const std::string path = win::WideToUtf8(devicelinktest::FindPath(devicelinktest::kMouseCable, L"&col04"));
    // The literals are wrapped in std::string because all elements of the list must have one type.
    // Each line is searched for on its own, so their order is not checked.
    for (const std::string& line : {"sela hid: open " + path + " (read-write): opened, error 0\n",
                                    std::string("sela hid: command 0x01 length 0 offset 0x0000: done\n"),
                                    std::string("sela hid: command 0x05 length 8 offset 0x0040: status error\n"),
                                    "sela hid: closed " + path + "\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    // Command 0x12 belongs to the light frame, which the session does write.
    EXPECT_EQ(text.find("command 0x12"), std::string::npos) << text;
}

TEST_F(ChannelDebugOutputTest, ChannelsThatAreOffSayNothing)
{
    // All channels used here except Hid. Light is among them, so writing the light frame must
    // print nothing there either.
    const unsigned others = static_cast<unsigned>(win::DebugChannel::Port) | static_cast<unsigned>(win::DebugChannel::Light) |
                            static_cast<unsigned>(win::DebugChannel::Capture);
    EXPECT_EQ(Session(0), "");
    EXPECT_EQ(Session(others), "");
}

}  // namespace
