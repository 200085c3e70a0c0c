// A device that answers anything: every request on the command interface takes the next record
// of the input (a count of 0 to 2 replies, each with its delay in quarter seconds and 64 bytes of
// any content) and gets those as input reports, sooner or later than the channel waits. The
// command set then runs over the cable and over the receiver, on a clock that jumps over waits.
#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DevicePath.h"
#include "fuzz/FuzzSupport.h"
#include "platform/hid/VirtualBus.h"
#include "sim/ReportDescriptors.h"

namespace {

constexpr uint16_t kProductId = 0x4656;
constexpr size_t kReplySize = 64;

// One script serves the whole run: each output report takes its record from where the last one
// stopped, so the receiver pass goes on with the bytes the cable pass left over.
class AnswersAnything final : public hid::VirtualDevice {
public:
    AnswersAnything(const uint8_t* data, size_t size) : script_(data, data + size) {}
    void SetPlug(hid::PlugId id) { id_ = id; }

    void OnOutputReport(uint8_t interfaceNumber, const uint8_t*, size_t, hid::OutputPipe) override {
        std::vector<std::pair<std::chrono::milliseconds, std::vector<uint8_t>>> replies;
        {
            std::lock_guard lock(mutex_);
            // A record starts with its count byte, and each reply follows as one delay byte and 64
            // content bytes. Count byte 5 gives 5 % 3 = 2 replies; delay byte 0x13 gives 19 % 16 =
            // 3, so 750 ms. The longest delay is 15 quarters, 3750 ms.
            const int count = Take() % 3;
            for (int i = 0; i < count; ++i) {
                const auto delay = std::chrono::milliseconds(250 * (Take() % 16));
                std::vector<uint8_t> reply(kReplySize);
                for (uint8_t& byte : reply) byte = Take();
                replies.emplace_back(delay, std::move(reply));
            }
        }
        // Sent after the lock's block has ended: the mutex guards only the place in the script and
        // is not held during the call into the bus.
        for (auto& [delay, reply] : replies) hid::TheVirtualBus().SendInput(id_, interfaceNumber, std::move(reply), delay);
    }

private:
    // Past the end of the input every byte is 0. A reply cut short is filled up with zeros, and
    // each later request reads a count of 0 and gets no answer.
    uint8_t Take() { return at_ < script_.size() ? script_[at_++] : 0; }

    std::mutex mutex_;
    const std::vector<uint8_t> script_;
    size_t at_ = 0;
    hid::PlugId id_ = 0;
};

// The first enumerated path with this product id and collection 04, or an empty string when there
// is none, which then shows up as the failed open check in the entry point.
std::wstring CommandPath() {
    CHidDevice enumerator;
    enumerator.EnumDevices();
    for (const wchar_t* path = enumerator.NextDevicePath(); path != nullptr; path = enumerator.NextDevicePath()) {
        const std::wstring candidate = path;
        if (ParsePid(path) == kProductId && candidate.find(L"&col04") != std::wstring::npos) return candidate;
    }
    return {};
}

// Any listed result will do, since the replies are arbitrary; only a value outside the six stops
// the run.
void CheckResult(int result) {
    fuzz::Check(result == kChannelDone || result == kChannelNoReply || result == kChannelWriteFailed ||
                    result == kChannelReceiverBusy || result == kChannelStatusError ||
                    result == kChannelStatusRejected,
                "a command ends with one of the channel's results");
}

// Each result is checked by itself and none ends the sequence, so the commands after a failed one
// still run, through to CmdEnd.
void RunCommands(CDeviceChannel& channel) {
    std::array<uint8_t, 512> buffer{};
    std::array<uint8_t, 512> source{};
    // The cast wraps at 256, so source[300] is 44.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i);
    CheckResult(channel.CmdBegin());
    CheckResult(channel.ReadInfoBlock(buffer.data()));
    CheckResult(channel.ReadKeyTable(buffer.data()));
    CheckResult(channel.ReadKeyPositions(buffer.data()));
    CheckResult(channel.ReadKeyColorBank(buffer.data(), 100, 1, 128));
    CheckResult(channel.ReadProfileMemory(buffer.data(), 40, 16));
    CheckResult(channel.ReadPowerStatus(buffer.data(), 8, 0));
    CheckResult(channel.WriteKeyTable(source.data(), 0));
    CheckResult(channel.WriteLightFrame(source.data(), 126));
    CheckResult(channel.WriteMacroImage(source.data(), 80));
    channel.QueryLinkState();
    CheckResult(channel.CmdEnd());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    static const bool backend = (hid::UseVirtualBackend(), true);
    (void)backend;
    hid::VirtualBus& bus = hid::TheVirtualBus();
    bus.Reset();
    auto device = std::make_shared<AnswersAnything>(data, size);
    const hid::PlugId id = bus.Plug(sim::VendorDevice(0x320F, kProductId, 1, false), device);
    fuzz::Check(id != 0, "the vendor interface plugs");
    // The id exists only once Plug has returned, and replies are addressed by it, so it must be
    // set before the first command goes out.
    device->SetPlug(id);
    const std::wstring path = CommandPath();
    {
        // The inner block destroys the channel before the bus is reset below.
        CDeviceChannel channel;
        {
            std::lock_guard<CDeviceChannel::Lock> guard(channel.TransportLock());
            // Both interfaces open the same path, so cable and receiver commands reach the same
            // device object.
            fuzz::Check(channel.CableInterface().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE) == 1 &&
                            channel.ReceiverInterface().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE) == 1,
                        "the command interface opens");
            channel.SetOpen(1);
            channel.SetConnectionType(1);
        }
        RunCommands(channel);
        channel.SetConnectionType(kConnectionReceiver);
        RunCommands(channel);
    }
    bus.Reset();
    return 0;
}
