#pragma once
// What a firmware model keeps of what it was sent: the latest entries in arrival order, so a
// model that runs for hours (the demo) stays at a fixed size. When the history is full its older
// half goes at once; the half is a multiple of the headset's twelve reports per frame, so the
// history still starts on a frame.
#include <cstddef>
#include <deque>
#include <vector>

namespace sim {

template <class Entry>
class BoundedHistory {
public:
    static constexpr std::size_t kDropped = 12 * 512;
    static constexpr std::size_t kCapacity = 2 * kDropped;

    void Add(Entry entry) {
        if (entries_.size() == kCapacity)
            entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kDropped));
        entries_.push_back(std::move(entry));
    }
    std::vector<Entry> Entries() const { return {entries_.begin(), entries_.end()}; }
    void Clear() { entries_.clear(); }

private:
    std::deque<Entry> entries_;
};

}  // namespace sim
