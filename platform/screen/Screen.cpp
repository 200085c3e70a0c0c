#include "platform/screen/Screen.h"

#include <atomic>

namespace screen {

namespace {

std::atomic<Source*> installed{nullptr};

// Hands the installed source to a caller that owns what OpenScreen returns.
class InstalledSource final : public Source {
public:
    explicit InstalledSource(Source& source) : source_(source) {}
    bool WorkArea(int& width, int& height) override { return source_.WorkArea(width, height); }
    bool ReadPixels(const std::vector<Point>& points, std::vector<uint32_t>& pixels) override {
        return source_.ReadPixels(points, pixels);
    }

private:
    Source& source_;
};

}  // namespace

std::unique_ptr<Source> OpenScreen() {
    if (Source* source = installed.load()) {
        return std::make_unique<InstalledSource>(*source);
    }
    return OpenX11Screen();
}

void InstallSource(Source* source) {
    installed.store(source);
}

}  // namespace screen
