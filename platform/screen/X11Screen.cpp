// X11 backend: the root window of the display; the work area from _NET_WORKAREA where the window
// manager publishes it, else the screen size. Only the sampled pixels are fetched.
#include "platform/screen/Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace screen {

namespace {

// The 8-bit channel that mask selects from a pixel value.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long maximum = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
}

class X11Screen final : public Source {
public:
    explicit X11Screen(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        const Visual* visual = DefaultVisual(display, DefaultScreen(display));
        redMask_ = visual->red_mask;
        greenMask_ = visual->green_mask;
        blueMask_ = visual->blue_mask;
    }
    ~X11Screen() override { XCloseDisplay(display_); }
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    bool WorkArea(int& width, int& height) override {
        if (PublishedWorkArea(width, height)) {
            return true;
        }
        width = DisplayWidth(display_, DefaultScreen(display_));
        height = DisplayHeight(display_, DefaultScreen(display_));
        return true;
    }

    bool ReadPixels(const std::vector<Point>& points, std::vector<uint32_t>& pixels) override {
        const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
        const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
        pixels.clear();
        pixels.reserve(points.size());
        for (const Point& point : points) {
            // Reading outside the root window is a protocol error that would end the program.
            if (point.x < 0 || point.y < 0 || point.x >= screenWidth || point.y >= screenHeight) {
                return false;
            }
            XImage* image = XGetImage(display_, root_, point.x, point.y, 1, 1, AllPlanes, ZPixmap);
            if (!image) {
                return false;
            }
            const unsigned long value = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            pixels.push_back(Channel(value, redMask_) << 16 | Channel(value, greenMask_) << 8 | Channel(value, blueMask_));
        }
        return true;
    }

private:
    bool PublishedWorkArea(int& width, int& height) {
        const Atom workArea = XInternAtom(display_, "_NET_WORKAREA", True);
        if (workArea == None) {
            return false;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display_, root_, workArea, 0, 4, False, XA_CARDINAL, &type, &format,
                                              &count, &remaining, &data);
        bool found = false;
        if (status == Success && data && format == 32 && count >= 4) {
            // Format-32 properties come as longs whatever the width of long.
            const auto* values = reinterpret_cast<const long*>(data);
            width = static_cast<int>(values[2]);
            height = static_cast<int>(values[3]);
            found = width > 0 && height > 0;
        }
        if (data) {
            XFree(data);
        }
        return found;
    }

    Display* display_;
    Window root_;
    unsigned long redMask_ = 0;
    unsigned long greenMask_ = 0;
    unsigned long blueMask_ = 0;
};

}  // namespace

std::unique_ptr<Source> OpenX11Screen() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    return std::make_unique<X11Screen>(display);
}

}  // namespace screen
