/*
 * Passes an interface's input reports and its disconnection on to the attached queues. mutex_
 * guards the queue list and connected_; queues are called after it is released, through shared
 * pointers that keep them alive if Detach runs meanwhile.
 */
#include "platform/hid/Endpoint.h"

#include <algorithm>

namespace hid {

void Endpoint::Attach(int collection, std::shared_ptr<InputQueue> queue) {
    bool gone = false;
    {
        std::lock_guard lock(mutex_);
        // Read under the same lock that adds the queue: either Disconnect finds it in the list, or
        // this call sees the loss and disconnects it itself.
        gone = !connected_;
        queues_.emplace_back(collection, queue);
    }
    if (gone) queue->Disconnect();
}

void Endpoint::Detach(const InputQueue* queue) {
    std::lock_guard lock(mutex_);
    std::erase_if(queues_, [&](const auto& entry) { return entry.second.get() == queue; });
}

void Endpoint::DeliverInput(const uint8_t* data, size_t length) {
    std::vector<uint8_t> report;
    if (descriptor_.numbered) {
        if (length == 0) return;
        report.assign(data, data + length);
    } else {
        // Puts id 0 in front, so that queues get one layout: bytes 5, 6 become 0, 5, 6.
        report.reserve(length + 1);
        report.push_back(0);
        report.insert(report.end(), data, data + length);
    }
    const int collection = descriptor_.CollectionOfInput(report[0]);
    if (collection < 0) return;
    std::vector<std::shared_ptr<InputQueue>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [owner, queue] : queues_)
            if (owner == collection) targets.push_back(queue);
    }
    for (const auto& queue : targets) queue->Push(report.data(), report.size());
}

void Endpoint::Disconnect() {
    std::vector<std::shared_ptr<InputQueue>> targets;
    {
        std::lock_guard lock(mutex_);
        connected_ = false;
        for (const auto& entry : queues_) targets.push_back(entry.second);
    }
    for (const auto& queue : targets) queue->Disconnect();
}

bool Endpoint::Connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

}  // namespace hid
