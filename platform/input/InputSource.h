#pragma once
// The sources of global input events behind the hooks: X11 RECORD, and an injector for tests.
// Free of the platform's types, so that a backend can include its system's headers beside it.
#include <cstdint>
#include <mutex>

namespace input {

// One global input event as the event source sees it.
struct RawEvent {
    enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp };
    Kind kind = Kind::KeyDown;
    unsigned detail = 0;   // X key code, or X button number (1 left, 2 middle, 3 right, 8 back, 9 forward)
    int rootX = 0;         // pointer position, screen coordinates
    int rootY = 0;
    uint32_t time = 0;     // milliseconds
};

class EventSink {
public:
    virtual ~EventSink() = default;
    // Called on the source's own thread, in event order.
    virtual void OnRawEvent(const RawEvent& event) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Starts delivering to sink; false when the source is not available.
    virtual bool Start(EventSink& sink) = 0;
    // Stops; no delivery follows its return.
    virtual void Stop() = 0;
};

// The installed backend, else X11 RECORD.
Backend& CurrentBackend();
// Installs a backend for the whole process; nullptr returns to X11 RECORD. Not while hooks are in.
void InstallBackend(Backend* backend);

// X11 RECORD on the display named by DISPLAY.
Backend& RecordBackend();

// A source for tests: events are delivered from the caller's thread.
class Injector final : public Backend {
public:
    void SetAvailable(bool available);
    bool Running() const;
    void Key(unsigned xKeycode, bool press, uint32_t time = 0);
    void Button(unsigned xButton, bool press, int x, int y, uint32_t time = 0);

    bool Start(EventSink& sink) override;
    void Stop() override;

private:
    void Deliver(const RawEvent& event);

    mutable std::mutex mutex_;
    EventSink* sink_ = nullptr;
    bool available_ = true;
};

}  // namespace input
