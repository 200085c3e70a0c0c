// The HID functions over the virtual bus: enumeration, opening, report I/O, time-outs and aborts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator keeps the count of the bytes in use.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// Chooses at compile time whether ClosedProbesLeaveNoMemoryBehind measures the heap or skips
// itself.
#define SELA_HAS_ALLOCATOR_STATS 1
#else
#define SELA_HAS_ALLOCATOR_STATS 0
#endif

#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "tests/platform/hid/Descriptors.h"
#include "tests/platform/hid/HidTestSupport.h"
#include "tests/support/HangDeadline.h"

namespace {

using namespace std::chrono_literals;
using hidtest::EnumeratePaths;
using hidtest::OverlappedRead;
using hidtest::PathWith;
using hidtest::ScopedFakeClock;

// Keeps what it was sent and answers through a test's function.
class ScriptedDevice final : public hid::VirtualDevice {
public:
    struct Output {
        uint8_t interfaceNumber;
        std::vector<uint8_t> report;
        hid::OutputPipe pipe;
    };
    // Left empty, the device takes reports and stays silent.
    std::function<void(const Output&)> answer;
    // Kept in order of arrival. The tests read it straight after the write returns, without
    // waiting.
    std::vector<Output> received;

    // The bytes are copied so that a test can compare them after the call has ended. The report is
    // stored before the answer runs, and the answer gets a reference into the vector: an answer
    // that caused another output report would make the vector grow and could leave that reference
    // dangling.
    void OnOutputReport(uint8_t interfaceNumber, const uint8_t* report, size_t length, hid::OutputPipe pipe) override {
        received.push_back({interfaceNumber, std::vector<uint8_t>(report, report + length), pipe});
        if (answer) answer(received.back());
    }
};

// The bus outlives a single test, so it is reset both before and after each one; otherwise devices
// plugged by one test would show up in the next one's enumeration. Tests plug a device, find its
// path by a fragment such as "&col04#", open it, and then drive the device side through bus() and
// the host side through the HID functions.
class VirtualBackend : public testing::Test {
protected:
    void SetUp() override {
        hid::UseVirtualBackend();
        bus().Reset();
    }
    void TearDown() override { bus().Reset(); }

    static hid::VirtualBus& bus() { return hid::TheVirtualBus(); }

    // A keyboard-like device: interface 1 with four collections (vendor commands on col04),
    // interface 0 with an unnumbered boot keyboard.
    hid::PlugId PlugKeyboard(std::shared_ptr<ScriptedDevice> device, uint16_t product = 0x505B) {
        // The interface numbers come back in the paths as mi_00 and mi_01, and 0x0105 comes back
        // as the version number in the attributes.
        hid::VirtualDeviceInfo info{0x320F, product, 0x0105,
                                    {{0, hidtest::RecordedDescriptor("boot-keyboard.rdesc")},
                                     {1, hidtest::RecordedDescriptor("vendor-interface.rdesc")}}};
        std::string error;
        const hid::PlugId id = bus().Plug(info, std::move(device), &error);
        // Id 0 means that plugging failed. This is an EXPECT because the ASSERT macros can't be
        // used in a function that returns a value.
        EXPECT_NE(id, 0u) << error;
        return id;
    }

    // The caller closes the handle. By default it is opened for overlapped I/O and shares reading
    // and writing, so several handles to one collection can coexist; access 0 gives a probe that
    // can't transfer anything.
    static HANDLE Open(const std::wstring& path, DWORD access = GENERIC_READ | GENERIC_WRITE,
                       DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE) {
        return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    }

