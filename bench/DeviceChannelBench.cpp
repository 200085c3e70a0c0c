// Command-channel exchanges over the virtual bus: round trips per second and the throughput of a
// 512-byte key-table write, on the cable and through the receiver.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DevicePath.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"
#include "sim/ReportDescriptors.h"

namespace {

// Both plugs use the same vendor id, so the product id alone tells the cable from the receiver
// when a path is looked up.
constexpr std::uint16_t kCable = 0x50EF;
constexpr std::uint16_t kReceiver = 0x221D;

// Walks the enumerator until a path has both this product id and collection number 4, and returns
// a copy that stays valid after the enumerator is gone. With no match it returns an empty string.
std::wstring CommandPath(std::uint16_t productId)
{
    CHidDevice enumerator;
    enumerator.EnumDevices();
    for (const wchar_t* path = enumerator.NextDevicePath(); path != nullptr; path = enumerator.NextDevicePath()) {
        if (ParsePid(path) == productId && ParseCollection(path) == 4)
            return path;
    }
    return {};
}

// A wireless mouse plugged on both links, with a channel open on one of them.
struct Bench {
    // The bus is shared by the whole process, so it is emptied before anything is plugged. Both
    // links are plugged whichever one is measured, so the two runs differ only in the interface
    // opened and the connection type.
    explicit Bench(bool receiver)
    {
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
        sim::FirmwareConfig config;
        config.cable = sim::VendorDevice(0x320F, kCable, 1, true);
        config.receiver = sim::VendorDevice(0x320F, kReceiver, 1, true);
        firmware = std::make_shared<sim::DeviceFirmware>(config);
        firmware->Plug(sim::Link::Cable);
        firmware->Plug(sim::Link::Receiver);
        const std::wstring path = CommandPath(receiver ? kReceiver : kCable);
        CHidDevice& device = receiver ? channel.ReceiverInterface() : channel.CableInterface();
        // Only a return of exactly 1 counts as opened. The channel is marked open below in either
        // case, so callers must check ok before the first exchange.
        ok = device.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE) == 1;
        channel.SetOpen(1);
        channel.SetConnectionType(receiver ? kConnectionReceiver : 1);
    }
    // Runs before the members are destroyed, so the bus is emptied while the channel and the
    // firmware still exist.
    ~Bench() { hid::TheVirtualBus().Reset(); }

    std::shared_ptr<sim::DeviceFirmware> firmware;
    CDeviceChannel channel;
    bool ok = false;
};

void BM_CommandExchange(benchmark::State& state)
{
    Bench bench(state.range(0) != 0);
    if (!bench.ok) {
        state.SkipWithError("no command interface");
        return;
    }
    for (auto _ : state) {
        if (bench.channel.CmdBegin() != kChannelDone) {
            state.SkipWithError("exchange failed");
            // SkipWithError does not leave a range-based loop by itself, hence the break.
            break;
        }
        // Inside the timed loop, so its cost is part of each round trip.
        bench.firmware->ClearReceived();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommandExchange)->ArgName("receiver")->Arg(0)->Arg(1);

void BM_KeyTableWrite(benchmark::State& state)
{
    Bench bench(state.range(0) != 0);
    if (!bench.ok) {
        state.SkipWithError("no command interface");
        return;
    }
    std::vector<std::uint8_t> table(CDeviceChannel::kMaxBlockSize, 0x5A);
    for (auto _ : state) {
        if (bench.channel.WriteKeyTable(table.data(), 0) != kChannelDone) {
            state.SkipWithError("write failed");
            break;
        }
        bench.firmware->ClearReceived();
    }
    // Counts the table's bytes alone, without any framing: 1000 writes of 512 bytes are reported
    // as 512000.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
}
BENCHMARK(BM_KeyTableWrite)->ArgName("receiver")->Arg(0)->Arg(1);

}  // namespace
