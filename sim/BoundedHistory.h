#pragma once
// What a firmware model keeps of what it was sent: the latest entries in arrival order, so a
// model that runs for hours (the demo) stays at a fixed size. When the history is full its older
// half goes at once; the half is a multiple of the headset's twelve reports per frame, so the
// history still starts on a frame. The entries live in one ring that, once grown, is written in
// place: a model taking a thousand reports a second allocates no history for them.
#include <cstddef>
#include <utility>
#include <vector>

namespace sim {

template <class Entry>
class BoundedHistory {
public:
    static constexpr std::size_t kDropped = 12 * 512;
    static constexpr std::size_t kCapacity = 2 * kDropped;

    void Add(Entry entry) {
        if (size_ == kCapacity) {
            first_ = (first_ + kDropped) % kCapacity;
            size_ -= kDropped;
        }
        if (ring_.size() < kCapacity)
            ring_.push_back(std::move(entry));
        else
            ring_[(first_ + size_) % kCapacity] = std::move(entry);
        ++size_;
    }
    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        entries.reserve(size_);
        for (std::size_t i = 0; i < size_; ++i)
            entries.push_back(ring_[(first_ + i) % ring_.size()]);
        return entries;
    }
    void Clear() {
        first_ = 0;
        size_ = 0;
        ring_.clear();
    }

private:
    std::vector<Entry> ring_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

}  // namespace sim