    // A full-length report for col04: the report id 4 comes first and the code sits in byte 3.
    // Command(0x03) is 04 00 00 03 followed by 60 zeros.
    static std::vector<uint8_t> Command(uint8_t code) {
        std::vector<uint8_t> packet(64, 0);
        packet[0] = 4;
        packet[3] = code;
        return packet;
    }
};

TEST_F(VirtualBackend, EnumeratesOnePathPerTopLevelCollection) {
    PlugKeyboard(std::make_shared<ScriptedDevice>());
    const auto paths = EnumeratePaths();
    // One path for the boot keyboard on interface 0 and four for the collections of interface 1.
    ASSERT_EQ(paths.size(), 5u);
    // The search starts at index 4, just past "hid#", so the cut falls at the second '#' and drops
    // the part of the path that differs from one plugging to the next.
    EXPECT_EQ(paths[0].substr(0, paths[0].find(L'#', 4)), L"hid#vid_320f&pid_505b&mi_00");
    for (int col = 1; col <= 4; ++col) {
        const std::wstring prefix = L"hid#vid_320f&pid_505b&mi_01&col0" + std::to_wstring(col) + L"#";
        EXPECT_EQ(paths[static_cast<size_t>(col)].rfind(prefix, 0), 0u) << paths[static_cast<size_t>(col)];
    }
}

TEST_F(VirtualBackend, ListsManyInterfacesInOrderAndFailsAnEnumerationOnRequest) {
    EXPECT_TRUE(EnumeratePaths().empty());
    std::vector<hid::PlugId> ids;
    // Each device gets its own product id, from 0x1000 up to 0x1000 + 39 = 0x1027, and adds five
    // paths: 40 * 5 = 200.
    for (uint16_t i = 0; i < 40; ++i) ids.push_back(PlugKeyboard(std::make_shared<ScriptedDevice>(), 0x1000 + i));
    const auto paths = EnumeratePaths();
    ASSERT_EQ(paths.size(), 200u);
    // Index 199 is the last collection of the device plugged last, which shows that the paths
    // follow the order of plugging.
    EXPECT_NE(paths[199].find(L"pid_1027&mi_01&col04"), std::wstring::npos);

    // The failure is used up by one call: the next enumeration lists all 200 paths again.
    bus().FailNextEnumeration();
    GUID guid{};
    HidD_GetHidGuid(&guid);
    EXPECT_EQ(SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE), nullptr);
    EXPECT_EQ(EnumeratePaths().size(), 200u);
}

TEST_F(VirtualBackend, OpensACollectionWithItsAttributesAndCapabilities) {
    PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE file = Open(PathWith(L"&col04#"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HIDD_ATTRIBUTES attributes{};
    ASSERT_TRUE(HidD_GetAttributes(file, &attributes));
    EXPECT_EQ(attributes.VendorID, 0x320F);
    EXPECT_EQ(attributes.ProductID, 0x505B);
    EXPECT_EQ(attributes.VersionNumber, 0x0105);
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(file, &preparsed));
    HIDP_CAPS caps{};
    ASSERT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, 0xFF1C);
    EXPECT_EQ(caps.Usage, 0x92);
    // Both lengths count the report id byte, so 64 means the id and 63 bytes of data.
    EXPECT_EQ(caps.InputReportByteLength, 64);
    EXPECT_EQ(caps.OutputReportByteLength, 64);
    HidD_FreePreparsedData(preparsed);
    CloseHandle(file);
}

