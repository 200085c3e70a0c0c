/*
 * Runs CDeviceChannel against a simulated mouse on a virtual bus and checks both ends of each
 * exchange: the code the channel returns and the packets or memory the firmware holds. The
 * fixture's tests open the shared channel over the cable or the receiver, inject faults or delays
 * into the firmware, and measure waits on the test clock. A request left without a reply marks the
 * device as not answering, and later requests then fail until a background probe gets a reply or
 * the channel is opened again. Packets from that probe land in the same record as the test's own,
 * so packet counts must allow for them. The final streaming test builds its own clock, firmware
 * and channel, because it has to hold time still.
 */
#include "devicelink/DeviceChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

#include "devicelink/DeviceInfoBlock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Tick.h"
#include "tests/devicelink/VirtualMouse.h"

namespace {

using namespace std::chrono_literals;
using devicelinktest::VirtualMouseTest;
using sim::Link;

constexpr std::chrono::milliseconds kProbePeriod{CDeviceChannel::kProbePeriodMs};

// Gives n bytes counting up from the seed and wrapping after 255, so Pattern(512, 90) reaches 0 at
// index 166. Neighbouring bytes differ, which makes a chunk copied 24 or 56 bytes off show up in a
// comparison. The sequence repeats every 256 bytes, so a shift of exactly that much would not
// show.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

class DeviceChannelTest : public VirtualMouseTest {
protected:
    // Copies the packets in the order the firmware recorded them and drops the link each came
    // through; a test that needs the link reads ReceivedPackets itself. Requests the firmware was
    // told not to answer are included.
    std::vector<sim::Packet> Sent() const
    {
        std::vector<sim::Packet> packets;
        for (const auto& received : firmware_->ReceivedPackets())
            packets.push_back(received.packet);
        return packets;
    }

    // Waits on the clock until the channel's probe has cleared the mark, at most the time given.
    bool WaitUntilAnswering(std::chrono::milliseconds within)
    {
        // The deadline is an absolute time on the test clock, so it is worked out from now. A
        // false result means the time ran out with the mark still on, which some tests expect.
        return win::WaitForCondition([&] { return channel_.IsAnswering(); }, clock_.Monotonic() + within);
    }

    // Starts closed, with no connection type chosen; the closed-channel and chunk-size tests
    // depend on that and never call OpenChannel.
    CDeviceChannel channel_;
};

TEST_F(DeviceChannelTest, RequestGoesOutAsSixtyFourBytesWithItsSum)
{
    OpenChannel(channel_, Link::Cable);
    EXPECT_EQ(channel_.CmdBegin(), kChannelDone);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Byte 3 is the command and byte 1 the sum. With no length, offset or data the sum equals the
    // command, 0x01, and the leading 4 is not counted in it.
    std::array<std::uint8_t, 64> expected{};
    expected[0] = 4;
    expected[1] = 0x01;
    expected[3] = 0x01;
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_EQ(firmware_->BeginCount(), 1);
}

TEST_F(DeviceChannelTest, ShortRequestIsPaddedAndReplyMatched)
{
    OpenChannel(channel_, Link::Cable);
    // A read of two bytes at offset 0x10: command in byte 3, length in byte 4, low offset byte in
    // byte 5. The sum is 0x05 + 2 + 0x10 = 0x17, and the caller fills it in here.
    std::uint8_t request[10] = {4, 0, 0, 0x05, 2, 0x10, 0, 0, 0, 0};
    const unsigned sum = 0x05 + 2 + 0x10;
    request[1] = static_cast<std::uint8_t>(sum);
    firmware_->SetMemory(sim::Region::ProfileMemory, 0x10, {0xAB, 0xCD});
    std::uint8_t reply[64] = {};
    std::uint32_t got = 0;
    EXPECT_EQ(channel_.Transact(request, sizeof(request), reply, sizeof(reply), &got), kChannelDone);
    // The count is that of the whole reply packet, not of the two data bytes, which start at byte
    // 8.
    EXPECT_EQ(got, 64u);
    EXPECT_EQ(reply[3], 0x05);
    EXPECT_EQ(reply[8], 0xAB);
    EXPECT_EQ(reply[9], 0xCD);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].ChecksumValid());
    // The padding must be zero, or the sum made over ten bytes would not hold for the sixty-four
    // that are sent.
    for (std::size_t i = 10; i < 64; ++i)
        EXPECT_EQ(sent[0].bytes[i], 0) << "byte " << i;
}

