#pragma once
// The root window of the X server of DISPLAY, painted and described as a desktop would be.
// Kept apart from the tests: X's headers do not mix with the test framework's names.
#include <cstdint>
#include <memory>

namespace xtest {

class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool Connected() const;
    // Fills the whole screen with one 0xRRGGBB colour.
    void Paint(uint32_t color);
    // Fills a rectangle with a colour.
    void Fill(int x, int y, int width, int height, uint32_t color);
    // Sets _NET_WORKAREA as a window manager does.
    void PublishWorkArea(int x, int y, int width, int height);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace xtest