TEST_F(VirtualBackend, RefusesPathsThatNameNoPresentCollection) {
    const hid::PlugId id = PlugKeyboard(std::make_shared<ScriptedDevice>());
    const std::wstring col4 = PathWith(L"&col04#");
    // Each of these paths misses by one detail: no collection part, a collection number one past
    // the last, or another product id. They must fail with the same error as plain garbage and the
    // empty path.
    std::wstring noCollection = col4;
    noCollection.erase(noCollection.find(L"&col04"), 6);
    std::wstring col5 = col4;
    col5.replace(col5.find(L"&col04"), 6, L"&col05");
    std::wstring otherProduct = col4;
    otherProduct.replace(otherProduct.find(L"pid_505b"), 8, L"pid_50ef");
    for (const std::wstring& path : {noCollection, col5, otherProduct, std::wstring(L"hid#garbage"), std::wstring()}) {
        EXPECT_EQ(Open(path), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    }
    // The path that was valid until now must stop opening as soon as its device is gone.
    bus().Unplug(id);
    EXPECT_EQ(Open(col4), INVALID_HANDLE_VALUE);
}

TEST_F(VirtualBackend, ZeroAccessOpenTellsWhetherTheSameDeviceIsStillThere) {
    const hid::PlugId id = PlugKeyboard(std::make_shared<ScriptedDevice>());
    const std::wstring path = PathWith(L"&col04#");
    // Access 0 is enough to learn that the device is present, but a read through such a handle is
    // refused.
    HANDLE probe = Open(path, 0);
    ASSERT_NE(probe, INVALID_HANDLE_VALUE);
    DWORD bytes = 0;
    uint8_t buffer[64];
    EXPECT_FALSE(ReadFile(probe, buffer, 64, &bytes, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(probe);

    bus().Unplug(id);
    // The ids and the collection are the same as before, yet the path's text differs. A program
    // that remembers the old path can therefore tell that its device went away, even if a twin is
    // plugged in at once.
    PlugKeyboard(std::make_shared<ScriptedDevice>());   // the same device plugged again is a new device
    EXPECT_EQ(Open(path, 0), INVALID_HANDLE_VALUE);
    EXPECT_NE(PathWith(L"&col04#"), path);
}

// The device scan probes every slot's path several times a second for as long as the program
// runs: a probe, once closed, leaves nothing behind.
TEST_F(VirtualBackend, ClosedProbesLeaveNoMemoryBehind) {
#if SELA_HAS_ALLOCATOR_STATS
    PlugKeyboard(std::make_shared<ScriptedDevice>());
    const std::wstring path = PathWith(L"&col04#");
    const auto probe = [&] {
        HANDLE handle = Open(path, 0);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        CloseHandle(handle);
    };
    // The first hundred probes let one-time allocations and growing containers settle, so that the
    // baseline holds just what stays in use anyway.
    for (int i = 0; i < 100; ++i) probe();
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    for (int i = 0; i < 20000; ++i) probe();
    const std::size_t after = __sanitizer_get_current_allocated_bytes();
    // The margin of 65536 bytes over 20000 probes is about 3.3 bytes per probe: it absorbs
    // unrelated noise, while a leak of even 4 bytes each time would add 80000 and fail.
    EXPECT_LT(after, before + 64 * 1024) << "grew by " << (after - before) << " bytes";
#else
    GTEST_SKIP() << "the allocator's figures come with the sanitizer builds";
#endif
}

TEST_F(VirtualBackend, HonoursSharingModes) {
    PlugKeyboard(std::make_shared<ScriptedDevice>());
    const std::wstring path = PathWith(L"&col04#");
    // This handle reads and writes but lets others do no more than read.
    HANDLE exclusive = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    // The default access includes writing, which the first handle does not share.
    EXPECT_EQ(Open(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Sharing is checked both ways: the reader asks just for what the first handle allows, and
    // itself allows the reading and writing that the first handle already does.
    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    // A probe asks for no access, so it conflicts with no sharing mode and can look at a device
    // held by another handle.
    HANDLE probe = Open(path, 0);
    EXPECT_NE(probe, INVALID_HANDLE_VALUE);
    CloseHandle(probe);
    CloseHandle(reader);
    CloseHandle(exclusive);
    // The open that was refused above succeeds once the earlier handles are closed, so closing
    // gives up their claims.
    HANDLE shared = Open(path);
    EXPECT_NE(shared, INVALID_HANDLE_VALUE);
    CloseHandle(shared);
}

TEST_F(VirtualBackend, WritesReachTheModelAndItsRepliesAreRead) {
    auto device = std::make_shared<ScriptedDevice>();
    const hid::PlugId id = PlugKeyboard(device);
    // The reply is sent from inside the output callback, so the bus must accept SendInput while it
    // is still delivering a write. The reply echoes the request with byte 7 set, which lets the
    // read below tell it from the request.
    device->answer = [&](const ScriptedDevice::Output& out) {
        std::vector<uint8_t> reply = out.report;
        reply[7] = 0x01;
        bus().SendInput(id, out.interfaceNumber, reply);
    };
    HANDLE file = Open(PathWith(L"&col04#"));
    const auto request = Command(0x03);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, request.data(), 64, &written, nullptr));
    EXPECT_EQ(written, 64u);
    // Checked without any wait: the device has the report by the time WriteFile returns.
    ASSERT_EQ(device->received.size(), 1u);
    EXPECT_EQ(device->received[0].interfaceNumber, 1);
    EXPECT_EQ(device->received[0].report, request);
    EXPECT_EQ(device->received[0].pipe, hid::OutputPipe::Interrupt);

    HANDLE abort = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    OverlappedRead read{file, abort, std::vector<uint8_t>(64)};
    // The reply came before this read was started, so it must have been queued for the open
    // handle.
    ASSERT_TRUE(read.Run(1000));
    EXPECT_EQ(read.bytes, 64u);
    EXPECT_EQ(read.buffer[3], 0x03);
    EXPECT_EQ(read.buffer[7], 0x01);
    CloseHandle(abort);
    CloseHandle(file);
}

TEST_F(VirtualBackend, ChecksOutputReportsAgainstTheCollection) {
    auto device = std::make_shared<ScriptedDevice>();
    PlugKeyboard(device);
    HANDLE vendor = Open(PathWith(L"&col04#"));
    auto wrongId = Command(0x01);
    // Id 3 belongs to col03 of the same interface, but this handle is for col04, which takes id 4.
    wrongId[0] = 3;
    EXPECT_FALSE(WriteFile(vendor, wrongId.data(), 64, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // One byte more than the collection's report length of 64.
    const std::vector<uint8_t> tooLong(65, 4);
    EXPECT_FALSE(WriteFile(vendor, tooLong.data(), 65, nullptr, nullptr));
    const uint8_t shortReport[] = {4, 0, 0, 0x1C};
    EXPECT_TRUE(HidD_SetOutputReport(vendor, shortReport, 4));
    // A count of one also proves that the two refused writes did not reach the device.
    ASSERT_EQ(device->received.size(), 1u);
    EXPECT_EQ(device->received[0].report.size(), 64u);   // zero-filled to the report's length
    EXPECT_EQ(device->received[0].report[3], 0x1C);
    // HidD_SetOutputReport takes the control pipe, while WriteFile takes the interrupt pipe.
    EXPECT_EQ(device->received[0].pipe, hid::OutputPipe::Control);

    HANDLE readOnly = Open(PathWith(L"&col04#"), GENERIC_READ);
    EXPECT_FALSE(WriteFile(readOnly, shortReport, 4, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(readOnly);
    CloseHandle(vendor);
}

TEST_F(VirtualBackend, HandsEachCollectionOnlyItsOwnInputReports) {
    const hid::PlugId id = PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE vendor = Open(PathWith(L"&col04#"));
    HANDLE consumer = Open(PathWith(L"&col03#"));
    HANDLE keyboard = Open(PathWith(L"&mi_00#"));
    // Id 3 goes to col03. If the handles shared one queue, this flood of 40 would push out reports
    // meant for others.
    for (int i = 0; i < 40; ++i) bus().SendInput(id, 1, {3, 0x01, 0x04});   // nobody reads the vendor handle
    auto reply = Command(0x02);
    bus().SendInput(id, 1, reply);
    bus().SendInput(id, 1, {9, 9, 9});   // an id of no collection
    bus().SendInput(id, 0, {0x02, 0x00, 0x04, 0, 0, 0, 0, 0});   // unnumbered: no id byte on the wire

    HANDLE abort = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    OverlappedRead vendorRead{vendor, abort, std::vector<uint8_t>(64)};
    // A time-out of 0 takes what is already queued and does not wait.
    ASSERT_TRUE(vendorRead.Run(0));
    EXPECT_EQ(vendorRead.buffer, reply);
    // The vendor queue is empty after one report, so neither the id 3 flood, the unknown id 9 nor
    // the other interface's report leaked into it.
    EXPECT_FALSE(vendorRead.Run(0));

    OverlappedRead consumerRead{consumer, abort, std::vector<uint8_t>(3)};
    int received = 0;
    // Reads until the queue is empty: of the 40 reports sent, 32 fit and 8 are lost.
    while (consumerRead.Run(0)) {
        EXPECT_EQ(consumerRead.buffer, (std::vector<uint8_t>{3, 0x01, 0x04}));
        ++received;
    }
    EXPECT_EQ(received, 32);   // the oldest reports beyond the queue's capacity are dropped

    OverlappedRead keyboardRead{keyboard, abort, std::vector<uint8_t>(9)};
    ASSERT_TRUE(keyboardRead.Run(0));
    // The host side always sees an id byte: the 8 bytes sent without one are read as 9, with a 0
    // in front.
    EXPECT_EQ(keyboardRead.buffer, (std::vector<uint8_t>{0, 0x02, 0x00, 0x04, 0, 0, 0, 0, 0}));
    CloseHandle(abort);
    for (HANDLE file : {vendor, consumer, keyboard}) CloseHandle(file);
}

TEST_F(VirtualBackend, ReadsRefuseBuffersShorterThanTheReport) {
    PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE vendor = Open(PathWith(L"&col04#"));
    uint8_t buffer[10];
    OVERLAPPED overlapped{};
    // A buffer of 10 bytes can't hold the 64-byte report, so the read is refused at once instead
    // of being cut short or left pending on this stack buffer.
    EXPECT_FALSE(ReadFile(vendor, buffer, sizeof(buffer), nullptr, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
    CloseHandle(vendor);
}

TEST_F(VirtualBackend, ATimedOutReadEndsOnTheFakeClockAndTheNextReadWorks) {
    // With the fake clock in place, the waits below advance win::Now() themselves, so the bounds
    // do not depend on how busy the machine is.
    ScopedFakeClock clock;
    const hid::PlugId id = PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE file = Open(PathWith(L"&col04#"));
    HANDLE abort = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    OverlappedRead read{file, abort, std::vector<uint8_t>(64)};
    const auto start = win::Now();
    EXPECT_FALSE(read.Run(1000));
    EXPECT_EQ(read.bytes, 0u);
    // The lower bound shows that the full time-out passed, the upper one that the read ended soon
    // after it.
    EXPECT_GE(win::Now() - start, 1000ms);
    EXPECT_LT(win::Now() - start, 1100ms);

    const auto reply = Command(0x05);
    const auto before = win::Now();
    // The same OverlappedRead is used again. If the timed-out request were still pending, it could
    // take this report in place of the new one.
    bus().SendInput(id, 1, reply, 5ms);   // a device that answers after 5 ms
    ASSERT_TRUE(read.Run(1000));
    EXPECT_EQ(read.buffer, reply);
    EXPECT_GE(win::Now() - before, 5ms);
    // The read ends when the report is due, far short of its 1000 ms time-out.
    EXPECT_LT(win::Now() - before, 100ms);
    CloseHandle(abort);
    CloseHandle(file);
}

TEST_F(VirtualBackend, AnAbortFromAnotherThreadEndsAnEndlessRead) {
    PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE file = Open(PathWith(L"&col03#"));
    HANDLE abort = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Stays at -1 until the read has returned, so 0 can only mean that it ran and failed.
    std::atomic<int> result{-1};
    HANDLE reader = win::StartThread([&] {
        OverlappedRead read{file, abort, std::vector<uint8_t>(3)};
        result = read.Run(INFINITE) ? 1 : 0;
    });
    // The reader may not be waiting yet. An auto-reset event stays set until a wait takes it, so
    // the abort is not lost whichever thread comes first.
    SetEvent(abort);
    // A broken abort would block forever; the deadline turns that into a failed test.
    ASSERT_EQ(WaitForSingleObject(reader, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    EXPECT_EQ(result, 0);
    CloseHandle(reader);
    CloseHandle(abort);
    CloseHandle(file);
}

TEST_F(VirtualBackend, ClosingDuringABlockedReadLeavesTheBufferAlone) {
    const hid::PlugId id = PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE file = Open(PathWith(L"&col04#"));
    HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE abort = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Held on the heap so that the test can free it while the bus is still running.
    auto buffer = std::make_unique<std::vector<uint8_t>>(64);
    // Starts as TRUE so that the final check passes only if the reader has stored a failure.
    std::atomic<BOOL> result{TRUE};
    std::atomic<DWORD> error{0};
    HANDLE reader = win::StartThread([&] {
        HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        OVERLAPPED overlapped{};
        overlapped.hEvent = done;
        ReadFile(file, buffer->data(), 64, nullptr, &overlapped);
        // Set after the read has been issued, so that the main thread can't close the file before
        // there is a read to end.
        SetEvent(started);
        HANDLE handles[] = {abort, done};
        WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        CancelIo(file);
        DWORD bytes = 0;
        // Waiting for the result makes sure that the request is over before the OVERLAPPED on this
        // thread's stack goes away.
        result = GetOverlappedResult(file, &overlapped, &bytes, TRUE);
        error = GetLastError();
        CloseHandle(done);
    });
    ASSERT_EQ(WaitForSingleObject(started, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    // From here the reader's cancel and the close race each other. Either may end the read, and in
    // both cases it must fail.
    SetEvent(abort);
    CloseHandle(file);
    ASSERT_EQ(WaitForSingleObject(reader, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    EXPECT_FALSE(result);
    buffer.reset();
    bus().SendInput(id, 1, Command(0x01));   // would land in freed memory if the read were still pending
    for (HANDLE handle : {reader, started, abort}) CloseHandle(handle);
}

TEST_F(VirtualBackend, ClosingAHandleAbortsItsPendingRead) {
    PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE file = Open(PathWith(L"&col04#"));
    HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::vector<uint8_t> buffer(64);
    OVERLAPPED overlapped{};
    overlapped.hEvent = done;
    ASSERT_FALSE(ReadFile(file, buffer.data(), 64, nullptr, &overlapped));
    CloseHandle(file);
    // The wait has a time-out of 0, so CloseHandle must have completed the read before it
    // returned.
    EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0);
    // The status is read from the structure itself because the file handle is already closed and
    // can't be passed to GetOverlappedResult. The field holds the plain error code here.
    EXPECT_EQ(overlapped.Internal, ERROR_OPERATION_ABORTED);
    CloseHandle(done);
}

TEST_F(VirtualBackend, AHandleOpenedWithoutOverlappedIoReadsUntilAReportComes) {
    ScopedFakeClock clock;
    const hid::PlugId id = PlugKeyboard(std::make_shared<ScriptedDevice>());
    const std::wstring path = PathWith(L"&col03#");
    // Flags of 0 leave out overlapped I/O, so ReadFile takes no OVERLAPPED and blocks until a
    // report arrives.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    const auto start = win::Now();
    // Scheduled before the read, since the read then blocks the one thread that could send it. It
    // falls due 40 ms later on the fake clock.
    bus().SendInput(id, 1, {3, 0x02, 0x04}, 40ms);
    std::vector<uint8_t> buffer(3);
    DWORD bytes = 0;
    ASSERT_TRUE(ReadFile(file, buffer.data(), 3, &bytes, nullptr));
    EXPECT_EQ(bytes, 3u);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{3, 0x02, 0x04}));
    EXPECT_GE(win::Now() - start, 40ms);
    CloseHandle(file);
}

TEST_F(VirtualBackend, UnpluggingFailsPendingAndLaterTransfers) {
    const hid::PlugId id = PlugKeyboard(std::make_shared<ScriptedDevice>());
    HANDLE file = Open(PathWith(L"&col04#"));
    HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::vector<uint8_t> buffer(64);
    OVERLAPPED overlapped{};
    overlapped.hEvent = done;
    ASSERT_FALSE(ReadFile(file, buffer.data(), 64, nullptr, &overlapped));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    bus().Unplug(id);
    // Unplugging completes the pending read before it returns, so a wait of 0 is enough.
    ASSERT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0);
    // Starts at 7 so that the later check for 0 shows that the failed call really wrote the count.
    DWORD bytes = 7;
    EXPECT_FALSE(GetOverlappedResult(file, &overlapped, &bytes, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(bytes, 0u);
    const auto request = Command(0x01);
    // The handle stays open after the unplugging, but new transfers fail with the same error as
    // the pending one.
    EXPECT_FALSE(WriteFile(file, request.data(), 64, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    CloseHandle(done);
    CloseHandle(file);
}

TEST_F(VirtualBackend, RefusesADeviceWhoseDescriptorDoesNotParse) {
    hid::VirtualDeviceInfo info{0x320F, 0x505B, 1, {{1, hidtest::Hex("05 01 09 02 A1 01")}}};
    std::string error;
    // Plugging fails with id 0, and the message names the interface at fault, which matters for
    // devices that have several.
    EXPECT_EQ(bus().Plug(info, std::make_shared<ScriptedDevice>(), &error), 0u);
    EXPECT_NE(error.find("interface 1"), std::string::npos);
}

}  // namespace
