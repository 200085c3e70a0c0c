// The hooks: events from the backend's thread are translated, queued per hook and handed to the
// installing thread through a message-only window of its own, so each hook procedure runs on the
// thread that installed it, in event order, with a copy of the event.
#include "platform/input/Input.h"
#include "platform/input/KeyTable.h"
#include "platform/win/Messages.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Tick.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace {

thread_local const MOUSEHOOKSTRUCTEX* deliveringMouseEvent = nullptr;

// Private to the delivery windows: "events are waiting".
constexpr UINT kDeliverMessage = WM_APP + 1;

struct KeyboardEvent {
    WPARAM message;
    KBDLLHOOKSTRUCT record;
};

struct MouseEvent {
    WPARAM message;
    MOUSEHOOKSTRUCTEX record;
};

struct HookRecord {
    bool keyboard = true;
    HOOKPROC proc = nullptr;    // keyboard hooks
    HWND target = nullptr;      // mouse hook: the window told of each event
    UINT message = 0;           // mouse hook: the message it is told with; 0 sends nothing
    HWND window = nullptr;      // delivery window, owned by the installing thread
    std::deque<std::variant<KeyboardEvent, MouseEvent>> queue;   // guarded by Hooks::mutex_
    std::atomic<bool> installed{true};
};

UINT MouseHookMessage(int mode) {
    switch (mode) {
    case 4: return RegisterWindowMessage(L"WM_HOOK_KEY_MSMACRO_MSG");
    case 8: return RegisterWindowMessage(L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG");
    case 16: return RegisterWindowMessage(L"WM_HOOK_KEY_MSMACROLATER_MSG");
    case 32: return RegisterWindowMessage(L"WM_HOOK_KEY_MSMACROSINGLE_MSG");
    default: return 0;
    }
}

class Hooks final : public input::EventSink {
public:
    static Hooks& Instance() {
        static Hooks hooks;
        return hooks;
    }

    std::shared_ptr<HookRecord> Add(std::shared_ptr<HookRecord> record) {
        std::lock_guard lifecycle(lifecycle_);
        if (records_.empty()) {
            ResetSourceState();
            backend_ = &input::CurrentBackend();
            if (!backend_->Start(*this)) {
                backend_ = nullptr;
                return nullptr;
            }
        }
        std::weak_ptr<HookRecord> weak = record;
        record->window = CreateMessageWindow([this, weak](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kDeliverMessage) {
                if (auto hook = weak.lock()) {
                    Deliver(*hook);
                }
            }
            return 0;
        });
        std::lock_guard lock(mutex_);
        records_.push_back(record);
        return record;
    }

    bool Remove(const HookRecord* hook) {
        std::lock_guard lifecycle(lifecycle_);
        std::shared_ptr<HookRecord> record;
        {
            std::lock_guard lock(mutex_);
            const auto found = std::find_if(records_.begin(), records_.end(), [hook](const auto& r) { return r.get() == hook; });
            if (found == records_.end()) {
                return false;
            }
            record = *found;
            record->installed = false;
            records_.erase(found);
        }
        if (records_.empty() && backend_) {
            backend_->Stop();
            backend_ = nullptr;
        }
        DestroyWindow(record->window);
        return true;
    }

    std::shared_ptr<HookRecord> Mouse() {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(records_.begin(), records_.end(), [](const auto& r) { return !r->keyboard; });
        return found == records_.end() ? nullptr : *found;
    }

    void OnRawEvent(const input::RawEvent& event) override {
        std::lock_guard lock(mutex_);
        using Kind = input::RawEvent::Kind;
        const DWORD time = TickTime(event.time);
        if (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp) {
            KeyboardEvent translated = TranslateKey(event);
            translated.record.time = time;
            Queue(true, translated);
        } else if (auto translated = TranslateButton(event)) {
            translated->record.time = time;
            Queue(false, *translated);
        }
    }

private:
    template <typename Event>
    void Queue(bool keyboard, const Event& event) {
        for (const auto& record : records_) {
            if (record->keyboard == keyboard) {
                record->queue.emplace_back(event);
                PostMessage(record->window, kDeliverMessage, 0, 0);
            }
        }
    }

    // With mutex_ held: the key and the message the platform would give it.
    KeyboardEvent TranslateKey(const input::RawEvent& event) {
        const bool press = event.kind == input::RawEvent::Kind::KeyDown;
        const input::KeyCode key = input::TranslateKeycode(event.detail);
        const bool isAlt = key.virtualKey == 0xA4 || key.virtualKey == 0xA5;
        const bool isCtrl = key.virtualKey == 0xA2 || key.virtualKey == 0xA3;
        const int side = key.extended ? 1 : 0;
        if (isAlt) altDown_[side] = press;
        if (isCtrl) ctrlDown_[side] = press;
        // As on the platform: with Alt held (and no Ctrl) keys make the system key messages.
        const bool altHeld = altDown_[0] || altDown_[1];
        const bool system = altHeld && !(ctrlDown_[0] || ctrlDown_[1]);
        KeyboardEvent translated{};
        translated.message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        translated.record.vkCode = key.virtualKey;
        translated.record.scanCode = key.scanCode;
        translated.record.flags = (key.extended ? LLKHF_EXTENDED : 0) | (altHeld ? LLKHF_ALTDOWN : 0) | (press ? 0 : LLKHF_UP);
        return translated;
    }

    static std::optional<MouseEvent> TranslateButton(const input::RawEvent& event) {
        const bool press = event.kind == input::RawEvent::Kind::ButtonDown;
        MouseEvent translated{};
        switch (event.detail) {
        case 1: translated.message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case 2: translated.message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case 3: translated.message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case 8:
        case 9:
            translated.message = press ? WM_XBUTTONDOWN : WM_XBUTTONUP;
            translated.record.mouseData = static_cast<DWORD>(event.detail == 8 ? XBUTTON1 : XBUTTON2) << 16;
            break;
        default: return std::nullopt;
        }
        translated.record.pt = POINT{event.rootX, event.rootY};
        return translated;
    }

    void ResetSourceState() {
        std::lock_guard lock(mutex_);
        altDown_[0] = altDown_[1] = ctrlDown_[0] = ctrlDown_[1] = false;
        timeAnchored_ = false;
    }

    // With mutex_ held: a source time stamp on the tick count's scale. The first event after the
    // source starts ties the two clocks (it is read within moments of happening, on the source's
    // thread); every later one keeps its exact distance from it, modulo 2^32 as both clocks wrap.
    DWORD TickTime(uint32_t sourceTime) {
        if (!timeAnchored_) {
            timeOffset_ = GetTickCount() - sourceTime;
            timeAnchored_ = true;
        }
        return static_cast<DWORD>(sourceTime + timeOffset_);
    }

    // On the installing thread: hands every waiting event to the hook, as long as it stays in.
    void Deliver(HookRecord& hook) {
        for (;;) {
            std::variant<KeyboardEvent, MouseEvent> event;
            {
                std::lock_guard lock(mutex_);
                if (hook.queue.empty() || !hook.installed) {
                    return;
                }
                event = hook.queue.front();
                hook.queue.pop_front();
            }
            if (auto* key = std::get_if<KeyboardEvent>(&event)) {
                hook.proc(HC_ACTION, key->message, reinterpret_cast<LPARAM>(&key->record));
            } else if (hook.message != 0) {
                auto& mouse = std::get<MouseEvent>(event);
                const MOUSEHOOKSTRUCTEX* outer = deliveringMouseEvent;
                deliveringMouseEvent = &mouse.record;
                SendMessage(hook.target, hook.message, mouse.message, reinterpret_cast<LPARAM>(&mouse.record));
                deliveringMouseEvent = outer;
            }
        }
    }

    std::mutex lifecycle_;   // serialises installs and removals with the backend's start and stop
    std::mutex mutex_;       // the records, their queues and the modifier state
    std::vector<std::shared_ptr<HookRecord>> records_;
    input::Backend* backend_ = nullptr;
    bool altDown_[2] = {false, false};
    bool ctrlDown_[2] = {false, false};
    bool timeAnchored_ = false;
    uint32_t timeOffset_ = 0;
};

