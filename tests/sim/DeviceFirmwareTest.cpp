// The firmware engine over the virtual bus, spoken to through the HID functions as the device link does.
#include "sim/DeviceFirmware.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/hid/Hid.h"
#include "sim/KeyboardFirmware.h"
#include "sim/MemoryFile.h"
#include "sim/ReportDescriptors.h"
#include "tests/platform/hid/Descriptors.h"
#include "tests/platform/hid/HidTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using sim::Link;
using sim::Packet;

// Talks to a simulated device firmware over the virtual HID bus with the file calls a host program
// uses, then compares the replies with what the firmware itself recorded or holds in memory. The
// base fixture plugs the model on its cable, opens collections by product and path, and trades one
// request for one reply at a time. Fixtures derived from it run the same exchange over a table of
// memory regions, over a table of fault kinds, and with a memory file that a second firmware picks
// up. The bus is shared by the whole process, so it is reset before and after each test, and
// handles are closed before that last reset.
constexpr uint16_t kCableProduct = 0x50EF;
constexpr uint16_t kReceiverProduct = 0x221D;

class Firmware : public testing::Test {
protected:
    // Both links are configured here but the cable alone is plugged, so a test that needs the
    // receiver has to plug it before looking for its paths.
    void SetUp() override {
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
        sim::FirmwareConfig config;
        config.cable = sim::VendorDevice(0x320F, kCableProduct, 0x0102, true);
        config.receiver = sim::VendorDevice(0x320F, kReceiverProduct, 0x0102, true);
        firmware = std::make_shared<sim::DeviceFirmware>(config);
        ASSERT_TRUE(firmware->Plug(Link::Cable));
        // An auto-reset event that starts unsignalled. No test sets it, so a read here ends by
        // completing, failing or timing out.
        abort = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    }

    void TearDown() override {
        for (HANDLE file : files) CloseHandle(file);
        CloseHandle(abort);
        hid::TheVirtualBus().Reset();
    }

    // The link a request travels on is chosen by the product number alone: the cable and the
    // receiver each have their own command collection, and both lead to the same firmware.
    HANDLE Command(uint16_t product) { return OpenCollection(product, L"&col04#"); }