// One transfer and the packets it must become. The two lists run in parallel, one entry per
// packet, so their size is also the expected packet count and empty lists mean that nothing may be
// sent.
struct ChunkCase {
    const char* name;
    Link link;
    // Gets the source bytes for writes; the read cases ignore them and fill a local buffer.
    std::function<int(CDeviceChannel&, const std::uint8_t*)> run;
    std::uint8_t command;
    std::vector<int> lengths;
    std::vector<int> offsets;
};

class ChunkingTest : public DeviceChannelTest, public testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkingTest, SplitsIntoPacketsAtTheRightOffsets)
{
    const ChunkCase& c = GetParam();
    OpenChannel(channel_, c.link);
    // Longer than the largest transfer in the table, 512 bytes, so that no write runs past its
    // source.
    const auto source = Pattern(1024, 1);
    EXPECT_EQ(c.run(channel_, source.data()), kChannelDone);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), c.lengths.size());
    // Counts source bytes used so far. The packet offset cannot serve as the index, since a bank
    // or a start offset moves it: the key colour case starts at device offset 1024 but at source
    // byte 0.
    std::size_t done = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].Command(), c.command);
        EXPECT_EQ(sent[i].Length(), c.lengths[i]) << "packet " << i;
        EXPECT_EQ(sent[i].Offset(), c.offsets[i]) << "packet " << i;
        EXPECT_TRUE(sent[i].ChecksumValid());
        // Writes carry the next bytes of the source; the rest of the data area is zero.
        if (c.command != 0x05 && c.command != 0x07) {
            EXPECT_TRUE(std::equal(sent[i].Data(), sent[i].Data() + c.lengths[i], source.begin() + done));
            // The unused tail is checked up to the end of the 64-byte packet, so leftovers of a
            // longer previous chunk would be noticed.
            EXPECT_TRUE(std::all_of(sent[i].Data() + c.lengths[i], sent[i].bytes.end(), [](auto b) { return b == 0; }));
        }
        done += c.lengths[i];
    }
}

// Lengths of a transfer that ends in a short packet: count full ones, then the last. Repeat(56, 9,
// 8) is ten packets and 9 * 56 + 8 = 512 bytes.
std::vector<int> Repeat(int value, int count, int last)
{
    std::vector<int> v(count, value);
    v.push_back(last);
    return v;
}

// Offsets of count packets, each a step further and cut to 16 bits as in the packet. Steps(24, 22)
// runs from 0 to 504, where the last 8 bytes of a 512-byte table go.
std::vector<int> Steps(int step, int count, int base = 0)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back((base + i * step) & 0xFFFF);
    return v;
}

