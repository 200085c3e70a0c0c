#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/hid/Backend.h"
#include "platform/hid/HidPath.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace hid {
namespace {

class VirtualEndpoint final : public Endpoint {
public:
    VirtualEndpoint(ReportDescriptor descriptor, std::weak_ptr<VirtualDevice> device, uint8_t interfaceNumber)
        : Endpoint(std::move(descriptor)), device_(std::move(device)), interfaceNumber_(interfaceNumber) {}

    bool SendOutput(const uint8_t* report, size_t length, OutputPipe pipe) override {
        if (!Connected()) return false;
        const auto device = device_.lock();
        if (!device) return false;
        device->OnOutputReport(interfaceNumber_, report, length, pipe);
        return true;
    }

private:
    const std::weak_ptr<VirtualDevice> device_;
    const uint8_t interfaceNumber_;
};

std::string BackendPath(PlugId id, uint8_t interfaceNumber) {
    return "virtual/" + std::to_string(id) + "/" + std::to_string(interfaceNumber);
}

class VirtualBackend final : public Backend {
public:
    bool Enumerate(std::vector<std::wstring>& paths) override { return TheVirtualBus().Enumerate(paths); }
    bool Open(const HidPath& path, bool access, OpenedInterface& opened, DWORD& error) override {
        return TheVirtualBus().Open(path.vendorId, path.productId, path.interfaceNumber, path.collection,
                                    path.backendPath, access, opened, error);
    }
    bool ReportsChanges() const override { return true; }
    bool IsVirtual() const override { return true; }
};

}  // namespace

VirtualBus::~VirtualBus() {
    {
        std::lock_guard lock(scheduleMutex_);
        stopping_ = true;
    }
    JoinScheduler();
}

void VirtualBus::JoinScheduler() {
    HANDLE thread = nullptr;
    {
        std::lock_guard lock(scheduleMutex_);
        std::swap(thread, scheduler_);
    }
    win::WakeWaiters();
    if (thread == nullptr) return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

PlugId VirtualBus::Plug(const VirtualDeviceInfo& info, std::shared_ptr<VirtualDevice> device, std::string* error) {
    Plugged plugged;
    plugged.info = info;
    for (const VirtualInterface& interface : info.interfaces) {
        std::string why;
        auto descriptor =
            ParseReportDescriptor(interface.reportDescriptor.data(), interface.reportDescriptor.size(), &why);
        if (!descriptor) {
            if (error) *error = "interface " + std::to_string(interface.number) + ": " + why;
            return 0;
        }
        plugged.interfaces.push_back(
            {interface.number, std::make_shared<VirtualEndpoint>(std::move(*descriptor), device, interface.number)});
    }
    PlugId id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        plugged_.emplace(id, std::move(plugged));
        devices_[id] = std::move(device);
    }
    NotifyInterfaceChange();
    return id;
}

void VirtualBus::Unplug(PlugId id) {
    std::vector<std::shared_ptr<Endpoint>> endpoints;
    std::shared_ptr<VirtualDevice> device;
    {
        std::lock_guard lock(mutex_);
        const auto found = plugged_.find(id);
        if (found == plugged_.end()) return;
        for (const auto& interface : found->second.interfaces) endpoints.push_back(interface.endpoint);
        plugged_.erase(found);
        const auto model = devices_.find(id);
        device = std::move(model->second);
        devices_.erase(model);
    }
    for (const auto& endpoint : endpoints) endpoint->Disconnect();
    NotifyInterfaceChange();
}

bool VirtualBus::IsPlugged(PlugId id) const {
    std::lock_guard lock(mutex_);
    return plugged_.count(id) != 0;
}

void VirtualBus::SendInput(PlugId id, uint8_t interfaceNumber, std::vector<uint8_t> report,
                           std::chrono::nanoseconds delay) {
    if (delay <= std::chrono::nanoseconds{0}) {
        Deliver(id, interfaceNumber, report);
        return;
    }
    bool start = false;
    {
        std::lock_guard lock(scheduleMutex_);
        schedule_.push(Scheduled{win::Now() + delay, sequence_++, id, interfaceNumber, std::move(report)});
        start = !schedulerRunning_;
        schedulerRunning_ = true;
    }
    if (start) {
        HANDLE replaced = win::StartThread([this] { RunScheduler(); });
        {
            std::lock_guard lock(scheduleMutex_);
            std::swap(replaced, scheduler_);
        }
        // The one it replaces has nothing left to deliver and is on its way out. Closed without
        // the schedule's lock: closing takes the wait lock, under which the scheduler's wait
        // takes the schedule's.
        if (replaced != nullptr) CloseHandle(replaced);
    }
    win::WakeWaiters();
}

void VirtualBus::FailNextEnumeration() {
    std::lock_guard lock(mutex_);
    failEnumeration_ = true;
}

void VirtualBus::Reset() {
    std::vector<PlugId> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : plugged_) ids.push_back(entry.first);
        failEnumeration_ = false;
    }
    for (PlugId id : ids) Unplug(id);
    {
        std::lock_guard lock(scheduleMutex_);
        schedule_ = {};
    }
    JoinScheduler();
}

void VirtualBus::RegisterModel(const std::string& name, ModelFactory plug) {
    std::lock_guard lock(mutex_);
    // A model registered again goes last, as a first registration does.
    std::erase_if(models_, [&](const auto& entry) { return entry.first == name; });
    models_.emplace_back(name, std::move(plug));
}

