/*
 * Simulates a device's command handling between the virtual bus and an in-memory image of its
 * regions. An output report enters through the plug point of its link, is recorded, matched
 * against the planned faults, answered and executed under one lock; the fault then alters or drops
 * the reply before it goes back to the bus. Tests and device kinds change the same state from
 * outside through the setters, so it is all guarded by one mutex. Bus calls are made after that
 * mutex is released. Memory loaded from a file replaces the factory contents, so the factory setup
 * has to come first.
 */
#include "sim/DeviceFirmware.h"

#include <algorithm>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileRead.h"
#include "platform/win/Folders.h"
#include "sim/MemoryFile.h"
#include "sim/ReportDescriptors.h"

namespace sim {
namespace {

struct CommandRegion {
    uint8_t command;
    Region region;
    bool write;
};

// A command missing here and not handled separately in ExecuteLocked is answered with an error
// status. Several regions have only a write command, so their contents can be looked at only
// through Memory().
constexpr CommandRegion kCommandRegions[] = {
    {0x03, Region::InfoBlock, false},     {0x04, Region::InfoBlock, true},   {0x07, Region::KeyTable, false},
    {0x09, Region::KeyTable, true},       {0x27, Region::KeyTableB, true},   {0x1B, Region::KeyPositions, false},
    {0x0A, Region::KeyColors, false},     {0x0B, Region::KeyColors, true},   {0x12, Region::LightFrame, true},
    {0x15, Region::MacroImage, true},     {0x17, Region::ShootImage, true},  {0x05, Region::ProfileMemory, false},
    {0x06, Region::ProfileMemory, true},  {0x1A, Region::PowerStatus, false},
};

constexpr uint8_t kCmdBegin = 0x01;
constexpr uint8_t kCmdEnd = 0x02;
constexpr uint8_t kCmdHostLighting = 0x1C;
constexpr uint8_t kCmdQueryLink = 0xAA;

int Index(Link link) { return static_cast<int>(link); }

}  // namespace

// One connection of the firmware as the bus sees it. It keeps the firmware alive while plugged.
class DeviceFirmware::PlugPoint final : public hid::VirtualDevice {
public:
    PlugPoint(std::shared_ptr<DeviceFirmware> firmware, Link link) : firmware_(std::move(firmware)), link_(link) {}

