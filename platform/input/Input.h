#pragma once
// The platform's low-level keyboard hook and the mouse hook library's two entry points, fed by
// global input events (X11 RECORD, or an injector in tests). Hook procedures run on the thread
// that installed them, from its message loop, with a copy of each event, in order. Input is only
// observed: no key or button is ever swallowed. An event's time is the source's time stamp of it,
// moved onto GetTickCount's scale, so the time between two events is the time between them as
// they happened, however late the installing thread handles them.
#include "platform/input/InputSource.h"
#include "platform/win/Types.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_KEYBOARD_LL = 13;
constexpr int HC_ACTION = 0;

constexpr DWORD LLKHF_EXTENDED = 0x01;
constexpr DWORD LLKHF_ALTDOWN = 0x20;
constexpr DWORD LLKHF_UP = 0x80;

struct KBDLLHOOKSTRUCT {
    DWORD vkCode = 0;
    DWORD scanCode = 0;
    DWORD flags = 0;
    DWORD time = 0;
    ULONG_PTR dwExtraInfo = 0;
};

struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd = nullptr;
    UINT wHitTestCode = 0;
    ULONG_PTR dwExtraInfo = 0;
};

struct MOUSEHOOKSTRUCTEX : MOUSEHOOKSTRUCT {
    DWORD mouseData = 0;   // high word: the X button, 1 or 2
    // When the button went, on GetTickCount's scale, as the keyboard record's time: the library
    // reads it from the low-level record of the event.
    DWORD time = 0;
};

// Only WH_KEYBOARD_LL is offered; null when the hook cannot be installed (no event source).
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Nothing follows our hooks in the chain: the event has already reached its program.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// The mouse hook library. While installed with mode 4, 8, 16 or 32 it sends each mouse-button
// event to the window as the mouse macro message of that mode ("WM_HOOK_KEY_MSMACRO_MSG",
// "..._MSMACROPREVIOUS_MSG", "..._MSMACROLATER_MSG", "..._MSMACROSINGLE_MSG"), with the mouse
// message in wParam and a MOUSEHOOKSTRUCTEX in lParam; other modes send nothing. A second install
// replaces the first. Both return 1 on success, 0 otherwise.
int InstallHook(HWND window, int mode);
int UnInstallHook(HWND window);
// The event the mouse hook library is sending on this thread right now, null between its
// messages: a receiver tells the library's own messages from copies sent by anyone else.
const MOUSEHOOKSTRUCTEX* DeliveringMouseHookEvent();