    // Finds a path holding both the product and the collection. The search is case-sensitive and
    // `%04x` gives lower-case digits, so 0x221D is looked for as "pid_221d". The fixture keeps the
    // handle for TearDown; callers must not close it.
    HANDLE OpenCollection(uint16_t product, const std::wstring& collection) {
        wchar_t pid[16];
        std::swprintf(pid, 16, L"pid_%04x", product);
        for (const auto& path : hidtest::EnumeratePaths()) {
            if (path.find(pid) != std::wstring::npos && path.find(collection) != std::wstring::npos) {
                files.push_back(hidtest::OpenShared(path));
                return files.back();
            }
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller goes on with an invalid handle.
        ADD_FAILURE() << "no such collection";
        return INVALID_HANDLE_VALUE;
    }

    // One write and one read of up to `timeout` ms; the reply, or nothing.
    std::optional<Packet> Exchange(HANDLE file, const Packet& request, DWORD timeout = 1000) {
        // A failed write gives the same empty result as a missing reply, so a test that expects
        // silence cannot tell the two apart by the result alone.
        if (!WriteFile(file, request.bytes.data(), sim::kPacketSize, nullptr, nullptr)) return std::nullopt;
        return ReadReply(file, timeout);
    }

    // Waits for one input report without sending anything first. All 64 bytes of the buffer are
    // copied, so the packet's array must have room for at least that many.
    std::optional<Packet> ReadReply(HANDLE file, DWORD timeout = 1000) {
        hidtest::OverlappedRead read{file, abort, std::vector<uint8_t>(64)};
        if (!read.Run(timeout)) return std::nullopt;
        Packet reply;
        std::copy(read.buffer.begin(), read.buffer.end(), reply.bytes.begin());
        return reply;
    }

    std::shared_ptr<sim::DeviceFirmware> firmware;
    HANDLE abort = nullptr;
    // Each handle OpenCollection hands out, kept until TearDown closes it. Opening the same
    // collection twice adds two entries.
    std::vector<HANDLE> files;
};

TEST_F(Firmware, PlugsTheRecordedVendorInterface) {
    // The descriptors are compared with recorded ones as a whole, so a single differing byte fails
    // the test.
    EXPECT_EQ(sim::VendorInterfaceDescriptor(), hidtest::RecordedDescriptor("vendor-interface.rdesc"));
    EXPECT_EQ(sim::BootMouseDescriptor(), hidtest::RecordedDescriptor("boot-mouse.rdesc"));
    EXPECT_EQ(sim::BootKeyboardDescriptor(), hidtest::RecordedDescriptor("boot-keyboard.rdesc"));
    // One link brings five paths, and plugging the receiver beside the cable makes ten: the second
    // link adds to the first and does not replace it.
    EXPECT_EQ(hidtest::EnumeratePaths().size(), 5u);
    EXPECT_TRUE(firmware->Plug(Link::Receiver));
    EXPECT_EQ(hidtest::EnumeratePaths().size(), 10u);
}

TEST_F(Firmware, RepliesRepeatTheCommandWithAValidChecksum) {
    HANDLE file = Command(kCableProduct);
    const auto reply = Exchange(file, Packet::Request(0x01));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->bytes[0], 4);
    EXPECT_EQ(reply->Command(), 0x01);
    EXPECT_EQ(reply->Status(), sim::kStatusOk);
    EXPECT_TRUE(reply->ChecksumValid());
    EXPECT_EQ(firmware->BeginCount(), 1);
    ASSERT_TRUE(Exchange(file, Packet::Request(0x02)));
    ASSERT_TRUE(Exchange(file, Packet::Request(0x1C)));
    EXPECT_EQ(firmware->EndCount(), 1);
    EXPECT_TRUE(firmware->HostLighting());
    // The firmware logs requests in the order they arrive, so entry 0 is the 0x01 request and
    // entry 2 the 0x1C one, each with the link it came in on.
    const auto received = firmware->ReceivedPackets();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].link, Link::Cable);
    EXPECT_EQ(received[2].packet.Command(), 0x1C);
}

