#pragma once
// What the capture tests share: a fake clock that runs ahead by itself, a window that keeps what
// the producers send it, and a bounded message pump.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "capture/CaptureTarget.h"
#include "capture/ScreenColorStats.h"
#include "capture/SpectrumFrame.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/Tick.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace capturetest {

struct AutoClock {
    AutoClock() {
        clock.SetAutoAdvance(true);
        win::InstallClock(&clock);
    }
    ~AutoClock() { win::InstallClock(nullptr); }
    AutoClock(const AutoClock&) = delete;
    AutoClock& operator=(const AutoClock&) = delete;

    win::FakeClock clock;
};

inline std::chrono::milliseconds NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(win::Now());
}

// Handles this thread's messages until done() holds or the clock has moved on by limit. Sent
// messages are handled the moment they arrive; done() is looked at every 10 ms of clock time.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = NowMs() + limit;
    const HWND ticker = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    SetTimer(ticker, 1, USER_TIMER_MINIMUM, nullptr);
    bool reached = done();
    while (!reached && NowMs() <= end) {
        MSG msg;
        if (GetMessage(&msg, nullptr, 0, 0) <= 0) {
            break;
        }
        DispatchMessage(&msg);
        reached = done();
    }
    DestroyWindow(ticker);
    return reached;
}

// Lets the clock run on by span while this thread handles its messages.
inline void PumpFor(std::chrono::milliseconds span) {
    const auto end = NowMs() + span;
    PumpUntil([end] { return NowMs() >= end; }, span);
}

// A window that keeps a copy of every WM_COPYDATA it is sent, and of every other message.
class RecordingWindow {
public:
    struct Block {
        ULONG_PTR kind;
        DWORD bytes;
        bool hasData;
        WPARAM wParam;
        std::vector<uint8_t> data;
    };
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    RecordingWindow() {
        window_ = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_COPYDATA) {
                const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                const auto* bytes = static_cast<const uint8_t*>(block->lpData);
                blocks.push_back({block->dwData, block->cbData, bytes != nullptr, wParam,
                                  bytes ? std::vector<uint8_t>(bytes, bytes + block->cbData) : std::vector<uint8_t>()});
                if (onBlock) {
                    onBlock(blocks.back());
                }
            } else if (message != WM_CREATE && message != WM_DESTROY) {
                messages.push_back({message, wParam, lParam});
                if (onMessage) {
                    onMessage(messages.back());
                }
            }
            return 0;
        });
    }
    ~RecordingWindow() { DestroyWindow(window_); }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND Handle() const { return window_; }

    std::vector<Block> Blocks(ULONG_PTR kind) const {
        std::vector<Block> found;
        for (const Block& block : blocks) {
            if (block.kind == kind) {
                found.push_back(block);
            }
        }
        return found;
    }

    std::vector<Block> blocks;
    std::vector<Message> messages;
    std::function<void(const Block&)> onBlock;
    std::function<void(const Message&)> onMessage;

private:
    HWND window_ = nullptr;
};

// The window as the capture target for the lifetime of the object.
struct ScopedCaptureTarget {
    explicit ScopedCaptureTarget(HWND window) { SetCaptureTarget(window); }
    ~ScopedCaptureTarget() { SetCaptureTarget(nullptr); }
    ScopedCaptureTarget(const ScopedCaptureTarget&) = delete;
    ScopedCaptureTarget& operator=(const ScopedCaptureTarget&) = delete;
};

template <typename T>
T BlockAs(const RecordingWindow::Block& block) {
    T value{};
    std::memcpy(&value, block.data.data(), std::min(sizeof value, block.data.size()));
    return value;
}

}  // namespace capturetest