// Chunks hold 56 bytes on the cable and 24 through the receiver, except the shoot image, which
// keeps 56 on both. A bank begins at bank times bank size, so bank 2 of 512 starts at 1024.
// Offsets wrap at 16 bits: 0xFFF0 + 24 gives 0x0008. A transfer of zero bytes succeeds without a
// packet. The case names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Transfers, ChunkingTest,
    testing::Values(
        ChunkCase{"ReadOf34OnReceiver", Link::Receiver,
                  [](CDeviceChannel& ch, const std::uint8_t*) { std::uint8_t d[34]; return ch.ReadProfileMemory(d, 34, 0); },
                  0x05, {24, 10}, {0, 24}},
        ChunkCase{"ReadOf34OnCable", Link::Cable,
                  [](CDeviceChannel& ch, const std::uint8_t*) { std::uint8_t d[34]; return ch.ReadProfileMemory(d, 34, 0); },
                  0x05, {34}, {0}},
        ChunkCase{"ShootImageKeeps56OnReceiver", Link::Receiver,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteShootImage(s, 120); }, 0x17,
                  {56, 56, 8}, {0, 56, 112}},
        ChunkCase{"LightFrameOnCable", Link::Cable,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteLightFrame(s, 45); }, 0x12, {45}, {0}},
        ChunkCase{"LightFrameOnReceiver", Link::Receiver,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteLightFrame(s, 45); }, 0x12, {24, 21},
                  {0, 24}},
        ChunkCase{"KeyTableOnCable", Link::Cable,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteKeyTable(s, 0); }, 0x09,
                  Repeat(56, 9, 8), Steps(56, 10)},
        ChunkCase{"FnKeyTableOnReceiver", Link::Receiver,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteKeyTableB(s, 0); }, 0x27,
                  Repeat(24, 21, 8), Steps(24, 22)},
        ChunkCase{"KeyColorBankAtItsBank", Link::Receiver,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteKeyColorBank(s, 30, 2, 512); }, 0x0B,
                  {24, 6}, {1024, 1048}},
        ChunkCase{"ProfileOffsetKeepsSixteenBits", Link::Receiver,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteProfileMemory(s, 40, 0xFFF0); }, 0x06,
                  {24, 16}, {0xFFF0, 0x0008}},
        ChunkCase{"MacroImageOnCable", Link::Cable,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteMacroImage(s, 130); }, 0x15,
                  {56, 56, 18}, {0, 56, 112}},
        ChunkCase{"EmptyTransferSendsNothing", Link::Cable,
                  [](CDeviceChannel& ch, const std::uint8_t* s) { return ch.WriteMacroImage(s, 0); }, 0x15, {}, {}}),
    [](const testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceChannelTest, WritesLandInDeviceMemoryAndReadsComeBack)
{
    OpenChannel(channel_, Link::Receiver);
    const auto table = Pattern(512, 7);
    ASSERT_EQ(channel_.WriteKeyTable(table.data(), 0), kChannelDone);
    EXPECT_EQ(firmware_->Memory(sim::Region::KeyTable, 0, 512), table);

    // Replaces what the write left with another pattern, so the read can pass only with bytes
    // fetched from the device now.
    firmware_->SetMemory(sim::Region::KeyTable, 0, Pattern(512, 90));
    std::vector<std::uint8_t> read(512);
    ASSERT_EQ(channel_.ReadKeyTable(read.data()), kChannelDone);
    EXPECT_EQ(read, Pattern(512, 90));

    firmware_->SetMemory(sim::Region::KeyPositions, 0, Pattern(200, 3));
    // The buffer is larger than the 170 bytes the call delivers; the 0xEE fill shows that byte 170
    // is left alone.
    std::vector<std::uint8_t> positions(200, 0xEE);
    ASSERT_EQ(channel_.ReadKeyPositions(positions.data()), kChannelDone);
    EXPECT_TRUE(std::equal(positions.begin(), positions.begin() + 170, Pattern(170, 3).begin()));
    EXPECT_EQ(positions[170], 0xEE);

    // Bank 1 with a bank size of 512 must land at offset 512 of the colour memory, which the last
    // check reads directly instead of through the channel.
    const auto colors = Pattern(30, 40);
    ASSERT_EQ(channel_.WriteKeyColorBank(colors.data(), 30, 1, 512), kChannelDone);
    std::vector<std::uint8_t> back(30);
    ASSERT_EQ(channel_.ReadKeyColorBank(back.data(), 30, 1, 512), kChannelDone);
    EXPECT_EQ(back, colors);
    EXPECT_EQ(firmware_->Memory(sim::Region::KeyColors, 512, 30), colors);
}

TEST_F(DeviceChannelTest, InfoBlockTravelsWhole)
{
    OpenChannel(channel_, Link::Receiver);
    firmware_->SetMemory(sim::Region::InfoBlock, 0, Pattern(34, 0x20));
    DeviceInfoBlock block;
    ASSERT_EQ(channel_.ReadInfoBlock(block.bytes.data()), kChannelDone);
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin(), block.bytes.end()), Pattern(34, 0x20));
    // Byte i of the block holds 0x20 + i, so the values tell where the fields lie: the position
    // count is byte 5, and the model id is bytes 9 and 10 with the low byte first.
    EXPECT_EQ(block.PositionCount(), 0x25);
    EXPECT_EQ(block.ModelId(), 0x2A29);

    // Forgets the packets of the read, so that the count below is of the write alone.
    firmware_->ClearReceived();
    block.SetLinkState(1);
    ASSERT_EQ(channel_.WriteInfoBlock(block.bytes.data()), kChannelDone);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);   // 34 bytes in one packet also through the receiver
    EXPECT_EQ(sent[0].Command(), 0x04);
    EXPECT_EQ(sent[0].Length(), 34);
    // The link state is byte 7 of the block, which held 0x27 before the write.
    EXPECT_EQ(firmware_->Memory(sim::Region::InfoBlock, 7, 1)[0], 1);
}

TEST_F(DeviceChannelTest, FailedInfoBlockReadLeavesTheDestination)
{
    OpenChannel(channel_, Link::Receiver);
    // The fault is tied to the information block's read command and hits once, so the first packet
    // of the read fails. The caller's buffer must then keep its 0x5C fill and not hold a partial
    // block.
    firmware_->InjectFault({.kind = sim::FaultKind::StatusError, .times = 1, .command = 0x03});
    std::vector<std::uint8_t> block(34, 0x5C);
    EXPECT_EQ(channel_.ReadInfoBlock(block.data()), kChannelStatusError);
    EXPECT_EQ(block, std::vector<std::uint8_t>(34, 0x5C));
}