    void OnOutputReport(uint8_t interfaceNumber, const uint8_t* report, size_t length, hid::OutputPipe pipe) override {
        firmware_->OnOutputReport(link_, interfaceNumber, report, length, pipe);
    }

private:
    // The firmware stores plug ids rather than its plug points, so this owning reference closes no
    // cycle from its side.
    const std::shared_ptr<DeviceFirmware> firmware_;
    const Link link_;
};

DeviceFirmware::DeviceFirmware(FirmwareConfig config, hid::VirtualBus& bus) : config_(std::move(config)), bus_(bus) {
    // Each region spans all 16-bit offsets plus one packet's data, so a request at offset 0xFFFF
    // with a full payload still ends inside it.
    for (auto& region : memory_) region.assign(kRegionSize, 0);
}

DeviceFirmware::~DeviceFirmware() = default;

// Needs the firmware to be owned by a shared_ptr already, because shared_from_this() supplies the
// plug point's reference. It therefore can't be called from a constructor.
bool DeviceFirmware::Plug(Link link) {
    const auto& info = link == Link::Cable ? config_.cable : config_.receiver;
    if (!info) return false;
    {
        std::lock_guard lock(mutex_);
        if (plugged_[Index(link)] != 0) return true;
    }
    const hid::PlugId id = bus_.Plug(*info, std::make_shared<PlugPoint>(shared_from_this(), link));
    // The bus gives 0 for a refused plug, the same value that marks an unplugged link in plugged_.
    if (id == 0) return false;
    std::lock_guard lock(mutex_);
    plugged_[Index(link)] = id;
    return true;
}

void DeviceFirmware::Unplug(Link link) {
    hid::PlugId id = 0;
    {
        std::lock_guard lock(mutex_);
        // Taking the id and leaving 0 in one locked step means a second Unplug finds nothing to
        // do, and the bus is called without the lock.
        std::swap(id, plugged_[Index(link)]);
    }
    if (id != 0) bus_.Unplug(id);
}

bool DeviceFirmware::IsPlugged(Link link) const { return PlugIdOf(link) != 0; }

// Takes the lock itself, and the mutex is not recursive, so a caller must not hold it.
hid::PlugId DeviceFirmware::PlugIdOf(Link link) const {
    std::lock_guard lock(mutex_);
    return plugged_[Index(link)];
}

void DeviceFirmware::SetLinkUp(bool up) {
    std::lock_guard lock(mutex_);
    linkUp_ = up;
}

bool DeviceFirmware::LinkUp() const {
    std::lock_guard lock(mutex_);
    return linkUp_;
}

// Replaces the remaining count rather than adding to it. The count runs down only while the
// wireless link is up.
void DeviceFirmware::AnswerBusy(int n) {
    std::lock_guard lock(mutex_);
    busyAnswers_ = n;
}

void DeviceFirmware::InjectFault(const FaultPlan& plan) {
    std::lock_guard lock(mutex_);
    faults_.push_back(plan);
}

void DeviceFirmware::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void DeviceFirmware::SetReplyLatency(std::chrono::nanoseconds latency) {
    std::lock_guard lock(mutex_);
    latency_ = latency;
}

bool DeviceFirmware::SendConsumerCode(uint16_t code) {
    const Link link = IsPlugged(Link::Cable) ? Link::Cable : Link::Receiver;
    if (link == Link::Receiver && !LinkUp()) return false;
    // The code goes out low byte first: 0x0123 becomes 0x23, 0x01 after the report id.
    return SendInputReport(link, config_.consumerInterface,
                           {kConsumerReportId, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)});
}

bool DeviceFirmware::SendInputReport(Link link, uint8_t interfaceNumber, std::vector<uint8_t> report) {
    const hid::PlugId id = PlugIdOf(link);
    if (id == 0) return false;
    bus_.SendInput(id, interfaceNumber, std::move(report));
    return true;
}

std::vector<uint8_t> DeviceFirmware::Memory(Region region, size_t offset, size_t length) const {
    std::lock_guard lock(mutex_);
    const auto& bytes = memory_[static_cast<int>(region)];
    // The offset is clamped before the length, so the subtraction can't wrap; an offset past the
    // end yields an empty result.
    offset = std::min(offset, bytes.size());
    length = std::min(length, bytes.size() - offset);
    return std::vector<uint8_t>(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + length));
}

void DeviceFirmware::SetMemory(Region region, size_t offset, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    auto& memory = memory_[static_cast<int>(region)];
    for (size_t i = 0; i < bytes.size() && offset + i < memory.size(); ++i) {
        // Only a differing byte in a kept region marks the memory as changed, so rewriting equal
        // values causes no file write. Bytes beyond the region's end are dropped.
        memoryChanged_ |= memory[offset + i] != bytes[i] && IsKeptRegion(region);
        memory[offset + i] = bytes[i];
    }
    SaveMemoryLocked();
}

// Records are laid out at multiples of the stride: with a stride of 128, profile 2 starts at 256.
// A record longer than the stride would be partly overwritten by the next one.
void DeviceFirmware::SetFactoryProfiles(uint8_t positions, uint8_t macroPages, int profiles, size_t recordStride,
                                        const std::function<std::vector<uint8_t>(int profile)>& record) {
    std::vector<uint8_t> info(34, 0);
    info[5] = positions;
    info[6] = macroPages;
    SetMemory(Region::InfoBlock, 0, info);
    for (int profile = 0; profile < profiles; ++profile)
        SetMemory(Region::ProfileMemory, recordStride * static_cast<size_t>(profile), record(profile));
}

