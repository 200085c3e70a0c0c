#include "platform/screen/Screen.h"

#include <algorithm>

namespace screen {

void SyntheticScreen::SetImage(int width, int height, std::vector<uint32_t> pixels) {
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
    workWidth_ = width;
    workHeight_ = height;
    pixels_ = std::move(pixels);
    pixels_.resize(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
}

void SyntheticScreen::SetWorkArea(int width, int height) {
    std::lock_guard lock(mutex_);
    workWidth_ = width;
    workHeight_ = height;
}

void SyntheticScreen::FailReads(bool fail) {
    std::lock_guard lock(mutex_);
    failReads_ = fail;
}

int SyntheticScreen::Reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

bool SyntheticScreen::WorkArea(int& width, int& height) {
    std::lock_guard lock(mutex_);
    width = workWidth_;
    height = workHeight_;
    return true;
}

bool SyntheticScreen::ReadPixels(const std::vector<Point>& points, std::vector<uint32_t>& pixels) {
    std::lock_guard lock(mutex_);
    ++reads_;
    if (failReads_) {
        return false;
    }
    pixels.clear();
    pixels.reserve(points.size());
    for (const Point& point : points) {
        if (point.x < 0 || point.y < 0 || point.x >= width_ || point.y >= height_) {
            return false;
        }
        pixels.push_back(pixels_[static_cast<size_t>(point.y) * width_ + point.x] & 0xFFFFFF);
    }
    return true;
}

}  // namespace screen
