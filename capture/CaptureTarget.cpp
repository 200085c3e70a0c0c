/*
 * Keeps the target window in an atomic, and sends it results as synchronous WM_COPYDATA messages.
 */
#include "capture/CaptureTarget.h"

#include <atomic>

#include "platform/win/Messages.h"
#include "platform/win/Sync.h"
#include "platform/win/Window.h"

namespace {

std::atomic<HWND> target{nullptr};

}  // namespace

HWND GetCaptureTarget() {
    return target.load();
}

void SetCaptureTarget(HWND window) {
    target.store(window);
}

bool SendToCaptureTarget(ULONG_PTR kind, DWORD bytes, const void* data, HANDLE stopEvent) {
    // Read once, so that the check and the send use the same window even if another thread changes
    // the target.
    const HWND window = GetCaptureTarget();
    if (!window) {
        return false;
    }
    COPYDATASTRUCT block;
    block.dwData = kind;
    block.cbData = bytes;
    block.lpData = const_cast<void*>(data);
    const auto wParam = reinterpret_cast<WPARAM>(window);
    const auto lParam = reinterpret_cast<LPARAM>(&block);
    if (stopEvent) {
        SendMessageUntil(window, WM_COPYDATA, wParam, lParam, stopEvent);
        // A stop event that is set by now counts as a send cut short.
        return WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0;
    }
    SendMessage(window, WM_COPYDATA, wParam, lParam);
    return true;
}