// One row for each region: the command that writes it, the command that reads it back, and where
// to look in the firmware. The name becomes part of the test's name, so it must be unique and hold
// letters, digits and underscores.
struct MemoryCase {
    const char* name;
    uint8_t write;
    uint8_t read;   // 0: the region has no read command
    sim::Region region;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MemoryCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class FirmwareMemory : public Firmware, public testing::WithParamInterface<MemoryCase> {};

// Writes through the protocol, checks the memory directly, then reads a window from the middle of
// the same bytes where the region has a read command.
TEST_P(FirmwareMemory, KeepsWhatIsWrittenAtTheOffset) {
    const MemoryCase& c = GetParam();
    HANDLE file = Command(kCableProduct);
    std::vector<uint8_t> data(40);
    // Rising values, 0xA0 to 0xC7, make a reply that is shifted by even one byte differ from the
    // expected one.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xA0 + i);
    const auto written = Exchange(file, Packet::Request(c.write, 40, 0x0210, data.data()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Status(), sim::kStatusOk);
    // This looks past the protocol, which is what covers the regions that the host can write but
    // not read.
    EXPECT_EQ(firmware->Memory(c.region, 0x0210, 40), data);
    if (c.read == 0) return;
    // The read starts at 0x0218, eight bytes into the block written at 0x0210, and takes 24. It
    // must therefore return data[8] to data[31], the values 0xA8 to 0xBF.
    const auto read = Exchange(file, Packet::Request(c.read, 24, 0x0218));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<uint8_t>(read->Data(), read->Data() + 24), std::vector<uint8_t>(data.begin() + 8, data.begin() + 32));
    // The next byte in memory is data[32], 0xC0, so a reply that ran on past its length would show
    // that here and not zero.
    EXPECT_EQ(read->Data()[24], 0);   // nothing beyond the length asked for
}

INSTANTIATE_TEST_SUITE_P(Regions, FirmwareMemory,
                         testing::Values(MemoryCase{"info_block", 0x04, 0x03, sim::Region::InfoBlock},
                                         MemoryCase{"key_table", 0x09, 0x07, sim::Region::KeyTable},
                                         MemoryCase{"key_table_b", 0x27, 0, sim::Region::KeyTableB},
                                         MemoryCase{"key_colors", 0x0B, 0x0A, sim::Region::KeyColors},
                                         MemoryCase{"light_frame", 0x12, 0, sim::Region::LightFrame},
                                         MemoryCase{"macro_image", 0x15, 0, sim::Region::MacroImage},
                                         MemoryCase{"shoot_image", 0x17, 0, sim::Region::ShootImage},
                                         MemoryCase{"profile_memory", 0x06, 0x05, sim::Region::ProfileMemory}),
                         [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

TEST_F(Firmware, ReadsWhatTheDeviceReports) {
    // The test sets these two regions from the device's side, then asks for them as the host
    // would, with the offset left at its default.
    firmware->SetMemory(sim::Region::PowerStatus, 0, {1, 2, 3, 4, 5, 6});
    firmware->SetMemory(sim::Region::KeyPositions, 0, {9, 8, 7});
    HANDLE file = Command(kCableProduct);
    const auto power = Exchange(file, Packet::Request(0x1A, 6));
    ASSERT_TRUE(power);
    EXPECT_EQ(std::vector<uint8_t>(power->Data(), power->Data() + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    const auto positions = Exchange(file, Packet::Request(0x1B, 3));
    ASSERT_TRUE(positions);
    EXPECT_EQ(positions->Data()[2], 7);
}

// Each of the three requests is wrong in one way: its checksum, its length or its command. All
// must be answered, since a host waiting for a reply would otherwise run into its timeout.
TEST_F(Firmware, AnswersMalformedRequestsWithAnErrorStatus) {
    HANDLE file = Command(kCableProduct);
    Packet badSum = Packet::Request(0x06, 4, 0, std::vector<uint8_t>{1, 2, 3, 4}.data());
    // The request is built whole, with a matching checksum, and one bit is changed afterwards so
    // that the two no longer agree.
    badSum.bytes[1] ^= 1;
    Packet tooLong = Packet::Request(0x06, 57);
    for (const Packet& request : {badSum, tooLong, Packet::Request(0x77)}) {
        const auto reply = Exchange(file, request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Status(), sim::kStatusError);
    }
    // The request with the bad checksum carried 1, 2, 3, 4 for offset 0. Zeros there show that it
    // was refused before its data was stored.
    EXPECT_EQ(firmware->Memory(sim::Region::ProfileMemory, 0, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Refused requests are logged too, so the log counts what arrived and not what was carried
    // out.
    EXPECT_EQ(firmware->ReceivedPackets().size(), 3u);
}

TEST_F(Firmware, TheReceiverAnswersForTheDeviceOnlyWhileTheLinkIsUp) {
    ASSERT_TRUE(firmware->Plug(Link::Receiver));
    HANDLE receiver = Command(kReceiverProduct);
    // The receiver answers 0xAA in both link states. The first data byte tells them apart: 0xFF
    // while the link is up, 0x00 while it is down.
    auto link = Exchange(receiver, Packet::Request(0xAA));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Data()[0], 0xFF);
    ASSERT_TRUE(Exchange(receiver, Packet::Request(0x04, 34, 0, std::vector<uint8_t>(34, 0x11).data())));
    // The write fills offsets 0 to 33, so offset 33 holds its last byte; finding it there shows
    // that the whole block came through the receiver.
    EXPECT_EQ(firmware->Memory(sim::Region::InfoBlock, 33, 1), std::vector<uint8_t>{0x11});

    firmware->SetLinkUp(false);
    link = Exchange(receiver, Packet::Request(0xAA));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Command(), 0xAA);
    EXPECT_EQ(link->Data()[0], 0x00);
    // With the link down, a request meant for the device is still answered, but under the link
    // answer's command number in place of 0x05. A host has to compare the command before it uses
    // the data.
    const auto lost = Exchange(receiver, Packet::Request(0x05, 24));
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->Command(), sim::kLinkAnswer);
    EXPECT_TRUE(lost->ChecksumValid());
    // The cable has to go first, because a consumer code leaves by the cable while it is plugged,
    // whatever the state of the wireless link.
    firmware->Unplug(Link::Cable);
    EXPECT_FALSE(firmware->SendConsumerCode(0x401));   // nothing reaches the host without the link

    firmware->SetLinkUp(true);
    // One busy answer is ordered, so the first 0x05 gets the link answer and the same request sent
    // again gets its real reply.
    firmware->AnswerBusy(1);
    EXPECT_EQ(Exchange(receiver, Packet::Request(0x05, 24))->Command(), sim::kLinkAnswer);
    EXPECT_EQ(Exchange(receiver, Packet::Request(0x05, 24))->Command(), 0x05);
    const auto received = firmware->ReceivedPackets();
    EXPECT_EQ(received.back().link, Link::Receiver);
}

TEST_F(Firmware, SendsConsumerCodesOnTheLinkItIsReachedThrough) {
    ASSERT_TRUE(firmware->Plug(Link::Receiver));
    HANDLE cable = OpenCollection(kCableProduct, L"&col03#");
    HANDLE receiver = OpenCollection(kReceiverProduct, L"&col03#");
    // The parsed form of the cable collection's descriptor, which HidP_GetUsages needs to find the
    // usage within the raw report. It is freed once the usage has been read.
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(cable, &preparsed));
    ASSERT_TRUE(firmware->SendConsumerCode(0x1153));
    hidtest::OverlappedRead read{cable, abort, std::vector<uint8_t>(3)};
    // A timeout of zero means the report must already be waiting when SendConsumerCode returns.
    ASSERT_TRUE(read.Run(0));
    USAGE usages[1] = {};
    // In and out: the call takes the room in `usages`, one entry, and leaves the number of usages
    // found. 0x0C in the call below is the HID consumer page.
    ULONG count = 1;
    ASSERT_EQ(HidP_GetUsages(HidP_Input, 0x0C, 0, usages, &count, preparsed, read.buffer.data(), 3),
              HIDP_STATUS_SUCCESS);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(usages[0], 0x1153);
    HidD_FreePreparsedData(preparsed);
    hidtest::OverlappedRead viaReceiver{receiver, abort, std::vector<uint8_t>(3)};
    // Both links are plugged, yet the code went out on the cable alone. The same read object is
    // run again below, once the cable is gone.
    EXPECT_FALSE(viaReceiver.Run(0));

    firmware->Unplug(Link::Cable);
    ASSERT_TRUE(firmware->SendConsumerCode(0x0401));
    ASSERT_TRUE(viaReceiver.Run(0));
    // The report's ID comes first, then the usage with its low byte first: 0x0401 arrives as 0x01,
    // 0x04.
    EXPECT_EQ(viaReceiver.buffer, (std::vector<uint8_t>{3, 0x01, 0x04}));
}

// Output reports sent with HidD_SetOutputReport go to a log of their own, and the packet log stays
// empty. Byte 0 of a kept report is still the report ID, so the 0xAA sent at index 2 is found at
// index 2.
TEST_F(Firmware, KeepsControlPipeReports) {
    HANDLE file = Command(kCableProduct);
    const uint8_t led[] = {4, 0x22, 0xAA, 0, 1, 2, 3};
    ASSERT_TRUE(HidD_SetOutputReport(file, led, sizeof(led)));
    const auto reports = firmware->ControlReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report[2], 0xAA);
    EXPECT_TRUE(firmware->ReceivedPackets().empty());
}

// A model that runs for hours keeps only its latest reports: the older half goes when the history
// is full, and what stays starts on a headset frame of twelve reports, in order however often the
// history has come round.
TEST_F(Firmware, HistoryStaysBoundedAndKeepsTheLatestReports) {
    using History = sim::BoundedHistory<sim::DeviceFirmware::ControlReport>;
    HANDLE file = Command(kCableProduct);
    // Puts the running number back together from bytes 3 and 4, low byte first. Sixteen bits keep
    // the numbers distinct up to 65536 reports.
    const auto number = [](const sim::DeviceFirmware::ControlReport& r) { return r.report[3] | r.report[4] << 8; };
    std::size_t sent = 0;
    // `sent` carries on from the first stop to the second, so the second check sees a history that
    // has been cut several times.
    for (const std::size_t until : {History::kCapacity + 5, 3 * History::kCapacity + 5}) {
        for (; sent < until; ++sent) {
            const uint8_t led[] = {4, 0x22, 0xAA, static_cast<uint8_t>(sent), static_cast<uint8_t>(sent >> 8)};
            ASSERT_TRUE(HidD_SetOutputReport(file, led, sizeof(led)));
        }
        const auto reports = firmware->ControlReports();
        // Filling the history and sending five more leaves kDropped + 5 entries. The second stop
        // is two whole capacities later, which is a whole number of cuts, so the count comes out
        // the same.
        ASSERT_EQ(reports.size(), History::kDropped + 5) << until;
        EXPECT_EQ(History::kDropped % 12, 0u);
        // The newest entry is number sent - 1 and the oldest is sent - reports.size(), so one
        // wrong, missing or swapped entry breaks the run of numbers.
        for (std::size_t i = 0; i < reports.size(); ++i)
            ASSERT_EQ(number(reports[i]), static_cast<int>(sent - reports.size() + i)) << until << ", entry " << i;
    }
}

struct FaultCase {
    const char* name;
    sim::FaultKind kind;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FirmwareFaults : public Firmware, public testing::WithParamInterface<FaultCase> {};

// Orders one fault for command 0x05, shows that another command passes by it, lets it strike, and
// then shows that the next 0x05 is answered normally.
TEST_P(FirmwareFaults, ApplyToTheNextMatchingRequestOnly) {
    // Times are read with win::Now while this clock is in place, so it must be created before the
    // first reading and live until the last.
    hidtest::ScopedFakeClock clock;
    HANDLE file = Command(kCableProduct);
    // The fields are the kind, how many requests it strikes, the command it waits for, and a time
    // that is checked for the Delay kind alone.
    firmware->InjectFault({GetParam().kind, 1, 0x05, 300ms});
    ASSERT_EQ(Exchange(file, Packet::Request(0x01))->Command(), 0x01);   // another command: untouched

    const auto start = win::Now();
    const auto reply = Exchange(file, Packet::Request(0x05, 8), 1000);
    const auto took = win::Now() - start;
    switch (GetParam().kind) {
    case sim::FaultKind::NoReply:
        EXPECT_FALSE(reply);
        // The read must last its full 1000 ms: silence is a timeout and not an early failure.
        EXPECT_GE(took, 1000ms);
        break;
    case sim::FaultKind::OtherCommand:
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->Command(), 0x05);
        EXPECT_TRUE(reply->ChecksumValid());
        break;
    case sim::FaultKind::BadChecksum:
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ChecksumValid());
        break;
    case sim::FaultKind::StatusError: EXPECT_EQ(reply->Status(), 0xFF); break;
    case sim::FaultKind::StatusRefused: EXPECT_EQ(reply->Status(), 0xFE); break;
    case sim::FaultKind::Delay:
        ASSERT_TRUE(reply);
        EXPECT_GE(took, 300ms);
        // The upper bound catches a delay that is applied twice, which would take at least 600 ms.
        EXPECT_LT(took, 400ms);
        break;
    case sim::FaultKind::UnplugMidway:
        EXPECT_FALSE(reply);
        EXPECT_LT(took, 100ms);   // the pending read fails at once
        EXPECT_FALSE(firmware->IsPlugged(Link::Cable));
        // Returns and does not break, because the device is gone and the closing exchange would
        // have nothing to answer it.
        return;
    }
    // The fault was ordered for one request, so this second one for the same command must come
    // back with its own number and an OK status.
    const auto next = Exchange(file, Packet::Request(0x05, 8));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Command(), 0x05);
    EXPECT_EQ(next->Status(), sim::kStatusOk);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FirmwareFaults,
    testing::Values(FaultCase{"no_reply", sim::FaultKind::NoReply}, FaultCase{"other_command", sim::FaultKind::OtherCommand},
                    FaultCase{"bad_checksum", sim::FaultKind::BadChecksum},
                    FaultCase{"status_ff", sim::FaultKind::StatusError},
                    FaultCase{"status_fe", sim::FaultKind::StatusRefused}, FaultCase{"delay", sim::FaultKind::Delay},
                    FaultCase{"unplug_midway", sim::FaultKind::UnplugMidway}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(Firmware, LatencyAndLastingFaultsHoldUntilCleared) {
    hidtest::ScopedFakeClock clock;
    HANDLE file = Command(kCableProduct);
    firmware->SetReplyLatency(20ms);
    // A count of -1 keeps the fault in force until it is cleared. No command is named, and the
    // 0x01 requests below are struck all the same.
    firmware->InjectFault({sim::FaultKind::StatusRefused, -1});
    for (int i = 0; i < 3; ++i) {
        const auto start = win::Now();
        const auto reply = Exchange(file, Packet::Request(0x01));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Status(), 0xFE);
        // The latency applies to refused replies as well, in each of the three rounds.
        EXPECT_GE(win::Now() - start, 20ms);
    }
    firmware->ClearFaults();
    EXPECT_EQ(Exchange(file, Packet::Request(0x01))->Status(), sim::kStatusOk);
}

// What a firmware keeps in a memory file, as the next firmware made on the same file finds it.
class FirmwareMemoryFile : public Firmware {
protected:
    std::string Folder() const { return folders.StateHome() + "/devices"; }
    std::string File() const { return Folder() + "/pad.memory"; }
    // A file that cannot be opened reads as an empty string, so a test that compares contents
    // first has to check that there are some.
    std::string FileBytes() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A failed assertion ends this helper but not the test that called it. The length travels in
    // one byte, so `data` has to fit in a single packet.
    void Write(uint8_t command, uint16_t offset, const std::vector<uint8_t>& data) {
        const auto reply = Exchange(Command(kCableProduct), Packet::Request(command, static_cast<uint8_t>(data.size()), offset, data.data()));
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->Status(), sim::kStatusOk);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the folders outlast
    // the plugged device.
    testsupport::ScopedUserFolders folders;
};

TEST_F(FirmwareMemoryFile, TheNextFirmwareFindsWhatTheCommandsWroteButNotTheLightFrames) {
    firmware->KeepMemoryIn(Folder(), "pad");
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing written before the memory changes";
    const std::vector<uint8_t> record = {0, 2, 3, 1, 0, 1, 0xFF, 0xFF, 0xFF};
    const std::vector<uint8_t> keys = {0x20, 0x00, 0x3A, 0x20, 0x00, 0x3B};
    const std::vector<uint8_t> frame(45, 0x7F);
    Write(0x06, 0, record);
    Write(0x09, 3, keys);
    Write(0x12, 0, frame);
    // Changes made from the device's side are kept in the same way as those made by commands.
    firmware->SetMemory(sim::Region::MacroImage, 128, {9, 8, 7});

    // The first firmware is still alive here, so the file must have been written when the memory
    // changed and not when its owner was destroyed. The second one is never plugged; its memory is
    // read directly.
    sim::DeviceFirmware next(sim::FirmwareConfig{});
    next.KeepMemoryIn(Folder(), "pad");
    EXPECT_EQ(next.Memory(sim::Region::ProfileMemory, 0, record.size()), record);
    EXPECT_EQ(next.Memory(sim::Region::KeyTable, 3, keys.size()), keys);
    EXPECT_EQ(next.Memory(sim::Region::MacroImage, 128, 3), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(next.Memory(sim::Region::LightFrame, 0, frame.size()), std::vector<uint8_t>(frame.size(), 0))
        << "light frames are shown, not kept";
}

TEST_F(FirmwareMemoryFile, AWriteThatChangesNothingLeavesTheFileAlone) {
    firmware->KeepMemoryIn(Folder(), "pad");
    Write(0x06, 0, {0, 5, 4});
    const std::string kept = FileBytes();
    ASSERT_FALSE(kept.empty());
    // With the file removed, a later write would bring it back, so its absence shows that nothing
    // was written.
    ASSERT_TRUE(std::filesystem::remove(File()));
    Write(0x06, 0, {0, 5, 4});
    Write(0x12, 0, {1, 2, 3});
    EXPECT_FALSE(std::filesystem::exists(File())) << "the same bytes again, and a light frame, write nothing";
    // One byte at offset 1 goes from 5 to 6, which is enough for the memory to be written out
    // again.
    Write(0x06, 1, {6});
    EXPECT_NE(FileBytes(), kept);
}

TEST_F(FirmwareMemoryFile, WithoutAFolderTheMemoryStaysInTheFirmware) {
    // An empty folder turns keeping off. Even the state folder above it must not be created.
    firmware->KeepMemoryIn("", "pad");
    Write(0x06, 0, {0, 5, 4});
    EXPECT_FALSE(std::filesystem::exists(folders.StateHome()));
}

// A file that is not one the firmware wrote whole: the keyboard comes up with its factory memory.
TEST_F(FirmwareMemoryFile, ADamagedOrShortFileGivesTheFactoryMemory) {
    sim::KeyboardFirmware written;
    written.KeepMemoryIn(Folder(), "pad");
    // Profile 0 has 1 at this offset in factory memory, so 19 tells a loaded file from the factory
    // state.
    written.SetMemory(sim::Region::ProfileMemory, 1, {19, 0, 0});
    const std::string whole = FileBytes();
    // The cuts and the changed byte below use fixed positions up to 31, which have to lie inside
    // the file.
    ASSERT_GT(whole.size(), 40u);
    const sim::KeyboardFirmware factory;
    std::string flipped = whole;
    flipped[flipped.size() / 2] ^= 0x20;
    std::string longLength = whole;
    // The heading takes the first 30 bytes, so index 31 falls in the first region's entry, where
    // it makes the length far too large.
    longLength[31] = '\xFF';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""},
                 {"the heading only", whole.substr(0, 30)},
                 {"cut in a region", whole.substr(0, whole.size() / 2)},
                 {"without its check sum", whole.substr(0, whole.size() - 4)},
                 {"one byte changed", flipped},
                 {"a length past the region", longLength},
                 {"another kind of file", std::string(whole.size(), 'x')},
                 {"with bytes after it", whole + "tail"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before the next firmware opens the file.
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.bytes;
        sim::KeyboardFirmware started;
        started.KeepMemoryIn(Folder(), "pad");
        EXPECT_EQ(started.ProfileRecord(0), factory.ProfileRecord(0));
        EXPECT_EQ(started.KeyTable(), factory.KeyTable());
    }
    // What is no regular file would abort a stream's read, block it or never end it.
    const struct {
        const char* name;
        std::function<void()> make;
    } strange[] = {{"a folder", [&] { std::filesystem::create_directory(File()); }},
                   {"a FIFO", [&] { ::mkfifo(File().c_str(), 0600); }},
                   {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", File()); }}};
    for (const auto& c : strange) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left, whether a file, a folder or a pipe. For a symbolic link
        // it removes the link and not its target.
        std::filesystem::remove_all(File());
        c.make();
        sim::KeyboardFirmware started;
        started.KeepMemoryIn(Folder(), "pad");
        EXPECT_EQ(started.ProfileRecord(0), factory.ProfileRecord(0));
    }
    // The link to /dev/zero has to go before the write, or the stream would follow it and no
    // regular file would be made.
    std::filesystem::remove_all(File());
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << whole;
    // The undamaged bytes must load; without this check, a loader that refused everything would
    // pass all the cases above.
    sim::KeyboardFirmware started;
    started.KeepMemoryIn(Folder(), "pad");
    EXPECT_EQ(started.ProfileRecord(0)[1], 19) << "the whole file is taken";
}

TEST(KeyboardFactoryMemory, EveryProfileLightsTheMulticolourWaveAtFullBrightness) {
    // Neither plugged nor given a memory file, so what is read here is what the constructor put in
    // memory.
    const sim::KeyboardFirmware keyboard;
    for (int profile = 0; profile < sim::KeyboardFirmware::kProfiles; ++profile) {
        SCOPED_TRACE(profile);
        const std::vector<uint8_t> record = keyboard.ProfileRecord(profile);
        EXPECT_EQ(record[0], profile);
        EXPECT_EQ(record[1], 1) << "the wave";
        EXPECT_EQ(record[2], 4) << "full brightness";
        EXPECT_EQ(record[5], 1) << "multicolour";
    }
}

}  // namespace
