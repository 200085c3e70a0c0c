#pragma once
// Screen pixels for the colour sampler: the work area of the primary monitor and the colour of
// chosen screen points. One source is opened per sampling thread and used only there.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace screen {

struct Point {
    int x = 0;
    int y = 0;
};

class Source {
public:
    virtual ~Source() = default;
    // Width and height of the primary monitor's work area; false when they cannot be read.
    virtual bool WorkArea(int& width, int& height) = 0;
    // The colour of each point (screen coordinates, origin at the primary screen's top-left
    // corner) as 0x00RRGGBB; false when the screen cannot be read.
    virtual bool ReadPixels(const std::vector<Point>& points, std::vector<uint32_t>& pixels) = 0;
};

// The installed source if there is one, else the X11 screen; null when neither can be opened.
std::unique_ptr<Source> OpenScreen();
// Serves every OpenScreen from now on (tests); nullptr returns to the X11 screen.
void InstallSource(Source* source);

// The root window of the X display named by DISPLAY; null without one.
std::unique_ptr<Source> OpenX11Screen();

// An image given by the test; the work area is the whole image unless set otherwise.
class SyntheticScreen final : public Source {
public:
    // pixels: width x height values, rows top to bottom.
    void SetImage(int width, int height, std::vector<uint32_t> pixels);
    void SetWorkArea(int width, int height);
    void FailReads(bool fail);
    int Reads() const;

    bool WorkArea(int& width, int& height) override;
    bool ReadPixels(const std::vector<Point>& points, std::vector<uint32_t>& pixels) override;

private:
    mutable std::mutex mutex_;
    int width_ = 0;
    int height_ = 0;
    int workWidth_ = 0;
    int workHeight_ = 0;
    std::vector<uint32_t> pixels_;
    bool failReads_ = false;
    int reads_ = 0;
};

}  // namespace screen