TEST_F(DeviceChannelTest, ClosedChannelSendsNothing)
{
    std::uint8_t buffer[512] = {};
    const auto started = clock_.Monotonic();
    EXPECT_EQ(channel_.CmdEnd(), kChannelNoReply);
    // CmdEnd spends at least 10 ms even on a closed channel, although it sends nothing.
    EXPECT_GE(Elapsed(started), 10ms);
    EXPECT_EQ(channel_.CmdBegin(), kChannelNoReply);
    EXPECT_EQ(channel_.ReadInfoBlock(buffer), kChannelNoReply);
    EXPECT_EQ(channel_.WriteKeyTable(buffer, 0), kChannelNoReply);
    EXPECT_EQ(channel_.WriteLightFrame(buffer, 45), kChannelNoReply);
    EXPECT_EQ(channel_.ReadPowerStatus(buffer, 6, 0), kChannelNoReply);
    EXPECT_TRUE(channel_.QueryLink());   // the cable needs no exchange
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DeviceChannelTest, UnpluggedInterfaceFailsTheWrite)
{
    OpenChannel(channel_, Link::Cable);
    // The channel still counts as open here, so the failure comes from the write itself and has
    // its own code, unlike the no-reply code of a closed channel.
    firmware_->Unplug(Link::Cable);
    EXPECT_EQ(channel_.CmdBegin(), kChannelWriteFailed);
}

TEST_F(DeviceChannelTest, StatusBytesBecomeTheirCodes)
{
    OpenChannel(channel_, Link::Cable);
    firmware_->InjectFault({.kind = sim::FaultKind::StatusError});
    EXPECT_EQ(channel_.CmdBegin(), kChannelStatusError);
    // A fault given without a number of times hits one packet, so the second host-lighting command
    // goes through and takes effect.
    firmware_->InjectFault({.kind = sim::FaultKind::StatusRefused});
    EXPECT_EQ(channel_.CmdHostLighting(), kChannelStatusRejected);
    EXPECT_EQ(channel_.CmdHostLighting(), kChannelDone);
    EXPECT_TRUE(firmware_->HostLighting());
}

// The bank is checked before the first packet is built into a transfer: a value above or below the
// valid 0 is refused with its own code and the device sees nothing.
TEST_F(DeviceChannelTest, BadBankSendsNothing)
{
    OpenChannel(channel_, Link::Cable);
    std::uint8_t table[512] = {};
    EXPECT_EQ(channel_.WriteKeyTable(table, 1), kChannelBadBank);
    EXPECT_EQ(channel_.WriteKeyTableB(table, -1), kChannelBadBank);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DeviceChannelTest, ReceiverBusyEndsTheExchangeAtOnce)
{
    OpenChannel(channel_, Link::Receiver);
    // One exchange is answered as busy. The channel has to return on that answer; reading on for
    // another reply would cost the receiver's 5000 ms time-out.
    firmware_->AnswerBusy(1);
    const auto started = clock_.Monotonic();
    EXPECT_EQ(channel_.CmdBegin(), kChannelReceiverBusy);
    EXPECT_LT(Elapsed(started), 5000ms);   // no second read waited for
    EXPECT_EQ(channel_.CmdBegin(), kChannelDone);
}

TEST_F(DeviceChannelTest, FailedChunkEndsTheTransfer)
{
    OpenChannel(channel_, Link::Receiver);
    firmware_->InjectFault({.kind = sim::FaultKind::StatusRefused, .command = 0x15});
    // A hundred bytes need more than one packet with either chunk size, so a single recorded
    // packet proves that the transfer stopped at the refused one and returned its code.
    const auto image = Pattern(100, 1);
    EXPECT_EQ(channel_.WriteMacroImage(image.data(), 100), kChannelStatusRejected);
    EXPECT_EQ(Sent().size(), 1u);
}

// What one unanswered request may cost on a link, since light frames and commands can have
// different time-outs.
struct SilenceCase {
    const char* name;
    Link link;
    bool lightFrame;
    std::chrono::milliseconds cost;   // the write plus one read time-out
};

class SilentDeviceTest : public DeviceChannelTest, public testing::WithParamInterface<SilenceCase> {};

