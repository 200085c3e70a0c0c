/*
 * Installs and removes the hooks of a key capture, and lets a receiver check that a hook message
 * comes from the running capture. StartHook records the target and mode; KeyboardHookProc then
 * sends an event synchronously to the target, noting in deliveringEvent and deliveringMessage what
 * is on its way. While that send lasts, the receiver calls TakeKeyEvent and gets a copy if its
 * message matches the note. The state is shared by all CDeviceHook objects, so destroying any of
 * them stops the running capture.
 */
#include "capture/DeviceHook.h"

#include "devicelink/WindowMessages.h"
#include "platform/win/DebugLog.h"
#include "platform/input/Input.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Window.h"

namespace {

// Process-wide hook state, touched only on the thread that runs the captures.
HHOOK keyboardHook = nullptr;
bool dllHookStarted = false;
// Kept after the start because KeyboardHookProc sends to it and StopHook hands it to
// UnInstallHook.
HWND hookTarget = nullptr;
uint32_t hookMode = 0;
// The event the keyboard hook is sending right now, and as which message.
const KBDLLHOOKSTRUCT* deliveringEvent = nullptr;
UINT deliveringMessage = 0;

}  // namespace

// Registering a name again yields the same message number, so sender and receiver can each call
// this and agree. The whole value is compared: a combination such as 4 | 8 matches no case and
// gives 0.
UINT HookMessageForMode(uint32_t mode) {
    const wchar_t* name = nullptr;
    switch (mode) {
    case kHookModeSingleKey: name = msgname::WM_HOOK_KEY_SINGLEKEY_MSG; break;
    case kHookModeHitKey: name = msgname::WM_HOOK_KEY_HITKEY_MSG; break;
    case kHookModeMacroAppend: name = msgname::WM_HOOK_KEY_KBMACRO_MSG; break;
    case kHookModeMacroInsertBefore: name = msgname::WM_HOOK_KEY_KBMACROPREVIOUS_MSG; break;
    case kHookModeMacroInsertAfter: name = msgname::WM_HOOK_KEY_KBMACROLATER_MSG; break;
    case kHookModeMacroReplace: name = msgname::WM_HOOK_KEY_KBMACROSINGLE_MSG; break;
    case kHookModeMouseSingleKey: name = msgname::WM_HOOK_MOU_SINGLEKEY_MSG; break;
    case kHookModeMouseHitKey: name = msgname::WM_HOOK_MOU_HITKEY_MSG; break;
    case kHookModeMouseMacro: name = msgname::WM_HOOK_MOU_KBMACRO_MSG; break;
    default: return 0;
    }
    return RegisterWindowMessage(name);
}

// Only the four macro modes have a mouse message here, each different from the keyboard message of
// the same mode.
UINT MouseHookMessageForMode(uint32_t mode) {
    const wchar_t* name = nullptr;
    switch (mode) {
    case kHookModeMacroAppend: name = msgname::WM_HOOK_KEY_MSMACRO_MSG; break;
    case kHookModeMacroInsertBefore: name = msgname::WM_HOOK_KEY_MSMACROPREVIOUS_MSG; break;
    case kHookModeMacroInsertAfter: name = msgname::WM_HOOK_KEY_MSMACROLATER_MSG; break;
    case kHookModeMacroReplace: name = msgname::WM_HOOK_KEY_MSMACROSINGLE_MSG; break;
    default: return 0;
    }
    return RegisterWindowMessage(name);
}

CDeviceHook::~CDeviceHook() {
    StopHook();
}

// Hooks of an earlier capture are removed first, so a failed start leaves no capture running, not
// the old one.
int CDeviceHook::StartHook(uint32_t mode, HWND target, bool useKeyboardHook, bool useDllHook) {
    if (keyboardHook) {
        UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
    }
    if (dllHookStarted) {
        UnInstallHook(target);
        dllHookStarted = false;
    }
    if (useKeyboardHook) {
        keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, &CDeviceHook::KeyboardHookProc, nullptr, 0);
        if (!keyboardHook) {
            if (win::DebugOn(win::DebugChannel::Capture))
                win::DebugPrint(win::DebugChannel::Capture, "key capture (mode %u) could not start", mode);
            return 0;
        }
    }
    if (useDllHook) {
        InstallHook(target, static_cast<int>(mode));
        dllHookStarted = true;
    }
    // Recorded only once the hooks are in; a failed start keeps the former values, with no hook
    // left to use them.
    hookTarget = target;
    hookMode = mode;
    if (win::DebugOn(win::DebugChannel::Capture))
        win::DebugPrint(win::DebugChannel::Capture, "key capture (mode %u) started", mode);
    return 1;
}

int CDeviceHook::StopHook() {
    // Taken before the handles are cleared, for the log line below.
    const bool running = keyboardHook != nullptr || dllHookStarted;
    int removed = 0;
    if (keyboardHook) {
        removed = UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
    }
    UnInstallHook(hookTarget);
    dllHookStarted = false;
    if (running && win::DebugOn(win::DebugChannel::Capture))
        win::DebugPrint(win::DebugChannel::Capture, "key capture stopped");
    return removed;
}

LRESULT CDeviceHook::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // Events reach this procedure only from the in-process hook layer, as copies, and only while
    // the hook of the current capture is installed.
    if (code == HC_ACTION && keyboardHook) {
        if (const UINT message = HookMessageForMode(hookMode)) {
            // The receiver may let another event in while it handles this one. Putting the outer
            // note back afterwards keeps the first event takeable for the rest of its own
            // delivery.
            const KBDLLHOOKSTRUCT* outer = deliveringEvent;
            const UINT outerMessage = deliveringMessage;
            deliveringEvent = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            deliveringMessage = message;
            SendMessage(hookTarget, message, wParam, lParam);
            deliveringEvent = outer;
            deliveringMessage = outerMessage;
        }
    }
    // The event is passed on whether or not it was sent to the target, so a capture does not
    // swallow keys here.
    return CallNextHookEx(keyboardHook, code, wParam, lParam);
}

std::optional<KBDLLHOOKSTRUCT> CDeviceHook::TakeKeyEvent(UINT message, LPARAM lParam) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // The pointer is compared before it is read, so a foreign lParam is never dereferenced. The
    // mode is checked again because the capture may have been restarted in another mode during the
    // delivery.
    if (event == nullptr || event != deliveringEvent || message != deliveringMessage || !keyboardHook ||
        message != HookMessageForMode(hookMode)) {
        return std::nullopt;
    }
    return *event;
}

std::optional<MOUSEHOOKSTRUCTEX> CDeviceHook::TakeMouseEvent(UINT message, LPARAM lParam) {
    const auto* event = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
    // The mouse library keeps its own note of the event being delivered, so the message is checked
    // against the current mode alone.
    if (event == nullptr || event != DeliveringMouseHookEvent() || !dllHookStarted ||
        message != MouseHookMessageForMode(hookMode)) {
        return std::nullopt;
    }
    return *event;
}
