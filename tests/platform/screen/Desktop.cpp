/*
 * Draws on the root window and sets its work area over an X connection of its own, so that tests
 * have known pixels to read. Drawing and publishing need an open connection, so check Connected()
 * first. Both end with XSync, which makes the change visible to other clients by the time the call
 * returns.
 */
#include "tests/platform/screen/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace xtest {

struct Desktop::Connection {
    Display* display = nullptr;
};

Desktop::Desktop() : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(nullptr);
}

Desktop::~Desktop() {
    if (connection_->display) {
        XCloseDisplay(connection_->display);
    }
}

bool Desktop::Connected() const {
    return connection_->display != nullptr;
}

void Desktop::Paint(uint32_t color) {
    Display* display = connection_->display;
    Fill(0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)), color);
}

void Desktop::Fill(int x, int y, int width, int height, uint32_t color) {
    Display* display = connection_->display;
    const Window root = DefaultRootWindow(display);
    const GC gc = XCreateGC(display, root, 0, nullptr);
    XSetForeground(display, gc, color);
    // Without this mode, child windows would clip the drawing on the root.
    XSetSubwindowMode(display, gc, IncludeInferiors);
    XFillRectangle(display, root, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display, gc);
    XSync(display, False);
}

void Desktop::PublishWorkArea(int x, int y, int width, int height) {
    Display* display = connection_->display;
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    const long area[4] = {x, y, width, height};
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    XSync(display, False);
}

}  // namespace xtest
