// The hidraw backend on a fake sysfs tree, with the kernel's side of the nodes played by sockets.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include "platform/hid/Backend.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidrawIo.h"
#include "platform/win/Thread.h"
#include "tests/platform/hid/Descriptors.h"
#include "tests/platform/hid/HidTestSupport.h"
#include "tests/platform/hid/StandardDescriptors.h"
#include "tests/support/HangDeadline.h"

namespace {

namespace fs = std::filesystem;

// Plays the kernel: each opened node is one end of a packet socket pair whose other end the
// test holds as the device.
class FakeKernel final : public hid::HidrawIo {
public:
    explicit FakeKernel(std::string sysfs) : sysfs_(std::move(sysfs)) {}
    // Closes the device ends still held. The other ends belong to whoever called Open.
    ~FakeKernel() override {
        for (const auto& [node, fd] : devices_) ::close(fd);
    }

    // Makes a fresh socket pair, returns one end as the node's descriptor and keeps the other as
    // the device's end, which Send, Receive and Unplug then use.
    int Open(const std::string& node) override {
        std::lock_guard lock(mutex_);
        // Counted before the refusal check, so refused attempts count too.
        ++opens_;
        const std::string name = fs::path(node).filename();
        if (refused_ == name) {
            // The backend has errno to go by; the refusal test expects this value to come out as
            // ERROR_ACCESS_DENIED.
            errno = EACCES;
            return -1;
        }
        int pair[2];
        // A packet socket keeps message boundaries, so one send is read as one report, as on a
        // real hidraw node.
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) < 0) return -1;
        // A second open of the same node replaces its device end. Closing the old one shows end of
        // file to the earlier descriptor.
        if (devices_.count(name)) ::close(devices_[name]);
        devices_[name] = pair[1];
        fds_[pair[0]] = name;
        return pair[0];
    }

    bool RawInfo(int fd, uint32_t& bus, uint16_t& vendorId, uint16_t& productId) override {
        std::ifstream in(fs::path(sysfs_) / "class/hidraw" / Node(fd) / "device/uevent");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("HID_ID=", 0) != 0) continue;
            // The line has the form HID_ID=0003:0000320F:0000505B. After the seven characters of
            // the key come four digits of bus at 7, eight of vendor at 12 and eight of product at
            // 21.
            bus = static_cast<uint32_t>(std::stoul(line.substr(7, 4), nullptr, 16));
            vendorId = static_cast<uint16_t>(std::stoul(line.substr(12, 8), nullptr, 16));
            productId = static_cast<uint16_t>(std::stoul(line.substr(21, 8), nullptr, 16));
            return true;
        }
        return false;
    }

    bool ReportDescriptor(int fd, std::vector<uint8_t>& descriptor) override {
        std::ifstream in(fs::path(sysfs_) / "class/hidraw" / Node(fd) / "device/report_descriptor", std::ios::binary);
        descriptor.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A missing file reads as empty, so both cases count as failure.
        return !descriptor.empty();
    }

    bool SetOutputReport(int fd, const uint8_t* report, size_t length) override {
        // Node() takes mutex_ itself and std::mutex is not recursive, so the name is looked up
        // before the lock.
        const std::string node = Node(fd);
        std::lock_guard lock(mutex_);
        // Recorded apart from the socket, so a test can tell a control report from a plain write.
        controlReports_.emplace_back(node, std::vector<uint8_t>(report, report + length));
        return true;
    }

    // The device's end of a node.
    int Device(const std::string& node) {
        std::lock_guard lock(mutex_);
        return devices_.at(node);
    }
    // The device sends one report.
    void Send(const std::string& node, const std::vector<uint8_t>& report) {
        // Device() has released the lock by the time send runs, so a send that blocks on a full
        // socket does not hold up the other calls.
        ASSERT_EQ(::send(Device(node), report.data(), report.size(), 0), static_cast<ssize_t>(report.size()));
    }
    std::vector<uint8_t> Receive(const std::string& node) {
        std::vector<uint8_t> buffer(4096);
        // Does not wait: with nothing sent to the device the result is empty. The buffer is larger
        // than the reports used here, because a packet socket cuts off what does not fit.
        const ssize_t n = ::recv(Device(node), buffer.data(), buffer.size(), MSG_DONTWAIT);
        buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buffer;
    }
    // The device leaves: the node reports end of file.
    void Unplug(const std::string& node) {
        std::lock_guard lock(mutex_);
        ::close(devices_.at(node));
        // Once the entry is gone, Device() throws for this node until it is opened again.
        devices_.erase(node);
    }
    // Holds one name at a time; a further call replaces it.
    void Refuse(const std::string& node) { refused_ = node; }
    int Opens() {
        std::lock_guard lock(mutex_);
        return opens_;
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> ControlReports() {
        std::lock_guard lock(mutex_);
        return controlReports_;
    }

private:
    // Gives the node name behind a descriptor that Open returned, or an empty string for an
    // unknown one.
    std::string Node(int fd) {
        std::lock_guard lock(mutex_);
        return fds_.count(fd) ? fds_[fd] : "";
    }

    const std::string sysfs_;
    // Tests send from one thread while handles are opened on another, so the maps, the recorded
    // reports and the counter are read and changed under this lock.
    std::mutex mutex_;
    // Node name to the device's end of its socket pair.
    std::map<std::string, int> devices_;
    // The backend's descriptor to node name. Entries outlive the descriptor; when the system
    // reuses a number, Open overwrites its entry.
    std::map<int, std::string> fds_;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> controlReports_;
    std::string refused_;
    int opens_ = 0;
};