// One wait marks the device not answering; every request after it fails at once, sending nothing.
TEST_P(SilentDeviceTest, CostsOneReadTimeOutThenRequestsFailAtOnce)
{
    const SilenceCase& c = GetParam();
    OpenChannel(channel_, c.link);
    // With times at -1 the silence lasts until the faults are cleared, so the probes get no reply
    // either and the mark stays on.
    firmware_->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});
    const std::uint8_t frame[10] = {};
    const auto started = clock_.Monotonic();
    const int result = c.lightFrame ? channel_.WriteLightFrame(frame, 10) : channel_.CmdBegin();
    EXPECT_EQ(result, kChannelNoReply);
    EXPECT_GE(Elapsed(started), c.cost);
    EXPECT_LT(Elapsed(started), c.cost + 100ms);
    EXPECT_FALSE(channel_.IsBusy());
    EXPECT_FALSE(channel_.IsAnswering());

    // Taken after the failed request, so that the later comparison shows whether any of the four
    // calls below reached the device.
    const auto sent = Sent().size();
    const auto next = clock_.Monotonic();
    std::uint8_t block[34] = {};
    EXPECT_EQ(channel_.CmdBegin(), kChannelNoReply);
    EXPECT_EQ(channel_.ReadInfoBlock(block), kChannelNoReply);
    EXPECT_EQ(channel_.WriteLightFrame(frame, 10), kChannelNoReply);
    EXPECT_EQ(channel_.CmdEnd(), kChannelNoReply);
    // No time at all may pass on the clock. Even CmdEnd, which takes at least 10 ms on a closed
    // channel, returns at once here.
    EXPECT_EQ(Elapsed(next), 0ms);
    EXPECT_EQ(Sent().size(), sent);
}

// A light frame gives up after 500 ms through the receiver, where a command waits 5000 ms; on the
// cable both wait 1000 ms.
INSTANTIATE_TEST_SUITE_P(Links, SilentDeviceTest,
                         testing::Values(SilenceCase{"Cable", Link::Cable, false, 1000ms},
                                         SilenceCase{"Receiver", Link::Receiver, false, 5000ms},
                                         SilenceCase{"ReceiverLightFrame", Link::Receiver, true, 500ms},
                                         SilenceCase{"CableLightFrame", Link::Cable, true, 1000ms}),
                         [](const testing::TestParamInfo<SilenceCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceChannelTest, TheProbeClearsTheMarkWithinOnePeriodOfTheDeviceAnsweringAgain)
{
    OpenChannel(channel_, Link::Cable);
    // The handler runs on the probe's thread, just after the mark changes.
    std::mutex toldLock;
    // Written on the probe's thread and read on the test's, so each access holds toldLock.
    std::vector<bool> told;
    channel_.SetAnsweringHandler([&](bool answering) {
        std::lock_guard<std::mutex> guard(toldLock);
        told.push_back(answering);
    });
    const auto toldTwice = [&] {
        std::lock_guard<std::mutex> guard(toldLock);
        return told.size() >= 2;
    };
    firmware_->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});
    EXPECT_EQ(channel_.CmdBegin(), kChannelNoReply);
    ASSERT_FALSE(channel_.IsAnswering());
    // Still silent: the probes that go out meanwhile leave the mark on.
    EXPECT_FALSE(WaitUntilAnswering(3500ms));
    // The unanswered begin command and at least two probes.
    EXPECT_GE(firmware_->ReceivedPackets().size(), 3u);

    firmware_->ClearFaults();
    const auto answered = clock_.Monotonic();
    // The wait has 50 ms to spare so that a late probe fails on the measured time in the next
    // check, not on a missed deadline.
    EXPECT_TRUE(WaitUntilAnswering(kProbePeriod + 50ms));
    EXPECT_LE(Elapsed(answered), kProbePeriod);
    // The mark changes before the handler is called, so IsAnswering can be true while the second
    // entry is still to come. Checking the list without this wait would be a race.
    ASSERT_TRUE(win::WaitForCondition(toldTwice, clock_.Monotonic() + 100ms));
    {
        std::lock_guard<std::mutex> guard(toldLock);
        EXPECT_EQ(told, (std::vector<bool>{false, true}));
    }
    EXPECT_EQ(channel_.CmdBegin(), kChannelDone);
    EXPECT_EQ(firmware_->BeginCount(), 2);   // the silent device took the first one too
    // The handler refers to locals of this test, while channel_ lives on until the fixture is
    // destroyed, so it has to be taken off before they go.
    channel_.SetAnsweringHandler(nullptr);
}

