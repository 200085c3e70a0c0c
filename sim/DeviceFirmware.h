#pragma once
// The firmware of one virtual device: it speaks the 64-byte command protocol on the vendor
// collection of its cable and, for a wireless device, of its receiver, keeps the memory the
// commands address and everything it was sent, sends consumer-control codes on demand, and
// misbehaves when a test asks it to. A wireless device is one firmware with two plug points.
// The device kinds build their models on this engine.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/VirtualBus.h"
#include "sim/BoundedHistory.h"
#include "sim/Packet.h"

namespace sim {

enum class Link { Cable = 0, Receiver = 1 };

// The device memory the commands read and write, each addressed by the packet's 16-bit offset.
enum class Region {
    InfoBlock,       // 0x03 read, 0x04 write
    KeyTable,        // 0x07 read, 0x09 write
    KeyTableB,       // 0x27 write (the Fn layer)
    KeyPositions,    // 0x1B read
    KeyColors,       // 0x0A read, 0x0B write
    LightFrame,      // 0x12 write
    MacroImage,      // 0x15 write
    ShootImage,      // 0x17 write
    ProfileMemory,   // 0x05 read, 0x06 write
    PowerStatus,     // 0x1A read
};
constexpr int kRegionCount = 10;
constexpr size_t kRegionSize = 0x10000 + kPacketData;

enum class FaultKind {
    NoReply,          // the request is taken, nothing comes back
    OtherCommand,     // the reply carries another command code
    BadChecksum,      // the reply's check sum is wrong
    StatusError,      // status 0xFF
    StatusRefused,    // status 0xFE
    Delay,            // the reply comes after FaultPlan::delay
    UnplugMidway,     // the link's device is unplugged after the request arrived, before any reply
};

struct FaultPlan {
    FaultKind kind = FaultKind::NoReply;
    int times = 1;            // requests it applies to; -1 for every one from now on
    uint8_t command = 0;      // only requests with this command; 0 for any
    std::chrono::nanoseconds delay{0};
};

struct FirmwareConfig {
    std::optional<hid::VirtualDeviceInfo> cable;      // the device as plugged by cable
    std::optional<hid::VirtualDeviceInfo> receiver;   // its wireless receiver
    uint8_t commandInterface = 1;
    uint8_t consumerInterface = 1;
};

class DeviceFirmware : public std::enable_shared_from_this<DeviceFirmware> {
public:
    struct Received {
        Link link;
        Packet packet;
    };
    struct ControlReport {
        Link link;
        std::vector<uint8_t> report;
    };

    explicit DeviceFirmware(FirmwareConfig config, hid::VirtualBus& bus = hid::TheVirtualBus());
    virtual ~DeviceFirmware();
    DeviceFirmware(const DeviceFirmware&) = delete;
    DeviceFirmware& operator=(const DeviceFirmware&) = delete;

    // Plugs or unplugs one connection; Plug is false when the firmware has no such connection
    // or the bus refused it. Plugging a plugged link changes nothing.
    bool Plug(Link link);
    void Unplug(Link link);
    bool IsPlugged(Link link) const;

    // The receiver's wireless link: while it is down, the receiver answers every command but 0xAA
    // with 0xAA in place of the command code, and 0xAA reports the link down.
    void SetLinkUp(bool up);
    bool LinkUp() const;
    // The receiver answers the next n commands (not 0xAA) as if the device did not answer.
    void AnswerBusy(int n);

    void InjectFault(const FaultPlan& plan);
    void ClearFaults();
    // Every reply waits this long on the platform clock (0: replies are there at once).
    void SetReplyLatency(std::chrono::nanoseconds latency);

    // A consumer-control code (report 3) on the link the device is reached through: the cable
    // when it is plugged, else the receiver while its link is up. False when there is none.
    bool SendConsumerCode(uint16_t code);
    // Any input report on one interface of one link, as the interface sends it.
    bool SendInputReport(Link link, uint8_t interfaceNumber, std::vector<uint8_t> report);

    // What the firmware keeps; of what it was sent, the latest entries (BoundedHistory).
    std::vector<uint8_t> Memory(Region region, size_t offset, size_t length) const;
    void SetMemory(Region region, size_t offset, const std::vector<uint8_t>& bytes);
    // Keeps the memory the commands write in "<folder>/<name>.memory" (sim/MemoryFile.h), as a
    // device keeps it in flash: what the file holds replaces the factory memory now (a missing,
    // damaged or short file leaves the factory memory), and every change saves it again,
    // crash-safe. An empty folder keeps the memory in this object only.
    void KeepMemoryIn(const std::string& folder, const std::string& name);
    std::vector<Received> ReceivedPackets() const;
    std::vector<ControlReport> ControlReports() const;
    int BeginCount() const;
    int EndCount() const;
    bool HostLighting() const;
    void ClearReceived();

protected:
    // What a keyboard or a mouse leaves the factory with: an info block naming its key positions and
    // macro pages, and each profile's record (profile 0's starts with the selector, so the factory
    // state selects profile 0).
    void SetFactoryProfiles(uint8_t positions, uint8_t macroPages, int profiles, size_t recordStride,
                            const std::function<std::vector<uint8_t>(int profile)>& record);
    // Answers one well-formed request: fills the reply's status and data. Device kinds that do
    // more on a command extend this and call it. Runs with the firmware's lock held.
    virtual void ExecuteLocked(Link link, const Packet& request, Packet& reply);
    // Memory of a region; the caller holds the lock.
    std::vector<uint8_t>& RegionLocked(Region region) { return memory_[static_cast<int>(region)]; }

    mutable std::mutex mutex_;

private:
    class PlugPoint;
    friend class PlugPoint;

    void OnOutputReport(Link link, uint8_t interfaceNumber, const uint8_t* report, size_t length, hid::OutputPipe pipe);
    std::optional<FaultPlan> TakeFaultLocked(uint8_t command);
    // execute: whether the request is carried out (a device that answers with an error status
    // has not done it).
    Packet AnswerLocked(Link link, const Packet& request, bool execute);
    // Writes the kept memory to its file when it changed since the last write.
    void SaveMemoryLocked();
    hid::PlugId PlugIdOf(Link link) const;

    const FirmwareConfig config_;
    hid::VirtualBus& bus_;
    std::array<hid::PlugId, 2> plugged_{0, 0};
    std::array<std::vector<uint8_t>, kRegionCount> memory_;
    std::deque<FaultPlan> faults_;
    BoundedHistory<Received> received_;
    BoundedHistory<ControlReport> controlReports_;
    std::chrono::nanoseconds latency_{0};
    bool linkUp_ = true;
    int busyAnswers_ = 0;
    int beginCount_ = 0;
    int endCount_ = 0;
    bool hostLighting_ = false;
    std::string memoryFile_;
    bool memoryChanged_ = false;
};

}  // namespace sim