std::atomic<input::Backend*> installedBackend{nullptr};


}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
    if (idHook != WH_KEYBOARD_LL || !proc) {
        return nullptr;
    }
    auto record = std::make_shared<HookRecord>();
    record->proc = proc;
    return reinterpret_cast<HHOOK>(Hooks::Instance().Add(std::move(record)).get());
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    return hook && Hooks::Instance().Remove(reinterpret_cast<const HookRecord*>(hook)) ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) {
    return 0;
}

int InstallHook(HWND window, int mode) {
    if (auto previous = Hooks::Instance().Mouse()) {
        Hooks::Instance().Remove(previous.get());
    }
    auto record = std::make_shared<HookRecord>();
    record->keyboard = false;
    record->target = window;
    record->message = MouseHookMessage(mode);
    return Hooks::Instance().Add(std::move(record)) ? 1 : 0;
}

const MOUSEHOOKSTRUCTEX* DeliveringMouseHookEvent() {
    return deliveringMouseEvent;
}

int UnInstallHook(HWND window) {
    const auto mouse = Hooks::Instance().Mouse();
    return mouse && mouse->target == window && Hooks::Instance().Remove(mouse.get()) ? 1 : 0;
}

namespace input {

Backend& CurrentBackend() {
    Backend* backend = installedBackend.load();
    return backend ? *backend : RecordBackend();
}

void InstallBackend(Backend* backend) {
    installedBackend.store(backend);
}

}  // namespace input
