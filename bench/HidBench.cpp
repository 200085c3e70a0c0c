// The HID layer's cost per 64-byte request/reply: over the virtual bus with a device that only
// echoes (the layer alone), with the command-protocol firmware, and through the hidraw backend's
// reader thread with a socket standing in for the node.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/Backend.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidrawIo.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Sync.h"
#include "sim/DeviceFirmware.h"
#include "sim/HeadsetFirmware.h"
#include "sim/Packet.h"
#include "sim/ReportDescriptors.h"

namespace {

// Goes through every present HID interface and returns the path that contains the text, or an
// empty string if none does. The loop does not stop at a hit, so with several matches the last one
// wins; callers pass text narrow enough to pick their device.
std::wstring PathWith(const std::wstring& text) {
    GUID guid{};
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    std::wstring found;
    SP_DEVICE_INTERFACE_DATA data{};
    for (DWORD i = 0; set && SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data); ++i) {
        wchar_t path[260];
        DWORD needed = 0;
        if (SetupDiGetDeviceInterfaceDetailW(set, &data, path, 260, &needed, nullptr) &&
            std::wstring(path).find(text) != std::wstring::npos)
            found = path;
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

// One exchange the way the device link makes it: write, then an overlapped read waited for
// together with an abort event.
class Exchanger {
public:
    // Both events are auto-reset and start unsignalled: a wait that ends on one of them also
    // clears it, so done_ can serve every exchange without a reset in between. The request is
    // built once here, which keeps its cost out of the timings.
    explicit Exchanger(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr)),
          abort_(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
          done_(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
          request_(sim::Packet::Request(0x05, 8)),
          reply_(64) {}
    ~Exchanger() {
        CloseHandle(file_);
        CloseHandle(abort_);
        CloseHandle(done_);
    }

    bool Ok() const { return file_ != INVALID_HANDLE_VALUE; }

    // True only if the write was accepted, a reply came within 1000 ms and that reply was a full
    // 64 bytes.
    bool Exchange() {
        if (!WriteFile(file_, request_.bytes.data(), 64, nullptr, nullptr)) return false;
        OVERLAPPED overlapped{};
        overlapped.hEvent = done_;
        // A read may finish at once or report ERROR_IO_PENDING. Both are normal and go on to the
        // same wait; any other error ends the exchange.
        if (!ReadFile(file_, reply_.data(), 64, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING) return false;
        HANDLE handles[] = {abort_, done_};
        // The result is the index of the signalled handle, so done_, second in the array, gives
        // WAIT_OBJECT_0 + 1. A timeout gives another value and counts as failure. Nothing here
        // signals abort_; it is waited on so that the wait costs what a two-handle wait does.
        if (WaitForMultipleObjects(2, handles, FALSE, 1000) != WAIT_OBJECT_0 + 1) {
            CancelIo(file_);
            return false;
        }
        DWORD bytes = 0;
        return GetOverlappedResult(file_, &overlapped, &bytes, TRUE) && bytes == 64;
    }

private:
    HANDLE file_;
    HANDLE abort_;
    HANDLE done_;
    sim::Packet request_;
    std::vector<uint8_t> reply_;
};

// The exchanger is opened before the timed loop and closed on return, so callers can reset the bus
// or change the backend afterwards with no handle of this run still open.
void RunExchanges(benchmark::State& state, const std::wstring& vendorCollection) {
    Exchanger exchanger(PathWith(vendorCollection));
    if (!exchanger.Ok()) {
        state.SkipWithError("no vendor collection");
        return;
    }
    for (auto _ : state) {
        if (!exchanger.Exchange()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

class EchoDevice final : public hid::VirtualDevice {
public:
    // Known only once Plug has returned, and Plug needs the device first, so the caller fills it
    // in before any report is written.
    hid::PlugId id = 0;
    // Sends the same bytes back on the interface they came in on, from within the output callback.
    void OnOutputReport(uint8_t interfaceNumber, const uint8_t* report, size_t length, hid::OutputPipe) override {
        hid::TheVirtualBus().SendInput(id, interfaceNumber, std::vector<uint8_t>(report, report + length));
    }
};

void BM_VirtualBusEcho(benchmark::State& state) {
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    auto echo = std::make_shared<EchoDevice>();
    echo->id = hid::TheVirtualBus().Plug(sim::VendorDevice(0x320F, 0x50EF, 1, true), echo);
    RunExchanges(state, L"&col04#");
    hid::TheVirtualBus().Reset();
}
BENCHMARK(BM_VirtualBusEcho)->UseRealTime();

// Uses the same ids, descriptor and collection as the echo benchmark, so the difference between
// the two times is what the firmware model adds.
void BM_VirtualBusFirmware(benchmark::State& state) {
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    sim::FirmwareConfig config;
    config.cable = sim::VendorDevice(0x320F, 0x50EF, 1, true);
    auto firmware = std::make_shared<sim::DeviceFirmware>(config);
    firmware->Plug(sim::Link::Cable);
    RunExchanges(state, L"&col04#");
    hid::TheVirtualBus().Reset();
}
BENCHMARK(BM_VirtualBusFirmware)->UseRealTime();

// One of the headset's LED output reports (twelve a light frame, 64 frames a second) through the
// layer into the headset's model.
void BM_HeadsetLedReport(benchmark::State& state) {
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    auto firmware = std::make_shared<sim::HeadsetFirmware>();
    firmware->Plug(sim::Link::Cable);
    // Opened without the overlapped flag, as the reports go out through a call that takes no
    // OVERLAPPED.
    const HANDLE file = CreateFileW(PathWith(L"vid_0c76").c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<uint8_t> report(sim::HeadsetFirmware::kLedReportSize, 0x40);
    // HidD_SetOutputReport expects the report id in the first byte; the remaining bytes keep the
    // fill value 0x40.
    report[0] = sim::HeadsetFirmware::kLedReportId;
    for (auto _ : state)
        if (!HidD_SetOutputReport(file, report.data(), static_cast<ULONG>(report.size()))) {
            state.SkipWithError("the report was refused");
            break;
        }
    CloseHandle(file);
    hid::TheVirtualBus().Reset();
}
BENCHMARK(BM_HeadsetLedReport);

// A node whose device end echoes every report on a thread of its own.
class EchoKernel final : public hid::HidrawIo {
public:
    // The order matters. The shutdown makes the blocked recv return 0, which ends the echo loop;
    // the join then waits for the thread, and only after that is the descriptor closed. Closing
    // first could let the number be reused while the thread still reads from it, and joining first
    // would wait on a recv that nothing wakes.
    ~EchoKernel() override {
        if (device_ >= 0) ::shutdown(device_, SHUT_RDWR);
        if (echo_.joinable()) echo_.join();
        if (device_ >= 0) ::close(device_);
    }
    // Hands one end of a socket pair to the caller as the node and keeps the other for the echo
    // thread. An object serves one successful call, because device_ and echo_ hold a single pair
    // and assigning to a std::thread that is still joinable terminates the program.
    int Open(const std::string&) override {
        int pair[2];
        // SOCK_SEQPACKET keeps message boundaries, so one recv returns one report, as a read from
        // a hidraw node does. A byte stream could join or split reports.
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) < 0) return -1;
        device_ = pair[1];
        echo_ = std::thread([fd = device_] {
            uint8_t buffer[64];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) ::send(fd, buffer, static_cast<size_t>(n), 0);
        });
        return pair[0];
    }
    bool RawInfo(int, uint32_t& bus, uint16_t& vendorId, uint16_t& productId) override {
        bus = 3;
        vendorId = 0x320F;
        // Has to agree with the pid_505b that BM_HidrawReaderEcho looks for in the path.
        productId = 0x505B;
        return true;
    }
    bool ReportDescriptor(int, std::vector<uint8_t>& descriptor) override {
        descriptor = sim::VendorInterfaceDescriptor();
        return true;
    }
    // Accepted and dropped: the echo comes only from what is written to the socket.
    bool SetOutputReport(int, const uint8_t*, size_t) override { return true; }

private:
    int device_ = -1;
    std::thread echo_;
};

void BM_HidrawReaderEcho(benchmark::State& state) {
    auto kernel = std::make_shared<EchoKernel>();
    // The devices are enumerated from a sysfs tree in the test data, while opening and traffic go
    // to the echo kernel, so no hardware is needed.
    hid::InstallBackend(hid::MakeHidrawBackend(SELA_SOURCE_DIR "/tests/data/hid/sysfs", "/dev", kernel));
    RunExchanges(state, L"pid_505b&mi_01&col04#");
    // The installed backend is global, so the virtual one is put back for whatever runs next.
    hid::UseVirtualBackend();
}
// The echo runs on another thread while this one waits, so this thread's CPU time would miss much
// of the round trip. Wall time covers all of it.
BENCHMARK(BM_HidrawReaderEcho)->UseRealTime();

}  // namespace
