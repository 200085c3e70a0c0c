/*
 * A list holds the parts in order of use and a map finds them by key through iterators into that
 * list. The pixel total is summed from the keys' sizes, so list, map and total must change
 * together.
 */
#include "platform/dui/sdl/ResampledParts.h"

#include <utility>

namespace sdl {
namespace {

std::size_t PixelsOf(const ResampledParts::Key& key) {
    return static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
}

std::optional<uint32_t> ColourOf(const Surface& pixels) {
    if (pixels.IsNull() || pixels.Width() == 0 || pixels.Height() == 0)
        return std::nullopt;
    const uint32_t first = pixels.Row(0)[0];
    for (int y = 0; y < pixels.Height(); ++y) {
        const uint32_t* row = pixels.Row(y);
        for (int x = 0; x < pixels.Width(); ++x)
            if (row[x] != first)
                return std::nullopt;
    }
    return first;
}

}  // namespace

const ResampledParts::Part* ResampledParts::Find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    // Splicing relinks the node without copying it, so the map's iterator and pointers to the part
    // stay valid.
    recent_.splice(recent_.begin(), recent_, found->second);
    return &found->second->part;
}

const ResampledParts::Part& ResampledParts::Keep(const Key& key, Surface pixels) {
    if (const auto found = index_.find(key); found != index_.end()) {
        keptPixels_ -= PixelsOf(key);
        recent_.erase(found->second);
        index_.erase(found);
    }
    // With 4,000,000 pixels kept, a 500 by 500 part would make 4,250,000, over the 4,194,304
    // allowed, so the last entry goes. A part larger than the budget empties the list and is still
    // kept.
    while (!recent_.empty() && keptPixels_ + PixelsOf(key) > kBudgetPixels) {
        keptPixels_ -= PixelsOf(recent_.back().key);
        index_.erase(recent_.back().key);
        recent_.pop_back();
    }
    // The colour and row facts are read before the surface is moved into the entry.
    std::optional<uint32_t> colour = ColourOf(pixels);
    std::vector<RowFacts> rows(static_cast<std::size_t>(pixels.Height()));
    for (int y = 0; y < pixels.Height(); ++y) rows[y] = FactsOf(pixels.Row(y), pixels.Width());
    recent_.push_front({key, Part{std::move(pixels), colour, std::move(rows)}});
    index_[key] = recent_.begin();
    keptPixels_ += PixelsOf(key);
    return recent_.front().part;
}

void ResampledParts::Clear() {
    index_.clear();
    recent_.clear();
    keptPixels_ = 0;
}

}  // namespace sdl
