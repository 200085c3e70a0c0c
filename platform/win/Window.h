#pragma once
// Windows and per-thread message queues. A window belongs to the thread that created it; that
// thread's GetMessage/PeekMessage/PumpPendingMessages handle what is sent and posted to it.
//
// SendMessage to a window of the calling thread calls its procedure directly. To another thread's
// window it queues the message and blocks until that thread has handled it; while it waits it
// handles messages sent to the calling thread (not posted ones), so two threads sending to each
// other never deadlock. A thread that retrieved WM_QUIT (until it reads messages again) or ended is
// shutting down: sends to its windows return 0 at once, and sends still queued to it return 0. A message its target has begun
// handling is always waited for, since its parameters may point into the sender's memory.
#include <functional>
#include <span>

#include "platform/win/Messages.h"
#include "platform/win/Thread.h"
#include "platform/win/Types.h"

using WindowProc = std::function<LRESULT(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)>;

// PostMessage to HWND_BROADCAST reaches every window of the process, and a registered message
// also the process holding the message port (MessagePort.h).
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xFFFF));

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr DWORD MSGFLT_RESET = 0;
constexpr DWORD MSGFLT_ALLOW = 1;
constexpr DWORD MSGFLT_DISALLOW = 2;

// A window without a screen presence, owned by the calling thread. Its procedure gets WM_CREATE
// (lParam 0) before this returns; returning -1 from it destroys the window and gives nullptr.
HWND CreateMessageWindow(WindowProc proc);
// Only the owning thread may destroy a window; its procedure gets WM_DESTROY first. Its timers,
// posted messages and queued sends go with it (the sends return 0).
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// HWND_BROADCAST is not a window here (0): broadcasts are posted.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessage that gives up and returns 0 once stopEvent is signaled, unless the target has
// already begun handling the message (the event is not reset). A worker blocked in a send to the
// UI thread is thus stoppable.
LRESULT SendMessageUntil(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HANDLE stopEvent);

// nullptr posts to the calling thread. WM_COPYDATA cannot be posted (its data block would not
// outlive the call): FALSE.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// FALSE when that thread has no message queue (it has not created a window or read messages).
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Handles sent messages while it waits; returns FALSE for WM_QUIT (wParam is the exit code) and
// -1 for a filter window that does not exist. Order: posted messages, then WM_QUIT, then timers.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT firstMessage, UINT lastMessage);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT firstMessage, UINT lastMessage, UINT removeFlags);
// Whether one of the messages, posted to the window, waits in its queue. Unlike PeekMessage it
// handles nothing, sent messages neither, so a handler may ask in the middle of its work.
bool IsMessagePosted(HWND hwnd, std::span<const UINT> messages);
// There is no keyboard input to translate here: always FALSE.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of the message's window when it belongs to the calling thread; a WM_TIMER
// carrying a TIMERPROC calls that instead, if the timer it names still has it.
LRESULT DispatchMessage(const MSG* msg);

// The owning thread's id (0 for no window); *processId gets this process's id.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// Lets a message from another process through to the window (MSGFLT_ALLOW), stops it
// (MSGFLT_DISALLOW), or clears everything the window let through (MSGFLT_RESET).
BOOL ChangeWindowMessageFilterEx(HWND hwnd, UINT message, DWORD action, void* changeFilterStruct);

namespace win {

// For tests: handles everything already sent and posted to the calling thread and the timers
// due by now, without waiting (a WM_QUIT stays queued); returns how many it handled.
int PumpPendingMessages();

}  // namespace win