// Sets up the hidraw backend on the recorded tree for each test and goes back to the virtual one
// afterwards. Handles got through Open are closed at the latest by the destructor, while the
// members are still alive.
class Hidraw : public testing::Test {
protected:
    void SetUp() override { Install(testsupport::TestDataPath("hid/sysfs")); }
    void TearDown() override { hid::UseVirtualBackend(); }

    void Install(const std::string& sysfs) {
        // Each install brings a new kernel, so its open count and recorded reports start empty.
        // The backend shares ownership with the test.
        kernel = std::make_shared<FakeKernel>(sysfs);
        hid::InstallBackend(hid::MakeHidrawBackend(sysfs, "/dev", kernel));
    }

    // A copy of the fake tree that a test may change.
    std::string CopyOfTree() {
        const std::string copy = folders.Root() + "/sysfs";
        // Links are copied as links, not followed, so an entry in class/hidraw can be removed and
        // pointed elsewhere.
        fs::copy(testsupport::TestDataPath("hid/sysfs"), copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        return copy;
    }

    // Opens the first path containing the text. Access 0 asks about the interface without reading
    // or writing. A valid handle is remembered for CloseAll; a failed one is just returned.
    HANDLE Open(const std::wstring& text, DWORD access = GENERIC_READ | GENERIC_WRITE) {
        const std::wstring path = hidtest::PathWith(text);
        EXPECT_FALSE(path.empty()) << "no path with the text";
        HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED, nullptr);
        if (file != INVALID_HANDLE_VALUE) files.push_back(file);
        return file;
    }

    bool Read(HANDLE file, std::vector<uint8_t>& buffer, DWORD timeout = 2000) {
        // Nothing signals this event, so the read ends by completion, failure or timeout.
        HANDLE abort = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        // The read works on its own copy of the buffer, which is copied back afterwards even when
        // the read failed.
        hidtest::OverlappedRead read{file, abort, buffer};
        const bool ok = read.Run(timeout);
        buffer = read.buffer;
        CloseHandle(abort);
        return ok;
    }

    void CloseAll() {
        for (HANDLE file : files) CloseHandle(file);
        files.clear();
    }

    ~Hidraw() override { CloseAll(); }

    testsupport::ScopedUserFolders folders;
    std::shared_ptr<FakeKernel> kernel;
    std::vector<HANDLE> files;
};