TEST_F(DeviceChannelTest, ProbesGoThroughTheReceiverAndOpeningAgainClearsTheMark)
{
    OpenChannel(channel_, Link::Receiver);
    // Only the host-lighting command goes unanswered. The first probe gets its reply, which is why
    // exactly two packets are expected below.
    firmware_->InjectFault({.kind = sim::FaultKind::NoReply, .times = 1});
    EXPECT_EQ(channel_.CmdHostLighting(), kChannelNoReply);
    ASSERT_FALSE(channel_.IsAnswering());
    EXPECT_TRUE(WaitUntilAnswering(kProbePeriod + 50ms));
    const auto probes = Sent();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1].Command(), 0x03);
    EXPECT_EQ(probes[1].Length(), 24);   // the first packet of the information block
    EXPECT_EQ(firmware_->ReceivedPackets()[1].link, Link::Receiver);

    firmware_->InjectFault({.kind = sim::FaultKind::NoReply, .times = 1});
    EXPECT_EQ(channel_.CmdHostLighting(), kChannelNoReply);
    ASSERT_FALSE(channel_.IsAnswering());
    // Opening clears the mark by itself; the check follows directly, with no wait for a probe.
    OpenChannel(channel_, Link::Cable);
    EXPECT_TRUE(channel_.IsAnswering());
    EXPECT_EQ(channel_.CmdHostLighting(), kChannelDone);
}

// The waits stay those of a device that answers slowly but answers.
TEST_F(DeviceChannelTest, ADeviceThatAnswersAfterNineHundredMillisecondsWorksOnTheCable)
{
    OpenChannel(channel_, Link::Cable);
    // Just under the cable's 1000 ms time-out. The block fits one cable packet, so the three calls
    // are three exchanges and take at least 3 * 900 = 2700 ms.
    firmware_->SetReplyLatency(900ms);
    firmware_->SetMemory(sim::Region::InfoBlock, 0, Pattern(34, 0x20));
    DeviceInfoBlock block;
    const auto started = clock_.Monotonic();
    EXPECT_EQ(channel_.CmdBegin(), kChannelDone);
    EXPECT_EQ(channel_.ReadInfoBlock(block.bytes.data()), kChannelDone);
    EXPECT_EQ(channel_.CmdEnd(), kChannelDone);
    EXPECT_GE(Elapsed(started), 2700ms);
    EXPECT_TRUE(channel_.IsAnswering());
    EXPECT_EQ(block.bytes[33], 0x20 + 33);
    EXPECT_EQ(firmware_->EndCount(), 1);
}

// A channel that goes while its probe waits for a silent device takes the probe with it.
TEST_F(DeviceChannelTest, AChannelGoesWhileItsProbeWaits)
{
    // Held by pointer so that the test can destroy it at a chosen moment.
    auto channel = std::make_unique<CDeviceChannel>();
    OpenChannel(*channel, Link::Receiver);
    firmware_->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});
    EXPECT_EQ(channel->CmdBegin(), kChannelNoReply);
    Sleep(1500);   // the first probe waits for its reply
    const auto started = clock_.Monotonic();
    channel.reset();
    // A read through the receiver may last 5000 ms; destruction has to break off the probe's wait,
    // not sit it out.
    EXPECT_LT(Elapsed(started), 100ms);
}

TEST_F(DeviceChannelTest, StrayReplyIsSkippedAndSecondReplyTaken)
{
    OpenChannel(channel_, Link::Cable);
    // The host-lighting reply comes after its read gave up, while the begin command waits for its own.
    firmware_->SetReplyLatency(600ms);
    firmware_->InjectFault({.kind = sim::FaultKind::Delay, .command = 0x1C, .delay = 2500ms});
    EXPECT_EQ(channel_.CmdHostLighting(), kChannelNoReply);
    ASSERT_TRUE(WaitUntilAnswering(2000ms));
    EXPECT_EQ(channel_.CmdBegin(), kChannelDone);
    // The stray reply costs another read, not another send: the firmware saw the begin command
    // once.
    EXPECT_EQ(firmware_->BeginCount(), 1);

    // Two replies that both carry another command: the second, read completely, is the answer.
    firmware_->InjectFault({.kind = sim::FaultKind::Delay, .command = 0x1C, .delay = 2500ms});
    EXPECT_EQ(channel_.CmdHostLighting(), kChannelNoReply);
    ASSERT_TRUE(WaitUntilAnswering(2000ms));
    firmware_->InjectFault({.kind = sim::FaultKind::OtherCommand, .command = 0x01});
    const auto started = clock_.Monotonic();
    EXPECT_EQ(channel_.CmdBegin(), kChannelDone);
    // Below the cable's read time-out, so the result came from the second reply and not from
    // waiting for a third.
    EXPECT_LT(Elapsed(started), 1000ms);
}

