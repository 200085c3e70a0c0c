// X11 RECORD backend: a context over the device events of all clients, read on a thread of its
// own from a second connection, where XRecordEnableContext blocks until the context is disabled
// from the first.
#include "platform/input/InputSource.h"
#include "platform/win/DisplayLoss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <thread>

namespace input {

namespace {

// How long the server may take to confirm that recording runs.
constexpr auto kStartTimeout = std::chrono::seconds(5);

class X11RecordBackend final : public Backend {
public:
    X11RecordBackend() = default;
    ~X11RecordBackend() override { Stop(); }
    X11RecordBackend(const X11RecordBackend&) = delete;
    X11RecordBackend& operator=(const X11RecordBackend&) = delete;

    bool Start(EventSink& sink) override {
        if (thread_.joinable()) {
            return false;
        }
        sink_ = &sink;
        control_ = XOpenDisplay(nullptr);
        data_ = XOpenDisplay(nullptr);
        win::OutliveDisplayLoss(control_);
        win::OutliveDisplayLoss(data_);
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
        if (!context_) {
            Close();
            return false;
        }
        state_ = State::Starting;
        thread_ = std::thread([this] {
            const Status enabled = XRecordEnableContext(data_, context_, &X11RecordBackend::Intercept,
                                                        reinterpret_cast<XPointer>(this));
            std::lock_guard lock(mutex_);
            state_ = enabled ? State::Ended : State::Failed;
            changed_.notify_all();
        });
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kStartTimeout, [this] { return state_ != State::Starting; });
        if (state_ == State::Recording) {
            return true;
        }
        lock.unlock();
        Stop();
        return false;
    }

    void Stop() override {
        if (!thread_.joinable()) {
            return;
        }
        XRecordDisableContext(control_, context_);
        XFlush(control_);
        thread_.join();
        Close();
    }

private:
    enum class State { Starting, Recording, Failed, Ended };

    static void Intercept(XPointer self, XRecordInterceptData* data) {
        auto* backend = reinterpret_cast<X11RecordBackend*>(self);
        if (data->category == XRecordStartOfData) {
            std::lock_guard lock(backend->mutex_);
            backend->state_ = State::Recording;
            backend->changed_.notify_all();
        } else if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
            backend->Deliver(*reinterpret_cast<const xEvent*>(data->data));
        }
        XRecordFreeData(data);
    }

    void Deliver(const xEvent& event) {
        RawEvent raw;
        switch (event.u.u.type & 0x7F) {
        case KeyPress: raw.kind = RawEvent::Kind::KeyDown; break;
        case KeyRelease: raw.kind = RawEvent::Kind::KeyUp; break;
        case ButtonPress: raw.kind = RawEvent::Kind::ButtonDown; break;
        case ButtonRelease: raw.kind = RawEvent::Kind::ButtonUp; break;
        default: return;
        }
        raw.detail = event.u.u.detail;
        raw.rootX = event.u.keyButtonPointer.rootX;
        raw.rootY = event.u.keyButtonPointer.rootY;
        raw.time = static_cast<uint32_t>(event.u.keyButtonPointer.time);
        sink_->OnRawEvent(raw);
    }

    void Close() {
        if (context_) {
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
    }

    EventSink* sink_ = nullptr;
    Display* control_ = nullptr;
    Display* data_ = nullptr;
    XRecordContext context_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Ended;
};

}  // namespace

Backend& RecordBackend() {
    static X11RecordBackend backend;
    return backend;
}

}  // namespace input