void DeviceFirmware::KeepMemoryIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return;
    win::EnsureFolder(folder);
    const std::string path = folder + "/" + name + ".memory";
    // What is no regular file reads as nothing, and nothing decodes: the factory memory.
    std::string file;
    win::ReadWholeFile(path, &file);
    std::lock_guard lock(mutex_);
    // Only kept regions are taken from the file; the others stay as they are in memory.
    if (const std::optional<RegionMemory> kept = DecodeMemoryFile(file)) {
        for (int region = 0; region < kRegionCount; ++region)
            if (IsKeptRegion(static_cast<Region>(region))) memory_[region] = (*kept)[region];
    }
    memoryFile_ = path;
    // The factory setup may have set this flag. Clearing it means no file is written until a later
    // change.
    memoryChanged_ = false;
}

void DeviceFirmware::SaveMemoryLocked() {
    if (!memoryChanged_) return;
    memoryChanged_ = false;
    if (!memoryFile_.empty()) win::WriteFileAtomically(memoryFile_, EncodeMemoryFile(memory_));
}

std::vector<DeviceFirmware::Received> DeviceFirmware::ReceivedPackets() const {
    std::lock_guard lock(mutex_);
    return received_.Entries();
}

std::vector<DeviceFirmware::ControlReport> DeviceFirmware::ControlReports() const {
    std::lock_guard lock(mutex_);
    return controlReports_.Entries();
}

int DeviceFirmware::BeginCount() const {
    std::lock_guard lock(mutex_);
    return beginCount_;
}

int DeviceFirmware::EndCount() const {
    std::lock_guard lock(mutex_);
    return endCount_;
}

bool DeviceFirmware::HostLighting() const {
    std::lock_guard lock(mutex_);
    return hostLighting_;
}

// Empties the two histories only; the begin and end counts and the host lighting flag stay.
void DeviceFirmware::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.Clear();
    controlReports_.Clear();
}

void DeviceFirmware::OnOutputReport(Link link, uint8_t interfaceNumber, const uint8_t* report, size_t length,
                                    hid::OutputPipe pipe) {
    if (pipe == hid::OutputPipe::Control) {
        std::lock_guard lock(mutex_);
        // Control-pipe reports are just recorded: they get no reply and use up no fault.
        controlReports_.Add({link, std::vector<uint8_t>(report, report + length)});
        return;
    }
    // Anything else that isn't a full command packet is ignored without being recorded. The length
    // is tested before the first byte is read.
    if (interfaceNumber != config_.commandInterface || length < kPacketSize || report[0] != kCommandReportId) return;
    Packet request;
    std::copy(report, report + kPacketSize, request.bytes.begin());

    std::optional<Packet> reply;
    std::optional<FaultPlan> fault;
    std::chrono::nanoseconds latency{0};
    {
        std::lock_guard lock(mutex_);
        // Recorded before any check, so a request with a bad check sum shows up in the history
        // too.
        received_.Add({link, request});
        fault = TakeFaultLocked(request.Command());
        // Only the two status faults keep the request from being executed. With the other kinds it
        // takes effect even though the host sees no reply or a wrong one.
        const bool refused = fault && (fault->kind == FaultKind::StatusError || fault->kind == FaultKind::StatusRefused);
        reply = AnswerLocked(link, request, !refused);
        SaveMemoryLocked();
        latency = latency_;
    }
    // Applied after the lock is released, since Unplug takes it again.
    if (fault) {
        switch (fault->kind) {
        case FaultKind::NoReply: reply.reset(); break;
        case FaultKind::OtherCommand:
            // Begin is answered as End and everything else as Begin, so the code always differs
            // from the request. Sealing again keeps the check sum right, leaving the command as
            // the only error.
            reply->bytes[3] = request.Command() == kCmdBegin ? kCmdEnd : kCmdBegin;
            reply->Seal();
            break;
        // XOR with a nonzero value always changes the byte, and the packet is deliberately not
        // sealed afterwards.
        case FaultKind::BadChecksum: reply->bytes[1] ^= 0x5A; break;
        case FaultKind::StatusError:
            reply->bytes[7] = kStatusError;
            reply->Seal();
            break;
        case FaultKind::StatusRefused:
            reply->bytes[7] = kStatusRefused;
            reply->Seal();
            break;
        // Adds to the general latency: 2 ms plus a delay of 5 ms gives 7 ms.
        case FaultKind::Delay: latency += fault->delay; break;
        case FaultKind::UnplugMidway:
            Unplug(link);
            return;
        }
    }
    // The id is read afresh, because the link may have been unplugged since the request came in;
    // then the reply is dropped.
    const hid::PlugId id = PlugIdOf(link);
    if (reply && id != 0)
        bus_.SendInput(id, interfaceNumber, std::vector<uint8_t>(reply->bytes.begin(), reply->bytes.end()), latency);
}