// A reply that came after the read of its request gave up waits in the interface's queue.
TEST_F(DeviceChannelTest, ALateReplyIsNotTakenForTheNextTransfers)
{
    OpenChannel(channel_, Link::Cable);
    firmware_->SetMemory(sim::Region::KeyTable, 0, Pattern(512, 3));
    firmware_->InjectFault({.kind = sim::FaultKind::Delay, .command = 0x07, .delay = 2500ms});
    std::vector<std::uint8_t> table(512, 0);
    EXPECT_EQ(channel_.ReadKeyTable(table.data()), kChannelNoReply);
    ASSERT_TRUE(WaitUntilAnswering(2000ms));
    // Nothing is read during this sleep, so the late reply stays queued. It answers the same first
    // chunk that the next read asks for, and the comparison with the whole pattern shows whether
    // any chunk was filled from the wrong reply.
    Sleep(1000);   // the late reply to the first chunk arrives
    EXPECT_EQ(channel_.ReadKeyTable(table.data()), kChannelDone);
    EXPECT_EQ(table, Pattern(512, 3));
}

// A late reply that arrives while a chunk waits for its own is told apart by its offset.
TEST_F(DeviceChannelTest, AChunkReplyMustRepeatTheChunksLengthAndOffset)
{
    OpenChannel(channel_, Link::Cable);
    // The two places read below hold different bytes: offset 0x40 starts with 0x41 and offset 0
    // with 1. Data taken from the late reply would therefore be visible.
    firmware_->SetMemory(sim::Region::ProfileMemory, 0, Pattern(128, 1));
    firmware_->SetReplyLatency(600ms);
    std::vector<std::uint8_t> data(8, 0);
    firmware_->InjectFault({.kind = sim::FaultKind::Delay, .command = 0x05, .delay = 2500ms});
    EXPECT_EQ(channel_.ReadProfileMemory(data.data(), 8, 0x40), kChannelNoReply);
    ASSERT_TRUE(WaitUntilAnswering(2000ms));
    EXPECT_EQ(channel_.ReadProfileMemory(data.data(), 8, 0), kChannelDone);
    EXPECT_EQ(data, Pattern(8, 1));

    // When the late reply is all that comes, the chunk had no reply.
    firmware_->InjectFault({.kind = sim::FaultKind::Delay, .command = 0x05, .delay = 2500ms});
    EXPECT_EQ(channel_.ReadProfileMemory(data.data(), 8, 0x40), kChannelNoReply);
    ASSERT_TRUE(WaitUntilAnswering(2000ms));
    // The read at offset 0 gets no reply of its own. The late one for offset 0x40 has the right
    // command and length but the wrong offset, so it must not count.
    firmware_->InjectFault({.kind = sim::FaultKind::NoReply, .command = 0x05});
    EXPECT_EQ(channel_.ReadProfileMemory(data.data(), 8, 0), kChannelNoReply);
}

TEST_F(DeviceChannelTest, PowerStatusCopyIsBoundedByThePacket)
{
    OpenChannel(channel_, Link::Cable);
    firmware_->SetMemory(sim::Region::PowerStatus, 0, Pattern(64, 1));
    // Asks for more than a packet can carry: 64 bytes less the 8 before the data leave 56. The
    // request is cut to that length, and the 0xEE bytes beyond it must survive.
    std::vector<std::uint8_t> status(80, 0xEE);
    EXPECT_EQ(channel_.ReadPowerStatus(status.data(), 80, 0), kChannelDone);
    EXPECT_TRUE(std::equal(status.begin(), status.begin() + 56, Pattern(56, 1).begin()));
    EXPECT_TRUE(std::all_of(status.begin() + 56, status.end(), [](auto b) { return b == 0xEE; }));
    EXPECT_EQ(Sent().back().Length(), 56);

    std::uint8_t six[6] = {};
    EXPECT_EQ(channel_.ReadPowerStatus(six, 6, 0), kChannelDone);
    EXPECT_EQ(Sent().back().Length(), 6);
    EXPECT_EQ(six[5], 6);
}

