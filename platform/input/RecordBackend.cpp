// X11 RECORD backend: a context over the device events of all clients, read asynchronously on a
// thread of its own from a second connection; an eventfd ends the thread's poll.
#include "platform/input/InputSource.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

namespace input {

namespace {

class X11RecordBackend final : public Backend {
public:
    bool Start(EventSink& sink) override {
        if (running_) {
            return false;
        }
        sink_ = &sink;
        control_ = XOpenDisplay(nullptr);
        data_ = XOpenDisplay(nullptr);
        int major = 0;
        int minor = 0;
        if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor)) {
            Close();
            return false;
        }
        XRecordRange* range = XRecordAllocRange();
        if (!range) {
            Close();
            return false;
        }
        range->device_events.first = KeyPress;
        range->device_events.last = ButtonRelease;
        XRecordClientSpec clients = XRecordAllClients;
        context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
        XFree(range);
        XSync(control_, False);
        wake_ = eventfd(0, EFD_CLOEXEC);
        if (!context_ || wake_ < 0 || !XRecordEnableContextAsync(data_, context_, &X11RecordBackend::Intercept,
                                                                 reinterpret_cast<XPointer>(this))) {
            Close();
            return false;
        }
        running_ = true;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    void Stop() override {
        if (!running_) {
            return;
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
        thread_.join();
        running_ = false;
        Close();
    }

private:
    void Run() {
        pollfd fds[2] = {{ConnectionNumber(data_), POLLIN, 0}, {wake_, POLLIN, 0}};
        for (;;) {
            XRecordProcessReplies(data_);
            if (poll(fds, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            if (fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP))) {
                return;
            }
        }
    }

    static void Intercept(XPointer self, XRecordInterceptData* data) {
        if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
            const auto* event = reinterpret_cast<const xEvent*>(data->data);
            RawEvent raw;
            raw.detail = event->u.u.detail;
            raw.rootX = event->u.keyButtonPointer.rootX;
            raw.rootY = event->u.keyButtonPointer.rootY;
            raw.time = static_cast<uint32_t>(event->u.keyButtonPointer.time);
            bool known = true;
            switch (event->u.u.type & 0x7F) {
            case KeyPress: raw.kind = RawEvent::Kind::KeyDown; break;
            case KeyRelease: raw.kind = RawEvent::Kind::KeyUp; break;
            case ButtonPress: raw.kind = RawEvent::Kind::ButtonDown; break;
            case ButtonRelease: raw.kind = RawEvent::Kind::ButtonUp; break;
            default: known = false; break;
            }
            if (known) {
                reinterpret_cast<X11RecordBackend*>(self)->sink_->OnRawEvent(raw);
            }
        }
        XRecordFreeData(data);
    }

    void Close() {
        if (context_) {
            XRecordDisableContext(control_, context_);
            XRecordFreeContext(control_, context_);
            XSync(control_, False);
            context_ = 0;
        }
        if (data_) {
            XCloseDisplay(data_);
            data_ = nullptr;
        }
        if (control_) {
            XCloseDisplay(control_);
            control_ = nullptr;
        }
        if (wake_ >= 0) {
            close(wake_);
            wake_ = -1;
        }
    }

    EventSink* sink_ = nullptr;
    Display* control_ = nullptr;
    Display* data_ = nullptr;
    XRecordContext context_ = 0;
    int wake_ = -1;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace

Backend& RecordBackend() {
    static X11RecordBackend backend;
    return backend;
}

}  // namespace input
