#include "platform/dui/sdl/ResampledParts.h"

#include <utility>

namespace sdl {
namespace {

std::size_t PixelsOf(const ResampledParts::Key& key) {
    return static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
}

}  // namespace

const Surface* ResampledParts::Find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    recent_.splice(recent_.begin(), recent_, found->second);
    return &found->second->part;
}

const Surface& ResampledParts::Keep(const Key& key, Surface part) {
    if (const auto found = index_.find(key); found != index_.end()) {
        keptPixels_ -= PixelsOf(key);
        recent_.erase(found->second);
        index_.erase(found);
    }
    while (!recent_.empty() && keptPixels_ + PixelsOf(key) > kBudgetPixels) {
        keptPixels_ -= PixelsOf(recent_.back().key);
        index_.erase(recent_.back().key);
        recent_.pop_back();
    }
    recent_.push_front({key, std::move(part)});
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