std::vector<std::string> VirtualBus::ModelNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& entry : models_) names.push_back(entry.first);
    return names;
}

bool VirtualBus::PlugModels(const std::vector<std::string>& names, std::string* error) {
    std::vector<ModelFactory> factories;
    {
        std::lock_guard lock(mutex_);
        if (names.empty()) {
            for (const auto& entry : models_) factories.push_back(entry.second);
        }
        for (const std::string& name : names) {
            const auto found =
                std::find_if(models_.begin(), models_.end(), [&](const auto& entry) { return entry.first == name; });
            if (found == models_.end()) {
                if (error) *error = "unknown virtual device \"" + name + "\"";
                return false;
            }
            factories.push_back(found->second);
        }
    }
    for (const auto& plug : factories) plug(*this);
    return true;
}

bool VirtualBus::Enumerate(std::vector<std::wstring>& paths) {
    std::lock_guard lock(mutex_);
    if (failEnumeration_) {
        failEnumeration_ = false;
        return false;
    }
    paths.clear();
    for (const auto& [id, plugged] : plugged_) {
        for (const PluggedInterface& interface : plugged.interfaces) {
            const size_t collections = interface.endpoint->Descriptor().collections.size();
            for (size_t c = 0; c < collections; ++c) {
                HidPath path{plugged.info.vendorId, plugged.info.productId, interface.number,
                             collections > 1 ? static_cast<int>(c + 1) : 0, BackendPath(id, interface.number)};
                paths.push_back(FormPath(path));
            }
        }
    }
    return true;
}

bool VirtualBus::Open(uint16_t vendorId, uint16_t productId, uint8_t interfaceNumber, int pathCollection,
                      const std::string& backendPath, bool access, OpenedInterface& opened, DWORD& error) {
    unsigned long long id = 0;
    unsigned number = 0;
    char rest = 0;
    error = ERROR_DEVICE_NOT_CONNECTED;
    if (std::sscanf(backendPath.c_str(), "virtual/%llu/%u%c", &id, &number, &rest) != 2) return false;
    std::lock_guard lock(mutex_);
    const auto found = plugged_.find(id);
    if (found == plugged_.end() || number != interfaceNumber) return false;
    const VirtualDeviceInfo& info = found->second.info;
    if (info.vendorId != vendorId || info.productId != productId) return false;
    const auto interface = std::find_if(found->second.interfaces.begin(), found->second.interfaces.end(),
                                        [&](const PluggedInterface& i) { return i.number == interfaceNumber; });
    if (interface == found->second.interfaces.end()) return false;
    const ReportDescriptor& descriptor = interface->endpoint->Descriptor();
    HidPath path{vendorId, productId, interfaceNumber, pathCollection, backendPath};
    const int collection = CollectionIndex(path, descriptor.collections.size());
    if (collection < 0) return false;
    opened.attributes = HIDD_ATTRIBUTES{sizeof(HIDD_ATTRIBUTES), info.vendorId, info.productId, info.versionNumber};
    opened.description = descriptor.collections[static_cast<size_t>(collection)];
    opened.collection = collection;
    if (access) opened.endpoint = interface->endpoint;
    return true;
}

std::shared_ptr<Endpoint> VirtualBus::FindEndpoint(PlugId id, uint8_t interfaceNumber) const {
    std::lock_guard lock(mutex_);
    const auto found = plugged_.find(id);
    if (found == plugged_.end()) return nullptr;
    for (const PluggedInterface& interface : found->second.interfaces)
        if (interface.number == interfaceNumber) return interface.endpoint;
    return nullptr;
}

void VirtualBus::Deliver(PlugId id, uint8_t interfaceNumber, const std::vector<uint8_t>& report) const {
    if (const auto endpoint = FindEndpoint(id, interfaceNumber)) endpoint->DeliverInput(report.data(), report.size());
}

// Delivers scheduled reports when the platform clock reaches them, and ends when none is left. It
// waits with the clock, so a fake clock's auto-advance jumps to the next scheduled report.
void VirtualBus::RunScheduler() {
    for (;;) {
        std::optional<std::chrono::nanoseconds> next;
        std::vector<Scheduled> due;
        {
            std::lock_guard lock(scheduleMutex_);
            if (stopping_ || schedule_.empty()) {
                schedulerRunning_ = false;
                break;
            }
            const auto now = win::Now();
            while (!schedule_.empty() && schedule_.top().due <= now) {
                due.push_back(schedule_.top());
                schedule_.pop();
            }
            if (!schedule_.empty()) next = schedule_.top().due;
        }
        for (const Scheduled& item : due) Deliver(item.id, item.interfaceNumber, item.report);
        if (!due.empty()) continue;
        win::WaitForCondition(
            [&] {
                std::lock_guard lock(scheduleMutex_);
                return stopping_ || schedule_.empty() || schedule_.top().due < *next;
            },
            next);
    }
    win::WakeWaiters();
}

VirtualBus& TheVirtualBus() {
    static auto* bus = new VirtualBus;   // outlives every static that may still send to it
    return *bus;
}

std::shared_ptr<Backend> MakeVirtualBackend() { return std::make_shared<VirtualBackend>(); }

void UseVirtualBackend() { InstallBackend(MakeVirtualBackend()); }

}  // namespace hid