TEST_F(Hidraw, EnumeratesEveryCollectionOfEveryNodeInNodeOrder) {
    // Nodes are sorted by number, not as text: hidraw10 follows hidraw2. The collections of a node
    // follow in their own order.
    const std::vector<std::wstring> expected = {
        L"hid#vid_320f&pid_505b&mi_00#hidraw0/0003:320F:505B.0001",
        L"hid#vid_320f&pid_505b&mi_01&col01#hidraw1/0003:320F:505B.0002",
        L"hid#vid_320f&pid_505b&mi_01&col02#hidraw1/0003:320F:505B.0002",
        L"hid#vid_320f&pid_505b&mi_01&col03#hidraw1/0003:320F:505B.0002",
        L"hid#vid_320f&pid_505b&mi_01&col04#hidraw1/0003:320F:505B.0002",
        L"hid#vid_054c&pid_09cc&mi_00#hidraw2/0005:054C:09CC.0003",   // not USB: interface 0
        // hidraw3's descriptor does not parse: not offered
        L"hid#vid_320f&pid_221d&mi_01&col01#hidraw10/0003:320F:221D.000B",
        L"hid#vid_320f&pid_221d&mi_01&col02#hidraw10/0003:320F:221D.000B",
        L"hid#vid_320f&pid_221d&mi_01&col03#hidraw10/0003:320F:221D.000B",
        L"hid#vid_320f&pid_221d&mi_01&col04#hidraw10/0003:320F:221D.000B",
    };
    EXPECT_EQ(hidtest::EnumeratePaths(), expected);
    EXPECT_EQ(kernel->Opens(), 0);   // enumeration reads sysfs only
}

