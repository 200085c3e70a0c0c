// The real devices through Linux hidraw. Interfaces are found in sysfs (class/hidraw under a
// configurable root), one node per USB interface, split here into its top-level collections.
// One reader thread per open node hands each input report to the handles of its collection.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/hid/Backend.h"
#include "platform/hid/HidrawIo.h"
#include "platform/hid/HidrawNodeWatch.h"

namespace hid {
namespace {

namespace fs = std::filesystem;

// One read returns one whole report, so a smaller buffer would cut a long one short.
constexpr size_t kReadBuffer = 16384;   // the kernel's largest HID report

// A file that cannot be opened gives an empty string, so a missing sysfs attribute later fails to
// parse instead of needing a check of its own.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// stoul stops at the first character that is no hex digit, so the newline ending a sysfs value
// does no harm: "01\n" gives 1. Empty text throws, which becomes false here and leaves value as it
// was.
bool ParseHex(const std::string& text, unsigned long& value) {
    try {
        size_t used = 0;
        value = std::stoul(text, &used, 16);
        return used > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// What sysfs tells of one hidraw node.
struct NodeInfo {
    std::string node;        // "hidraw3"
    std::string hidDevice;   // "0003:320F:505B.0007": names one plugging of one interface, never reused
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
    uint8_t interfaceNumber = 0;
    std::vector<uint8_t> descriptor;

    // Gives for example "hidraw3/0003:320F:505B.0007". The node name may come back with the next
    // device plugged in; the second half does not, and that is how Open tells a stale path from a
    // current one.
    std::string BackendPath() const { return node + "/" + hidDevice; }
};

// Reads a node's sysfs entries; false when it is gone or says something unusable.
bool ReadNode(const fs::path& classDir, const std::string& node, NodeInfo& info) {
    std::error_code error;
    // Resolving the link yields the HID device's own directory: its last component is the device
    // name, its parent the USB interface. It fails when the node has gone since it was listed.
    const fs::path device = fs::canonical(classDir / node / "device", error);
    if (error) return false;
    info.node = node;
    info.hidDevice = device.filename().string();
    std::istringstream uevent(ReadText(device / "uevent"));
    std::string line;
    bool haveId = false;
    while (std::getline(uevent, line)) {
        if (line.rfind("HID_ID=", 0) != 0) continue;
        unsigned long bus = 0, vendor = 0, product = 0;
        // "0003:0000320F:0000505B" splits into bus 3, vendor 0x320F and product 0x505B. The ids
        // are padded to eight digits, and the casts below keep the low 16 bits.
        std::istringstream id(line.substr(7));
        std::string part[3];
        if (!std::getline(id, part[0], ':') || !std::getline(id, part[1], ':') || !std::getline(id, part[2])) return false;
        if (!ParseHex(part[0], bus) || !ParseHex(part[1], vendor) || !ParseHex(part[2], product)) return false;
        info.vendorId = static_cast<uint16_t>(vendor);
        info.productId = static_cast<uint16_t>(product);
        haveId = true;
    }
    if (!haveId) return false;
    // A USB interface holds the HID device; other buses have no interface number or version.
    const fs::path usbInterface = device.parent_path();
    // bInterfaceNumber lies in the interface's directory and bcdDevice one level higher, with the
    // USB device. Without the first, the second is not tried and both fields stay 0.
    unsigned long number = 0, version = 0;
    if (ParseHex(ReadText(usbInterface / "bInterfaceNumber"), number)) {
        info.interfaceNumber = static_cast<uint8_t>(number);
        if (ParseHex(ReadText(usbInterface.parent_path() / "bcdDevice"), version))
            info.versionNumber = static_cast<uint16_t>(version);
    }
    // An unreadable descriptor comes back empty and is no error here; the parser rejects it later
    // for having no top-level collection.
    info.descriptor = ReadBytes(device / "report_descriptor");
    return true;
}

// hidraw nodes in number order (hidraw2 before hidraw10).
std::vector<std::string> NodeNames(const fs::path& classDir, bool& ok) {
    // The number comes first in the pair so that the sort compares 2 with 10 as numbers; as text,
    // "hidraw10" would precede "hidraw2".
    std::vector<std::pair<unsigned long, std::string>> nodes;
    std::error_code error;
    ok = true;
    fs::directory_iterator it(classDir, error);
    if (error) {
        ok = error == std::errc::no_such_file_or_directory;   // no hidraw class: no interfaces
        return {};
    }
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // Six characters are the bare prefix with no number after it. A suffix that is not a
        // number makes stoul throw below, and that entry is skipped too.
        if (name.rfind("hidraw", 0) != 0 || name.size() == 6) continue;
        try {
            nodes.emplace_back(std::stoul(name.substr(6)), name);
        } catch (const std::exception&) {
        }
    }
    std::sort(nodes.begin(), nodes.end());
    std::vector<std::string> names;
    for (auto& node : nodes) names.push_back(std::move(node.second));
    return names;
}

// One open node: its descriptor, its reader thread and the endpoint the reader delivers to.
class NodeEndpoint final : public Endpoint {
public:
    // Takes over fd, which the destructor closes. The eventfd may fail to open, so Ready must be
    // asked before a reader is started.
    NodeEndpoint(int fd, std::shared_ptr<HidrawIo> io, ReportDescriptor descriptor)
        : Endpoint(std::move(descriptor)), fd_(fd), stop_(::eventfd(0, EFD_CLOEXEC)), io_(std::move(io)) {}
    // The reader and the deleter of the handles' view each hold a reference to this object, so the
    // descriptors stay open as long as poll is using them.
    ~NodeEndpoint() override {
        ::close(fd_);
        if (stop_ >= 0) ::close(stop_);
    }

    bool SendOutput(const uint8_t* report, size_t length, OutputPipe pipe) override {
        if (!Connected()) return false;
        bool sent = false;
        if (pipe == OutputPipe::Control) {
            sent = io_->SetOutputReport(fd_, report, length);
        } else {
            ssize_t written = -1;
            // A signal arriving before anything was written repeats the write instead of failing
            // the report.
            do written = ::write(fd_, report, length);
            while (written < 0 && errno == EINTR);
            sent = written == static_cast<ssize_t>(length);
        }
        // These codes are taken to mean that the device left, so the endpoint disconnects without
        // waiting for the reader to notice. Other errors fail just this report.
        if (!sent && (errno == ENODEV || errno == ENXIO || errno == EPIPE)) Disconnect();
        return sent;
    }

    bool Ready() const { return stop_ >= 0; }
    // Nothing reads the counter back, so the eventfd stays readable: a reader that is busy
    // delivering now still finds the stop at its next poll.
    void Stop() const {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(stop_, &one, sizeof(one));
    }

    void Run() {
        std::vector<uint8_t> buffer(kReadBuffer);
        for (;;) {
            pollfd fds[] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // The stop is looked at before the input, so nothing more is delivered once the
            // handles are gone. Returning skips Disconnect, as nobody is left to tell.
            if (fds[1].revents) return;
            // Input comes before the hang-up test below, so reports queued before an unplug are
            // still read and delivered.
            if (fds[0].revents & POLLIN) {
                const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
                if (n > 0) {
                    DeliverInput(buffer.data(), static_cast<size_t>(n));
                    continue;
                }
                // The node is opened non-blocking, so a wake-up with nothing to read ends in
                // EAGAIN and goes back to poll.
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                break;   // end of file or an error: the device left
            }
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
        }
        Disconnect();
    }

private:
    const int fd_;
    const int stop_;
    const std::shared_ptr<HidrawIo> io_;
};

// Starts the node's reader. The reader owns the endpoint; the handles share a view of it whose
// release stops the reader without waiting for it (the last release may run under the
// platform's wait lock while the reader is delivering a report).
std::shared_ptr<Endpoint> StartNodeReader(int fd, std::shared_ptr<HidrawIo> io, ReportDescriptor descriptor) {
    auto endpoint = std::make_shared<NodeEndpoint>(fd, std::move(io), std::move(descriptor));
    // Dropping the endpoint here closes fd, so the caller must not close it again.
    if (!endpoint->Ready()) return nullptr;
    // The thread's own copy keeps the endpoint alive until Run returns; being detached, it is
    // never joined.
    std::thread([endpoint] { endpoint->Run(); }).detach();
    // This pointer has a count of its own that covers the handles alone. The reader's reference
    // does not delay it, so Stop runs as soon as the last handle lets go.
    return std::shared_ptr<Endpoint>(endpoint.get(), [endpoint](Endpoint*) { endpoint->Stop(); });
}

// Enumerate works from sysfs alone and opens no device. Open reads sysfs again, since a path may
// be older than the current plugging, and opens the node only for handles that want access; those
// share one endpoint per plugging.
class HidrawBackend final : public Backend {
public:
    // The watch is built from the member because the parameter has been moved from by then. This
    // needs deviceRoot_ to stay declared before nodeWatch_.
    HidrawBackend(std::string sysfsRoot, std::string deviceRoot, std::shared_ptr<HidrawIo> io)
        : classDir_(fs::path(sysfsRoot) / "class" / "hidraw"),
          deviceRoot_(std::move(deviceRoot)),
          io_(std::move(io)),
          nodeWatch_(deviceRoot_) {}

    bool Enumerate(std::vector<std::wstring>& paths) override {
        bool ok = true;
        const auto names = NodeNames(classDir_, ok);
        if (!ok) return false;
        // Cleared only after the listing succeeded, so a failed scan leaves the caller's paths
        // untouched.
        paths.clear();
        for (const std::string& name : names) {
            NodeInfo info;
            if (!ReadNode(classDir_, name, info)) continue;
            const auto descriptor = ParseReportDescriptor(info.descriptor.data(), info.descriptor.size());
            if (!descriptor) continue;   // an interface we cannot describe is not offered
            const size_t collections = descriptor->collections.size();
            for (size_t c = 0; c < collections; ++c) {
                if (descriptor->collections[c].refused) continue;
                // Collections are numbered from 1, and 0 stands for an interface with just one.
                // Refused ones keep their number: of three with the first refused, 2 and 3 are
                // offered.
                paths.push_back(FormPath(HidPath{info.vendorId, info.productId, info.interfaceNumber,
                                                 collections > 1 ? static_cast<int>(c + 1) : 0, info.BackendPath()}));
            }
        }
        return true;
    }

    bool Open(const HidPath& path, bool access, OpenedInterface& opened, DWORD& error) override {
        // Every early return below reports this error; OpenNode sets a more exact one where it
        // can.
        error = ERROR_DEVICE_NOT_CONNECTED;
        const auto slash = path.backendPath.find('/');
        if (slash == std::string::npos) return false;
        const std::string node = path.backendPath.substr(0, slash);
        NodeInfo info;
        if (node.rfind("hidraw", 0) != 0 || node.find("..") != std::string::npos || !ReadNode(classDir_, node, info))
            return false;
        // After a replug hidraw3 may exist again, but with ".0008" where the path says ".0007";
        // such a path must not reach the new device.
        if (info.BackendPath() != path.backendPath || info.vendorId != path.vendorId ||
            info.productId != path.productId || info.interfaceNumber != path.interfaceNumber)
            return false;
        auto descriptor = ParseReportDescriptor(info.descriptor.data(), info.descriptor.size());
        if (!descriptor) return false;
        const int collection = CollectionIndex(path, descriptor->collections.size());
        if (collection < 0 || descriptor->collections[static_cast<size_t>(collection)].refused) return false;
        opened.attributes = HIDD_ATTRIBUTES{sizeof(HIDD_ATTRIBUTES), info.vendorId, info.productId, info.versionNumber};
        opened.collection = collection;
        opened.description = descriptor->collections[static_cast<size_t>(collection)];
        // A handle without access gets its attributes and description from sysfs and no endpoint,
        // so it works even where the user may not open the node.
        if (!access) return true;
        opened.endpoint = OpenNode(info, error, opened);
        if (!opened.endpoint) return false;
        // The node as opened must still be the interface sysfs described.
        const ReportDescriptor& live = opened.endpoint->Descriptor();
        // The collection index was worked out from the sysfs descriptor; equal counts keep it
        // within the live list below.
        if (live.collections.size() != descriptor->collections.size()) {
            opened.endpoint.reset();
            error = ERROR_DEVICE_NOT_CONNECTED;
            return false;
        }
        opened.description = live.collections[static_cast<size_t>(collection)];
        return true;
    }

    bool ReportsChanges() const override { return nodeWatch_.Watching(); }

private:
    // The shared endpoint of a node, opened when no handle has it open.
    std::shared_ptr<Endpoint> OpenNode(const NodeInfo& info, DWORD& error, OpenedInterface& opened) {
        // Held across the whole opening, so two handles opening one node at once cannot start two
        // readers; the second finds the endpoint of the first.
        std::lock_guard lock(mutex_);
        auto& shared = open_[info.BackendPath()];
        // An endpoint that lost its device may still be held by old handles. It is not shared
        // again; a fresh one takes its place in the map.
        if (auto endpoint = shared.lock(); endpoint && endpoint->Connected()) return endpoint;
        const std::string node = deviceRoot_ + "/" + info.node;
        const int fd = io_->Open(node);
        if (fd < 0) {
            // The caller gets the raw errno and the node's path beside the mapped code. EACCES
            // becomes ERROR_ACCESS_DENIED, while an unlisted one such as ENOENT counts as not
            // connected.
            opened.refusal = errno;
            opened.refusedNode = node;
            error = (errno == EACCES || errno == EPERM) ? ERROR_ACCESS_DENIED
                    : errno == EBUSY                    ? ERROR_BUSY
                                                        : ERROR_DEVICE_NOT_CONNECTED;
            return nullptr;
        }
        uint32_t bus = 0;
        uint16_t vendor = 0, product = 0;
        std::vector<uint8_t> bytes;
        std::optional<ReportDescriptor> descriptor;
        // The open descriptor itself is asked, because the node's number may have passed to
        // another device after sysfs was read.
        if (io_->RawInfo(fd, bus, vendor, product) && vendor == info.vendorId && product == info.productId &&
            io_->ReportDescriptor(fd, bytes))
            descriptor = ParseReportDescriptor(bytes.data(), bytes.size());
        if (!descriptor) {
            ::close(fd);
            error = ERROR_DEVICE_NOT_CONNECTED;
            return nullptr;
        }
        // From here on fd belongs to the endpoint, even when this fails, hence no close in the
        // branch below.
        auto endpoint = StartNodeReader(fd, io_, std::move(*descriptor));
        if (!endpoint) {
            error = ERROR_GEN_FAILURE;
            return nullptr;
        }
        // The map keeps a weak reference, so it does not hold the reader running once the handles
        // are closed.
        shared = endpoint;
        return endpoint;
    }

    const fs::path classDir_;
    const std::string deviceRoot_;
    const std::shared_ptr<HidrawIo> io_;
    HidrawNodeWatch nodeWatch_;
    std::mutex mutex_;
    std::map<std::string, std::weak_ptr<Endpoint>> open_;
};

}  // namespace

std::shared_ptr<Backend> MakeHidrawBackend(const std::string& sysfsRoot, const std::string& deviceRoot,
                                           std::shared_ptr<HidrawIo> io) {
    return std::make_shared<HidrawBackend>(sysfsRoot, deviceRoot, std::move(io));
}

void UseHidrawBackend(const std::string& sysfsRoot, const std::string& deviceRoot) {
    InstallBackend(MakeHidrawBackend(sysfsRoot, deviceRoot, KernelHidrawIo()));
}

}  // namespace hid
