#pragma once
// Key capture and macro recording: the low-level keyboard hook sends every key event to the
// target window as the hook message of the capture mode, and the mouse hook library is started
// with the same mode and window. The hook state is process-wide: one capture at a time.
#include <cstdint>
#include <optional>

#include "platform/input/Input.h"
#include "platform/win/Types.h"

// Capture modes.
inline constexpr uint32_t kHookModeSingleKey = 1;
inline constexpr uint32_t kHookModeHitKey = 2;
inline constexpr uint32_t kHookModeMacroAppend = 4;
inline constexpr uint32_t kHookModeMacroInsertBefore = 8;
inline constexpr uint32_t kHookModeMacroInsertAfter = 16;
inline constexpr uint32_t kHookModeMacroReplace = 32;
inline constexpr uint32_t kHookModeMouseSingleKey = 256;
inline constexpr uint32_t kHookModeMouseHitKey = 512;
inline constexpr uint32_t kHookModeMouseMacro = 1024;

class CDeviceHook {
public:
    CDeviceHook() = default;
    virtual ~CDeviceHook();
    CDeviceHook(const CDeviceHook&) = delete;
    CDeviceHook& operator=(const CDeviceHook&) = delete;

    // 1 on success; 0 when the keyboard hook cannot be installed, and then nothing is started.
    int StartHook(uint32_t mode, HWND target, bool useKeyboardHook, bool useDllHook);
    // The result of removing the keyboard hook; 0 when none was installed.
    int StopHook();

    static LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

    // A copy of the key event that message carries, only while this program's keyboard hook is
    // delivering it as the message of the running capture mode; a message sent by anyone else,
    // or after the capture ended, yields nothing.
    static std::optional<KBDLLHOOKSTRUCT> TakeKeyEvent(UINT message, LPARAM lParam);
    // The same for a mouse event the mouse hook library delivers in the running capture.
    static std::optional<MOUSEHOOKSTRUCTEX> TakeMouseEvent(UINT message, LPARAM lParam);
};

// The message the keyboard hook sends in a capture mode; 0 when the mode sends nothing.
UINT HookMessageForMode(uint32_t mode);
// The message the mouse hook library sends in a capture mode; 0 when the mode sends nothing.
UINT MouseHookMessageForMode(uint32_t mode);