TEST_F(DeviceChannelTest, QueryLinkOnBothLinks)
{
    OpenChannel(channel_, Link::Cable);
    EXPECT_TRUE(channel_.QueryLink());
    EXPECT_TRUE(Sent().empty());

    OpenChannel(channel_, Link::Receiver);
    EXPECT_TRUE(channel_.QueryLink());
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].Command(), 0xAA);
    // With the mouse out of reach the receiver still answers: the query turns that into false, and
    // an ordinary command into the busy code.
    firmware_->SetLinkUp(false);
    EXPECT_FALSE(channel_.QueryLink());
    EXPECT_EQ(channel_.CmdBegin(), kChannelReceiverBusy);
    firmware_->SetLinkUp(true);
    firmware_->InjectFault({.kind = sim::FaultKind::StatusError});
    EXPECT_FALSE(channel_.QueryLink());
}

TEST_F(DeviceChannelTest, ConnectionTypeAndBlockSize)
{
    // Before a connection type is set the small chunk applies, although the channel does not count
    // as wireless.
    EXPECT_EQ(channel_.GetChunkSize(), 24);
    EXPECT_FALSE(channel_.IsWireless());
    channel_.SetConnectionType(1);
    EXPECT_EQ(channel_.GetChunkSize(), 56);
    channel_.SetConnectionType(kConnectionReceiver);
    EXPECT_EQ(channel_.GetChunkSize(), 24);
    EXPECT_TRUE(channel_.IsWireless());

    EXPECT_EQ(channel_.GetBlockSize(), 512);
    EXPECT_TRUE(channel_.SetBlockSize(300));
    // 512 is the largest size accepted; a refused size leaves the earlier 300 in force.
    EXPECT_FALSE(channel_.SetBlockSize(513));
    EXPECT_EQ(channel_.GetBlockSize(), 300);
}

TEST_F(DeviceChannelTest, BeginAndEndBracketASeries)
{
    OpenChannel(channel_, Link::Receiver);
    EXPECT_EQ(channel_.CmdBegin(), kChannelDone);
    EXPECT_EQ(channel_.CmdEnd(), kChannelDone);
    EXPECT_EQ(firmware_->BeginCount(), 1);
    EXPECT_EQ(firmware_->EndCount(), 1);
}

// A light frame never waits for a command in progress: its chunks are dropped.
TEST(DeviceChannelStreaming, LightFrameDropsChunksWhileBusy)
{
    win::FakeClock clock;   // manual: the delayed reply waits until the test moves time
    win::InstallClock(&clock);
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    auto firmware = devicelinktest::MakeMouseFirmware();
    ASSERT_TRUE(firmware->Plug(Link::Cable));
    CDeviceChannel channel;
    const std::wstring path = devicelinktest::FindPath(devicelinktest::kMouseCable, L"&col04");
    // Opening the interface does not finish the setup here: the open flag and the connection type
    // are set apart from it. Type 1 means 56-byte chunks, so the 45-byte frame would be a single
    // packet.
    ASSERT_EQ(channel.CableInterface().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
    channel.SetOpen(1);
    channel.SetConnectionType(1);

    firmware->InjectFault({.kind = sim::FaultKind::Delay, .command = 0x01, .delay = 100ms});
    // The start value lets an exchange that never finished be told from one that returned a code.
    std::atomic<int> beginResult{-999};
    HANDLE worker = win::StartThread([&] { beginResult = channel.CmdBegin(); });
    // Waits in real time, at most 2000 rounds, until the firmware has the begin packet. The clock
    // stands still, so its reply cannot come yet and the channel is sure to be busy.
    for (int i = 0; i < 2000 && firmware->ReceivedPackets().empty(); ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(channel.IsBusy());

    const std::uint8_t frame[45] = {};
    // A dropped frame is still reported as done, so only the packet count, still the one begin
    // command, shows that nothing went out.
    EXPECT_EQ(channel.WriteLightFrame(frame, 45), kChannelDone);
    EXPECT_EQ(firmware->ReceivedPackets().size(), 1u);

    // The firmware schedules its delayed reply just after it records the packet, so time moves
    // in small steps until the exchange ends rather than in one jump that could come first.
    for (int i = 0; i < 2000 && WaitForSingleObject(worker, 0) != WAIT_OBJECT_0; ++i) {
        // The reply is due after 100 ms, so at least twenty steps pass before the worker can end.
        clock.Advance(5ms);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_OBJECT_0);
    CloseHandle(worker);
    EXPECT_EQ(beginResult.load(), kChannelDone);
    hid::TheVirtualBus().Reset();
    // The installed clock is a local of this test, so it must be taken out before the function
    // returns.
    win::InstallClock(nullptr);
}

}  // namespace
