#pragma once
// The in-process bus of the virtual backend. Device models (sim/) plug devices with their USB
// interfaces and report descriptors, answer the output reports written to them and send input
// reports, after a delay on the platform clock when they ask for one. The bus knows no model:
// models register a factory under a name, and SELA_HID picks which of them are plugged.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <utility>
#include <string>
#include <vector>

#include "platform/hid/Backend.h"
#include "platform/hid/Endpoint.h"
#include "platform/win/Types.h"

namespace hid {

struct VirtualInterface {
    uint8_t number = 0;
    std::vector<uint8_t> reportDescriptor;
};

struct VirtualDeviceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
    std::vector<VirtualInterface> interfaces;
};

// What answers a plugged device's output reports.
class VirtualDevice {
public:
    virtual ~VirtualDevice() = default;
    // An output report written to one of the device's interfaces, byte 0 the report id. Runs on the
    // writer's thread with no lock of the bus held; it may send input reports and unplug devices.
    virtual void OnOutputReport(uint8_t interfaceNumber, const uint8_t* report, size_t length, OutputPipe pipe) = 0;
};

using PlugId = uint64_t;   // never reused: a replugged device is a new device

class VirtualBus {
public:
    using ModelFactory = std::function<void(VirtualBus&)>;

    VirtualBus() = default;
    ~VirtualBus();
    VirtualBus(const VirtualBus&) = delete;
    VirtualBus& operator=(const VirtualBus&) = delete;

    // 0, with the reason, when an interface's report descriptor does not parse.
    PlugId Plug(const VirtualDeviceInfo& info, std::shared_ptr<VirtualDevice> device, std::string* error = nullptr);
    // Reads pending on the device's handles fail, and so does every later I/O on them.
    void Unplug(PlugId id);
    bool IsPlugged(PlugId id) const;
    // An input report on one of the device's interfaces, as the interface sends it (with the id
    // byte when its descriptor numbers reports); delivered after the delay on the platform clock.
    void SendInput(PlugId id, uint8_t interfaceNumber, std::vector<uint8_t> report,
                   std::chrono::nanoseconds delay = std::chrono::nanoseconds{0});
    // The next enumeration fails.
    void FailNextEnumeration();
    // Unplugs every device and drops scheduled reports; the registered models stay. Returns once
    // the thread that delivered them has ended, so that none outlives a test.
    void Reset();

    void RegisterModel(const std::string& name, ModelFactory plug);
    // In the order last registered.
    std::vector<std::string> ModelNames() const;
    // Plugs the named models, every registered one for an empty list (in the order of ModelNames). False, naming the unknown
    // model, when a name is not registered (nothing is plugged then).
    bool PlugModels(const std::vector<std::string>& names, std::string* error);

    // For the virtual backend.
    bool Enumerate(std::vector<std::wstring>& paths);
    bool Open(uint16_t vendorId, uint16_t productId, uint8_t interfaceNumber, int pathCollection,
              const std::string& backendPath, bool access, OpenedInterface& opened, DWORD& error);

private:
    struct PluggedInterface {
        uint8_t number = 0;
        std::shared_ptr<Endpoint> endpoint;
    };
    struct Plugged {
        VirtualDeviceInfo info;
        std::vector<PluggedInterface> interfaces;
    };
    struct Scheduled {
        std::chrono::nanoseconds due;
        uint64_t sequence;
        PlugId id;
        uint8_t interfaceNumber;
        std::vector<uint8_t> report;
        bool operator>(const Scheduled& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    std::shared_ptr<Endpoint> FindEndpoint(PlugId id, uint8_t interfaceNumber) const;
    void Deliver(PlugId id, uint8_t interfaceNumber, const std::vector<uint8_t>& report) const;
    void RunScheduler();
    void JoinScheduler();

    mutable std::mutex mutex_;
    PlugId nextId_ = 1;
    std::map<PlugId, Plugged> plugged_;
    std::map<PlugId, std::shared_ptr<VirtualDevice>> devices_;   // the bus keeps what answers a plugged device
    // In the order last registered, which is the order an empty list plugs them in.
    std::vector<std::pair<std::string, ModelFactory>> models_;
    bool failEnumeration_ = false;

    std::mutex scheduleMutex_;
    std::priority_queue<Scheduled, std::vector<Scheduled>, std::greater<>> schedule_;
    uint64_t sequence_ = 0;
    bool stopping_ = false;
    bool schedulerRunning_ = false;   // a platform thread (a fake clock counts it), running while reports are due
    HANDLE scheduler_ = nullptr;      // the latest one started
};

// The process's bus.
VirtualBus& TheVirtualBus();

}  // namespace hid