// The earliest injected plan that matches wins. A plan with times 2 serves two requests and is
// then removed; a count of 0 or below never runs down.
std::optional<FaultPlan> DeviceFirmware::TakeFaultLocked(uint8_t command) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->command != 0 && it->command != command) continue;
        // Copied first, because the erase below destroys the entry.
        FaultPlan plan = *it;
        if (it->times > 0 && --it->times == 0) faults_.erase(it);
        return plan;
    }
    return std::nullopt;
}

Packet DeviceFirmware::AnswerLocked(Link link, const Packet& request, bool execute) {
    Packet reply;
    reply.bytes[0] = kCommandReportId;
    // Echoes the request's four header bytes, starting with the command code, so the host can
    // match the reply.
    std::copy(request.bytes.begin() + 3, request.bytes.begin() + 7, reply.bytes.begin() + 3);
    // The link is tested before the check sum: an unreachable device can't judge the packet. The
    // link query is exempt, as the receiver answers it itself.
    if (link == Link::Receiver && request.Command() != kCmdQueryLink && (!linkUp_ || busyAnswers_ > 0)) {
        if (linkUp_) --busyAnswers_;
        reply.bytes[3] = kLinkAnswer;
    } else if (!request.ChecksumValid() || request.Length() > kPacketData) {
        // Rejecting an oversized length here is what keeps the copies in ExecuteLocked within the
        // packet and the region.
        reply.bytes[7] = kStatusError;
    } else {
        // Set before execution so that ExecuteLocked can overwrite it for an unknown command.
        reply.bytes[7] = kStatusOk;
        if (execute)
            ExecuteLocked(link, request, reply);
    }
    // Comes last, as the check sum must cover the final status and data.
    reply.Seal();
    return reply;
}

void DeviceFirmware::ExecuteLocked(Link link, const Packet& request, Packet& reply) {
    switch (request.Command()) {
    case kCmdBegin: ++beginCount_; return;
    case kCmdEnd: ++endCount_; return;
    case kCmdHostLighting: hostLighting_ = true; return;
    // Over the cable the device is always present; through the receiver the answer follows the
    // link state.
    case kCmdQueryLink: reply.Data()[0] = (link == Link::Cable || linkUp_) ? 0xFF : 0x00; return;
    default: break;
    }
    const auto* found = std::find_if(std::begin(kCommandRegions), std::end(kCommandRegions),
                                     [&](const CommandRegion& entry) { return entry.command == request.Command(); });
    if (found == std::end(kCommandRegions)) {
        reply.bytes[7] = kStatusError;
        return;
    }
    auto& memory = RegionLocked(found->region);
    auto* at = memory.data() + request.Offset();
    if (found->write) {
        // The comparison must precede the copy, after which both sides would be equal. The save
        // itself follows in OnOutputReport under the same lock.
        memoryChanged_ |= IsKeptRegion(found->region) && !std::equal(request.Data(), request.Data() + request.Length(), at);
        std::copy(request.Data(), request.Data() + request.Length(), at);
    } else {
        std::copy(at, at + request.Length(), reply.Data());
    }
}

}  // namespace sim