TEST_F(Hidraw, SplitsWhatTheStandardAllowsAndLeavesOutOnlyCollectionsSharingAnId) {
    // Joins several descriptor pieces into one for hidraw1. The last piece is the collection that
    // appears below as col07 and receives {7, 0x2A}.
    const std::string sysfs = CopyOfTree();
    const std::string hex = std::string(hidtest::kWideFields) + " " + hidtest::kUsagesPastTheCount + " " +
                            hidtest::kPageAfterTheUsages + " " + hidtest::kConstantsWithUsages + " " +
                            hidtest::kSharedId + " 06 00 FF 09 07 A1 01 85 07 09 01 75 08 95 01 81 02 C0";
    const auto bytes = hidtest::Hex(hex);
    std::ofstream(fs::path(sysfs) / "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:320F:505B.0002/report_descriptor",
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Installs again after the write, so the backend starts from the changed tree.
    Install(sysfs);
    std::vector<std::wstring> collections;   // the "&col" parts of the interface's paths
    for (const auto& path : hidtest::EnumeratePaths()) {
        const auto col = path.find(L"pid_505b&mi_01&col");
        // The skipped "pid_505b&mi_01&" is 15 characters long, and the five after it are the
        // "col01" part.
        if (col != std::wstring::npos) collections.push_back(path.substr(col + 15, 5));
    }
    // col05 and col06 are left out but keep their numbers, so the next collection is col07 and not
    // col05.
    EXPECT_EQ(collections, (std::vector<std::wstring>{L"col01", L"col02", L"col03", L"col04", L"col07"}));
    EXPECT_EQ(CreateFileW(L"hid#vid_320f&pid_505b&mi_01&col05#hidraw1/0003:320F:505B.0002", 0,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);

    // The handles come before the sends, because opening the node creates the device end that Send
    // looks up.
    HANDLE keys = Open(L"pid_505b&mi_01&col03#");
    HANDLE last = Open(L"pid_505b&mi_01&col07#");
    ASSERT_NE(keys, INVALID_HANDLE_VALUE);
    ASSERT_NE(last, INVALID_HANDLE_VALUE);
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(keys, &preparsed));
    kernel->Send("hidraw1", {5, 1, 2});   // the shared id reaches no collection
    kernel->Send("hidraw1", {3, 0x04, 0x1D, 0xFB});
    kernel->Send("hidraw1", {7, 0x2A});
    std::vector<uint8_t> report(4);
    ASSERT_TRUE(Read(keys, report));
    USAGE usages[4];
    // Goes in as the room in usages and comes back as the number found, here 2.
    ULONG length = 4;
    ASSERT_EQ(HidP_GetUsages(HidP_Input, 0x07, 0, usages, &length, preparsed, report.data(), 4), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(std::vector<USAGE>(usages, usages + length), (std::vector<USAGE>{0x04, 0x1D}));
    HidD_FreePreparsedData(preparsed);
    std::vector<uint8_t> other(2);
    ASSERT_TRUE(Read(last, other));
    EXPECT_EQ(other, (std::vector<uint8_t>{7, 0x2A}));
}

TEST_F(Hidraw, AMachineWithoutHidrawNodesHasNoInterfaces) {
    // The folder does not exist, which has to read as no devices rather than as an error.
    Install(folders.Root() + "/empty-sys");
    EXPECT_TRUE(hidtest::EnumeratePaths().empty());
}

TEST_F(Hidraw, DescribesAnInterfaceFromSysfsWithoutOpeningItsNode) {
    // Access 0 is what lets the attributes and capabilities below come without an open of the
    // node, as the count at the end confirms.
    HANDLE probe = Open(L"pid_221d&mi_01&col04#", 0);
    ASSERT_NE(probe, INVALID_HANDLE_VALUE);
    HIDD_ATTRIBUTES attributes{};
    ASSERT_TRUE(HidD_GetAttributes(probe, &attributes));
    EXPECT_EQ(attributes.VendorID, 0x320F);
    EXPECT_EQ(attributes.ProductID, 0x221D);
    EXPECT_EQ(attributes.VersionNumber, 0x0200);
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(probe, &preparsed));
    HIDP_CAPS caps{};
    HidP_GetCaps(preparsed, &caps);
    EXPECT_EQ(caps.UsagePage, 0xFF1C);
    EXPECT_EQ(caps.OutputReportByteLength, 64);
    HidD_FreePreparsedData(preparsed);
    EXPECT_EQ(kernel->Opens(), 0);
}

TEST_F(Hidraw, AReusedNodeNumberIsNotTheDeviceThePathNamed) {
    const std::string sysfs = CopyOfTree();
    Install(sysfs);
    // This path ends in 0003:320F:505B.0002, naming the HID device as well as the node.
    const std::wstring old = hidtest::PathWith(L"pid_505b&mi_01&col04#");
    // The keyboard is unplugged and plugged again: the kernel gives hidraw1 to a new HID device.
    const fs::path usb = fs::path(sysfs) / "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1";
    // The rename changes the target that the class link leads to, so the link is removed and made
    // anew.
    fs::rename(usb / "0003:320F:505B.0002", usb / "0003:320F:505B.0005");
    fs::remove(fs::path(sysfs) / "class/hidraw/hidraw1");
    fs::create_directory_symlink(
        "../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:320F:505B.0005/hidraw/hidraw1",
        fs::path(sysfs) / "class/hidraw/hidraw1");
    // The node hidraw1 exists again, but now belongs to .0005 while the path says .0002. Going by
    // the node name alone would open the wrong device.
    EXPECT_EQ(CreateFileW(old.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(hidtest::PathWith(L"pid_505b&mi_01&col04#"),
              L"hid#vid_320f&pid_505b&mi_01&col04#hidraw1/0003:320F:505B.0005");
}

TEST_F(Hidraw, RefusesPathsThatReachOutsideTheTree) {
    // In turn: a node name that climbs out with "..", a HID device that hidraw1 does not belong
    // to, the wrong interface number, and no collection although the node has several.
    for (const wchar_t* path : {L"hid#vid_320f&pid_505b&mi_01&col04#../../x/0003:320F:505B.0002",
                                L"hid#vid_320f&pid_505b&mi_01&col04#hidraw1/0003:320F:505B.0009",
                                L"hid#vid_320f&pid_505b&mi_00&col04#hidraw1/0003:320F:505B.0002",
                                L"hid#vid_320f&pid_505b&mi_01#hidraw1/0003:320F:505B.0002"}) {
        EXPECT_EQ(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << std::string(path, path + std::wcslen(path));
    }
    EXPECT_EQ(kernel->Opens(), 0);
}

TEST_F(Hidraw, OneReaderPerNodeHandsEachCollectionItsOwnReports) {
    HANDLE vendor = Open(L"pid_505b&mi_01&col04#");
    HANDLE consumer = Open(L"pid_505b&mi_01&col03#");
    HANDLE second = Open(L"pid_505b&mi_01&col04#");
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    // Three handles on two collections share one opening of hidraw1.
    EXPECT_EQ(kernel->Opens(), 1);

    std::vector<uint8_t> reply(64, 0);
    reply[0] = 4;
    reply[3] = 0x03;
    // These 40 reports go ahead of the reply. If they took up room meant for col04, its reply
    // could be lost.
    for (int i = 0; i < 40; ++i) kernel->Send("hidraw1", {3, 0x01, 0x04});   // nobody reads these on col04
    kernel->Send("hidraw1", reply);
    std::vector<uint8_t> buffer(64);
    ASSERT_TRUE(Read(vendor, buffer));
    EXPECT_EQ(buffer, reply);
    ASSERT_TRUE(Read(second, buffer));   // every handle gets its copy
    EXPECT_EQ(buffer, reply);
    // The consumer collection was not read until now, and its own reports are still there.
    std::vector<uint8_t> code(3);
    ASSERT_TRUE(Read(consumer, code));
    EXPECT_EQ(code, (std::vector<uint8_t>{3, 0x01, 0x04}));
}

TEST_F(Hidraw, UnnumberedReportsGetTheIdByteZero) {
    HANDLE keyboard = Open(L"pid_505b&mi_00#");
    // The device sends 8 bytes without an id. The reader gets 9, with 0 in front, so its buffer
    // must have room for that byte.
    kernel->Send("hidraw0", {0x02, 0, 0x04, 0, 0, 0, 0, 0});
    std::vector<uint8_t> buffer(9);
    ASSERT_TRUE(Read(keyboard, buffer));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0, 0x02, 0, 0x04, 0, 0, 0, 0, 0}));
}

TEST_F(Hidraw, WritesGoToTheNodeAndControlReportsToTheIoctl) {
    HANDLE vendor = Open(L"pid_505b&mi_01&col04#");
    std::vector<uint8_t> request(64, 0);
    request[0] = 4;
    request[3] = 0x01;
    request[1] = 0x01;
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(vendor, request.data(), 64, &written, nullptr));
    EXPECT_EQ(written, 64u);
    // A plain write arrives at the device's end unchanged, with its id byte 4 still in front.
    EXPECT_EQ(kernel->Receive("hidraw1"), request);
    const uint8_t led[] = {4, 0x22, 0xAA};
    ASSERT_TRUE(HidD_SetOutputReport(vendor, led, 3));
    const auto control = kernel->ControlReports();
    ASSERT_EQ(control.size(), 1u);
    // Three bytes were given but 64 arrive: a short report is lengthened to the collection's
    // output report size.
    EXPECT_EQ(control[0].second.size(), 64u);
    EXPECT_EQ(control[0].second[2], 0xAA);
}

