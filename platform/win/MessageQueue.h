#pragma once
// The per-thread message queue and the window table behind Window.h and Timer.h. Internal to
// platform/win; everything here is used with the wait lock (WaitLock.h) held.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace win::detail {

// A SendMessage from another thread, owned by the sender and the target's queue together, so a
// sender that gives up early leaves nothing dangling.
struct SentMessage {
    enum class State { Queued, Running, Done };
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    State state = State::Queued;
};

struct TimerEntry {
    HWND hwnd;
    UINT_PTR id;
    std::chrono::nanoseconds interval;
    std::chrono::nanoseconds due;
    TIMERPROC proc;
    std::uint64_t order;  // arming order, for timers due at the same moment
};

// GetMessage's window and message-range filter (all zero: everything).
struct MessageFilter {
    HWND hwnd = nullptr;
    UINT first = 0;
    UINT last = 0;
    bool Matches(HWND target, UINT message) const {
        return (!hwnd || target == hwnd) && ((first == 0 && last == 0) || (message >= first && message <= last));
    }
};

// A posted message and, for one that came from another process through the message port, the
// sending process (0: this one).
struct PostedMessage {
    MSG msg;
    std::uint32_t peer = 0;
};

struct MessageQueue {
    DWORD threadId = 0;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<PostedMessage> posted;
    std::vector<TimerEntry> timers;
    std::uint64_t timersArmed = 0;
    bool quitPosted = false;
    int quitCode = 0;
    bool closing = false;  // the thread got WM_QUIT or ended: sends to it return 0
};

struct Window {
    WindowProc proc;
    std::shared_ptr<MessageQueue> queue;
    std::set<UINT> admitted;  // messages other processes may post to it
    bool destroying = false;
};

std::shared_ptr<Window> FindWindowLocked(HWND hwnd);

// Closes the calling thread's queue: pending sends return 0, its windows and timers go away.
void CloseThreadQueue();

// Posts to every window of the process.
void PostToProcessWindows(UINT message, WPARAM wParam, LPARAM lParam);

// How many messages of one other process a window's queue holds at most; more are dropped.
inline constexpr std::size_t kPeerQueueLimit = 16;
// Posts a message from another process (peer: its process id, not 0) to the windows that let it
// in, each holding at most kPeerQueueLimit of that peer's messages. With `supersede`, one of the
// same kind still queued for the window gives way to it: only the latest state reaches the
// window, however fast a peer sends. False when no window took it.
bool PostToAdmittingWindows(UINT message, WPARAM wParam, LPARAM lParam, std::uint32_t peer, bool supersede);

// Sends a broadcast registered message on to the process holding the message port, unless that
// is this process (MessagePort.cpp).
void ForwardBroadcast(UINT message, WPARAM wParam, LPARAM lParam);

// Timers (Timer.cpp).
// How long a timer may wait past its due time for others due soon after, so that they are
// handled in one wake of the thread. Timers handled together and armed again together stay
// together: a thread with several periodic timers then wakes once per period, not once for each.
inline constexpr std::chrono::nanoseconds kTimerSlack = std::chrono::milliseconds(5);
// When the queue's reader next wakes for its timers: at the first one due or, on the system
// clock, at the last of those due within kTimerSlack after it. A fake clock keeps the exact time.
std::optional<std::chrono::nanoseconds> NextTimerWakeLocked(const MessageQueue& queue, const MessageFilter& filter);
bool TakeDueTimerLocked(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* out);
void KillWindowTimersLocked(MessageQueue& queue, HWND hwnd);
bool HasTimerLocked(HWND hwnd, UINT_PTR id, TIMERPROC proc);

}  // namespace win::detail
