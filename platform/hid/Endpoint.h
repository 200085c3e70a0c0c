#pragma once
// One open interface of a backend (a hidraw node, a virtual device's interface): it takes the
// interface's output reports and routes its input reports to the open handles of the collection
// each report id belongs to, so that no collection's handles see another collection's reports.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/hid/InputQueue.h"
#include "platform/hid/ReportDescriptor.h"

namespace hid {

enum class OutputPipe { Interrupt, Control };

class Endpoint {
public:
    explicit Endpoint(ReportDescriptor descriptor) : descriptor_(std::move(descriptor)) {}
    virtual ~Endpoint() = default;
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    const ReportDescriptor& Descriptor() const { return descriptor_; }

    // One output report, byte 0 the report id (0 for unnumbered reports). False when the
    // interface is gone or the transfer failed.
    virtual bool SendOutput(const uint8_t* report, size_t length, OutputPipe pipe) = 0;

    void Attach(int collection, std::shared_ptr<InputQueue> queue);
    void Detach(const InputQueue* queue);

    // An input report as the interface delivers it: with the id byte when the descriptor numbers
    // its reports, without one otherwise. Reports of no collection are dropped.
    void DeliverInput(const uint8_t* data, size_t length);
    // The interface left: every handle's pending and later reads fail.
    void Disconnect();
    bool Connected() const;

private:
    const ReportDescriptor descriptor_;
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::shared_ptr<InputQueue>>> queues_;
    bool connected_ = true;
};

}  // namespace hid