TEST_F(Hidraw, ANodeThatCannotBeOpenedIsRefusedWithTheReason) {
    // The refusal applies when the node itself is opened, so paths can still be enumerated.
    kernel->Refuse("hidraw1");
    EXPECT_EQ(Open(L"pid_505b&mi_01&col04#"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_NE(Open(L"pid_505b&mi_01&col04#", 0), INVALID_HANDLE_VALUE);   // presence needs no access
}

TEST_F(Hidraw, ADeviceThatLeavesFailsThePendingReadAndLaterWrites) {
    HANDLE vendor = Open(L"pid_505b&mi_01&col04#");
    std::atomic<bool> ok{true};
    std::vector<uint8_t> buffer(64);
    // With an infinite timeout and an abort event that nobody sets, the read can end only through
    // the device leaving. Whether it starts before or after the unplug, it has to fail.
    HANDLE reader = win::StartThread([&] { ok = Read(vendor, buffer, INFINITE); });
    kernel->Unplug("hidraw1");
    // The thread uses ok and buffer by reference, so the test waits for it before looking at
    // either.
    ASSERT_EQ(WaitForSingleObject(reader, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    CloseHandle(reader);
    EXPECT_FALSE(ok);
    std::vector<uint8_t> request(64, 0);
    request[0] = 4;
    EXPECT_FALSE(WriteFile(vendor, request.data(), 64, nullptr, nullptr));
    // The old handles still belong to the node that left. They are closed first, so the next open
    // starts afresh and raises the count to 2.
    CloseAll();
    EXPECT_NE(Open(L"pid_505b&mi_01&col04#"), INVALID_HANDLE_VALUE);   // a fresh open opens the node again
    EXPECT_EQ(kernel->Opens(), 2);
}

TEST_F(Hidraw, HandlesComeAndGoWhileTheReaderDelivers) {
    // Opening this handle first creates the device end the sender needs. It stays open through the
    // loop, so the node remains in use while other handles come and go.
    HANDLE keep = Open(L"pid_505b&mi_01&col03#");
    std::atomic<bool> stop{false};
    HANDLE sender = win::StartThread([&] {
        while (!stop) kernel->Send("hidraw1", {3, 0x25, 0x05});
    });
    for (int i = 0; i < 200; ++i) {
        const std::wstring path = hidtest::PathWith(L"pid_505b&mi_01&col03#");
        // Opened directly rather than through Open, since this handle is closed in the same round
        // and must not be closed again by CloseAll.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        std::vector<uint8_t> code(3);
        EXPECT_TRUE(Read(file, code));
        CloseHandle(file);
    }
    // The sender reads stop by reference, so it must have finished before the test returns.
    stop = true;
    ASSERT_EQ(WaitForSingleObject(sender, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    CloseHandle(sender);
    std::vector<uint8_t> code(3);
    // This handle was not read during the loop, and it still has a whole report to give.
    EXPECT_TRUE(Read(keep, code));
    EXPECT_EQ(code, (std::vector<uint8_t>{3, 0x25, 0x05}));
}

TEST_F(Hidraw, NodesThatComeGoOrAreOpenedToTheUserAreToldToTheScan) {
    const std::string dev = folders.Root() + "/dev";
    fs::create_directory(dev);
    // Uses the recorded sysfs tree with a device folder of the test's own, because the steps below
    // create and remove nodes in it.
    hid::InstallBackend(hid::MakeHidrawBackend(testsupport::TestDataPath("hid/sysfs"), dev, kernel));
    ASSERT_TRUE(hid::ReportsInterfaceChanges());
    // An auto-reset event: a wait that succeeds clears it, so the following step needs a new
    // signal to pass.
    const HANDLE changed = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    {
        // The inner scope ends the subscription before the event it signals is closed.
        const hid::InterfaceChangeSubscription subscription(changed);
        const std::string node = dev + "/hidraw4";
        // The steps build on one another: permissions need the node to exist, and fs::remove
        // deletes the folder only once it is empty.
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"plugged", [&] { std::ofstream(node).put('\0'); }},
            {"opened to the user", [&] { fs::permissions(node, fs::perms::owner_all | fs::perms::others_read); }},
            {"unplugged", [&] { fs::remove(node); }},
            {"its folder gone", [&] { fs::remove(dev); }},
        };
        for (const auto& [what, step] : steps) {
            step();
            EXPECT_EQ(WaitForSingleObject(changed, testsupport::kHangDeadlineMs), WAIT_OBJECT_0) << what;
        }
    }
    CloseHandle(changed);
    // Nothing is left to watch: the scan polls again.
    EXPECT_FALSE(hid::ReportsInterfaceChanges());
}

TEST_F(Hidraw, WithoutItsDeviceFolderTheScanPolls) {
    // The folder "none" is not created, so there is nothing to watch and the backend must say so.
    hid::InstallBackend(hid::MakeHidrawBackend(testsupport::TestDataPath("hid/sysfs"), folders.Root() + "/none", kernel));
    EXPECT_FALSE(hid::ReportsInterfaceChanges());
}

}  // namespace
