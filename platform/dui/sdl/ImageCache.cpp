#include "platform/dui/sdl/ImageCache.h"

#include <SDL_image.h>

namespace sdl {
namespace {

void ApplyMask(Surface& image, uint32_t mask) {
    uint32_t rgb = mask & 0xFFFFFF;
    for (int y = 0; y < image.Height(); ++y) {
        uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            if ((row[x] & 0xFFFFFF) == rgb) row[x] = 0;
        }
    }
}

}  // namespace

bool CanLoadImage(const std::string& path) {
    if (path.empty()) return false;
    return !Surface::Adopt(IMG_Load(path.c_str())).IsNull();
}

void ImageCache::SetFolder(std::string folder) {
    if (folder == folder_) return;
    folder_ = std::move(folder);
    images_.clear();
}

std::string ImageCache::PathOf(const std::string& name) const {
    if (name.empty() || name.front() == '/' || folder_.empty()) return name;
    return folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

const Surface* ImageCache::Get(const std::string& name, uint32_t mask) {
    if (name.empty()) return nullptr;
    auto key = std::make_pair(name, mask);
    auto found = images_.find(key);
    if (found == images_.end()) {
        Surface image = Surface::Adopt(IMG_Load(PathOf(name).c_str()));
        if (!image.IsNull() && mask != 0) ApplyMask(image, mask);
        found = images_.emplace(std::move(key), std::move(image)).first;
    }
    return found->second.IsNull() ? nullptr : &found->second;
}

}  // namespace sdl
