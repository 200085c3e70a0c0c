#include "platform/input/InputSource.h"

namespace input {

void Injector::SetAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
}

bool Injector::Running() const {
    std::lock_guard lock(mutex_);
    return sink_ != nullptr;
}

void Injector::Key(unsigned xKeycode, bool press, uint32_t time) {
    Deliver({press ? RawEvent::Kind::KeyDown : RawEvent::Kind::KeyUp, xKeycode, 0, 0, time});
}

void Injector::Button(unsigned xButton, bool press, int x, int y, uint32_t time) {
    Deliver({press ? RawEvent::Kind::ButtonDown : RawEvent::Kind::ButtonUp, xButton, x, y, time});
}

bool Injector::Start(EventSink& sink) {
    std::lock_guard lock(mutex_);
    if (!available_) {
        return false;
    }
    sink_ = &sink;
    return true;
}

void Injector::Stop() {
    std::lock_guard lock(mutex_);
    sink_ = nullptr;
}

void Injector::Deliver(const RawEvent& event) {
    std::lock_guard lock(mutex_);
    if (sink_) {
        sink_->OnRawEvent(event);
    }
}

}  // namespace input
