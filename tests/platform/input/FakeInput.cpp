/*
 * Sends made-up key, pointer and button events over a display connection of its own, held from
 * construction to destruction.
 */
#include "tests/platform/input/FakeInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace xtest {

struct FakeInput::Connection {
    Display* display = nullptr;
};

FakeInput::FakeInput() : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(nullptr);
}

FakeInput::~FakeInput() {
    if (connection_->display) {
        XCloseDisplay(connection_->display);
    }
}

// Must be true before anything is sent: the constructor leaves display null when no server
// answers.
bool FakeInput::Connected() const {
    return connection_->display != nullptr;
}

void FakeInput::Key(unsigned xKeycode, bool press) {
    XTestFakeKeyEvent(connection_->display, xKeycode, press ? True : False, 0);
    // Xlib buffers requests, so without the flush the event could stay in this process.
    XFlush(connection_->display);
}

void FakeInput::MoveTo(int x, int y) {
    XTestFakeMotionEvent(connection_->display, 0, x, y, 0);
    XFlush(connection_->display);
}

void FakeInput::Button(unsigned button, bool press) {
    XTestFakeButtonEvent(connection_->display, button, press ? True : False, 0);
    XFlush(connection_->display);
}

void FakeInput::Sync() {
    XSync(connection_->display, False);
}

}  // namespace xtest
