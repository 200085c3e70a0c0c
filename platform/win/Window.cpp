/*
 * Keeps the process's windows and one message queue per thread, and carries messages between
 * threads. A post appends to the queue of the window's thread and returns; a send from another
 * thread queues a shared record and blocks until that thread has run the window procedure or the
 * send is given up. Reading handles sent messages first, then fetches posted ones, then quit, then
 * timers. The one wait lock guards the registry and the queues, and it is released before a window
 * or timer procedure runs, so that procedure can call back in here.
 */
#include "platform/win/Window.h"

#include <algorithm>
#include <cstdint>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/win/Clock.h"
#include "platform/win/KernelObject.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Tick.h"
#include "platform/win/WaitLock.h"

namespace win::detail {
namespace {

// Windows and blocked senders hold a queue by shared_ptr too, so it can outlive its entry here.
struct Registry {
    std::uintptr_t next = 0x10000;  // values are never reused, so a stale handle stays invalid
    std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> windows;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;  // by thread id
};

Registry& Windows() {
    // Never deleted, so a thread that ends during process exit can still close its queue after
    // static destructors have run.
    static auto* registry = new Registry;
    return *registry;
}

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

// The destructor takes the wait lock, so it must not run on a thread that already holds it.
struct QueueOwner {
    ~QueueOwner() { CloseThreadQueue(); }
};

// Finds the calling thread's queue, or makes it on first use if `create` is set. Send passes
// false, so a thread can send without getting a queue of its own.
std::shared_ptr<MessageQueue> CurrentQueueLocked(bool create) {
    auto& queues = Windows().queues;
    const DWORD id = GetCurrentThreadId();
    if (const auto found = queues.find(id); found != queues.end()) return found->second;
    if (!create) return nullptr;
    static thread_local QueueOwner owner;  // closes the queue when a thread of any kind ends
    (void)owner;
    auto queue = std::make_shared<MessageQueue>();
    queue->threadId = id;
    queues.emplace(id, queue);
    return queue;
}

// The sender waits with this record's address as a key; result and state are set under the lock,
// so it sees both when it wakes.
void FinishSend(SentMessage& sent, LRESULT result) {
    sent.result = result;
    sent.state = SentMessage::State::Done;
    WakeKeyLocked(&sent);
}

// Queued sends matching `which` return 0 to their senders.
template <class Which>
void FailQueuedSendsLocked(MessageQueue& queue, Which which) {
    std::erase_if(queue.sent, [&](const std::shared_ptr<SentMessage>& sent) {
        if (!which(*sent)) return false;
        FinishSend(*sent, 0);
        return true;
    });
}

// From here on a send from another thread returns 0 at once instead of waiting for a reader that
// may not come back. Messages already being handled have left the list and finish with their real
// result.
void MarkClosingLocked(MessageQueue& queue) {
    queue.closing = true;
    FailQueuedSendsLocked(queue, [](const SentMessage&) { return true; });
}

// Handles the oldest message sent to this queue from another thread, without the lock.
bool HandleOneSentLocked(std::unique_lock<std::mutex>& lock, MessageQueue& queue) {
    if (queue.sent.empty()) return false;
    const auto sent = queue.sent.front();
    // Removed before the lock is released, so a nested read inside the window procedure goes on to
    // the next message instead of running this one twice.
    queue.sent.pop_front();
    // Once Running, the message can no longer be given up through the sender's stop event.
    sent->state = SentMessage::State::Running;
    auto window = FindWindowLocked(sent->hwnd);
    lock.unlock();
    const LRESULT result = window ? window->proc(sent->hwnd, sent->message, sent->wParam, sent->lParam) : 0;
    window.reset();  // a window destroyed meanwhile goes here, without the lock
    lock.lock();
    FinishSend(*sent, result);
    return true;
}

// Takes or peeks the next message in the order posted, quit, timer: the quit of PostQuitMessage
// appears only when no matching post is left, and a timer only when there is neither. With
// `takeQuit` false, both a posted WM_QUIT and the quit flag stay for a later read.
bool FetchLocked(MessageQueue& queue, const MessageFilter& filter, bool remove, bool takeQuit, MSG* out) {
    const auto posted = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const PostedMessage& entry) {
        return filter.Matches(entry.msg.hwnd, entry.msg.message) && (takeQuit || entry.msg.message != WM_QUIT);
    });
    if (posted != queue.posted.end()) {
        if (out) *out = posted->msg;
        if (remove) {
            // A thread that has taken its quit is about to leave its loop, so senders must stop
            // waiting for it.
            if (posted->msg.message == WM_QUIT) MarkClosingLocked(queue);
            queue.posted.erase(posted);
        }
        return true;
    }
    // The quit flag is reported whatever window or message range the filter names, while a posted
    // WM_QUIT has to match it.
    if (queue.quitPosted && takeQuit) {
        if (out) *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount(), {}};
        if (remove) {
            queue.quitPosted = false;
            MarkClosingLocked(queue);
        }
        return true;
    }
    return TakeDueTimerLocked(queue, filter, remove, out);
}

// A thread that reads its messages again is no longer shutting down.
std::shared_ptr<MessageQueue> ReadingQueueLocked() {
    auto queue = CurrentQueueLocked(true);
    queue->closing = false;
    return queue;
}

// Peeks by the same rules as the fetch in GetMessage, so the wait ends when that fetch would find
// something; a due timer counts as well.
bool ReadyLocked(MessageQueue& queue, const MessageFilter& filter) {
    return !queue.sent.empty() || FetchLocked(queue, filter, false, true, nullptr);
}

void PostLocked(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::uint32_t peer = 0) {
    queue.posted.push_back({MSG{hwnd, message, wParam, lParam, GetTickCount(), {}}, peer});
    WakeKeyLocked(&queue);
}

// A window of the calling thread gets a direct call. Otherwise the sender keeps handling messages
// sent to its own queue while it waits: when A sends to B and B's procedure sends back to A, A
// answers from inside its wait and neither hangs. The result 0 can also mean that the window is
// gone, its queue is closing or the stop event came first.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HANDLE stopEvent) {
    // Both outlive the lock: either may be the last owner, and what they hold may take the lock.
    std::shared_ptr<KernelObject> stop;
    std::shared_ptr<Window> window;
    auto lock = LockWaits();
    window = FindWindowLocked(hwnd);
    if (!window) return 0;
    if (window->queue->threadId == GetCurrentThreadId()) {
        lock.unlock();
        return window->proc(hwnd, message, wParam, lParam);
    }
    if (stopEvent) {
        stop = FindHandleLocked(stopEvent);
        if (!stop) return 0;
    }
    if (window->queue->closing) return 0;
    auto sent = std::make_shared<SentMessage>(SentMessage{hwnd, message, wParam, lParam});
    const auto target = window->queue;
    target->sent.push_back(sent);
    WakeKeyLocked(target.get());

    const auto own = CurrentQueueLocked(false);
    // The event counts only while the message is still queued. Once the handler runs, the sender
    // stays until it is done, because lParam may point to memory the sender owns.
    const auto stopped = [&] { return stop && sent->state == SentMessage::State::Queued && stop->Signaled(Now()); };
    // This frame shares ownership of all three, so an address cannot be freed and reused during
    // the wait.
    const void* const keys[] = {sent.get(), own.get(), stop.get()};
    for (;;) {
        // Tested before the stop event, so a reply that arrives together with the stop is still
        // returned.
        if (sent->state == SentMessage::State::Done) return sent->result;
        if (own && HandleOneSentLocked(lock, *own)) continue;
        if (stopped()) {
            // The lock has been held since the state was tested, so after this the handler can no
            // longer receive the message.
            std::erase(target->sent, sent);
            return 0;
        }
        WaitLocked(
            lock,
            [&] { return sent->state == SentMessage::State::Done || (own && !own->sent.empty()) || stopped(); },
            std::nullopt, keys);
    }
}

}  // namespace

// Null for an unknown or destroyed handle. The shared_ptr lets a caller release the lock and go on
// using the window while its owner destroys it.
std::shared_ptr<Window> FindWindowLocked(HWND hwnd) {
    const auto& windows = Windows().windows;
    const auto found = windows.find(Key(hwnd));
    return found == windows.end() ? nullptr : found->second;
}

void PostToProcessWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    auto lock = LockWaits();
    for (const auto& [key, window] : Windows().windows) {
        PostLocked(*window->queue, reinterpret_cast<HWND>(key), message, wParam, lParam);
    }
}

// Posts to the windows that admitted `message` and returns true if at least one received it. With
// `supersede`, older copies for the window are dropped first, whichever peer posted them, and so
// free room before the limit is checked. The limit counts what this peer has queued for one
// window; a full window is skipped and the others still get the message.
bool PostToAdmittingWindows(UINT message, WPARAM wParam, LPARAM lParam, std::uint32_t peer, bool supersede) {
    auto lock = LockWaits();
    bool posted = false;
    for (const auto& [key, window] : Windows().windows) {
        if (!window->admitted.count(message)) continue;
        const auto hwnd = reinterpret_cast<HWND>(key);
        auto& queue = window->queue->posted;
        if (supersede) {
            std::erase_if(queue, [&](const PostedMessage& entry) {
                return entry.msg.hwnd == hwnd && entry.msg.message == message;
            });
        }
        const auto queued = std::count_if(queue.begin(), queue.end(), [&](const PostedMessage& entry) {
            return entry.peer == peer && entry.msg.hwnd == hwnd;
        });
        if (static_cast<std::size_t>(queued) >= kPeerQueueLimit) continue;
        PostLocked(*window->queue, hwnd, message, wParam, lParam, peer);
        posted = true;
    }
    return posted;
}

// Ends the calling thread's queue: blocked senders get 0, and its windows disappear without a
// WM_DESTROY. A second call finds no queue and does nothing.
void CloseThreadQueue() {
    std::vector<std::shared_ptr<Window>> closed;  // destroyed after the lock is released
    auto lock = LockWaits();
    auto& registry = Windows();
    const auto found = registry.queues.find(GetCurrentThreadId());
    if (found == registry.queues.end()) return;
    // A copy, since the erase on the next line drops the registry's reference while the queue is
    // still needed.
    const auto queue = found->second;
    registry.queues.erase(found);
    MarkClosingLocked(*queue);
    queue->posted.clear();
    queue->timers.clear();
    std::erase_if(registry.windows, [&](const auto& entry) {
        if (entry.second->queue != queue) return false;
        closed.push_back(entry.second);
        return true;
    });
}

}  // namespace win::detail

using win::detail::LockWaits;

// The window is registered before WM_CREATE is delivered, so its procedure can already arm timers
// or post with the handle. If it answers -1, the window is destroyed again, which also delivers
// WM_DESTROY, and the caller gets nullptr.
HWND CreateMessageWindow(WindowProc proc) {
    if (!proc) return nullptr;
    std::shared_ptr<win::detail::Window> window;
    HWND hwnd;
    {
        auto lock = LockWaits();
        auto& registry = win::detail::Windows();
        window = std::make_shared<win::detail::Window>();
        window->proc = std::move(proc);
        window->queue = win::detail::CurrentQueueLocked(true);
        // Advances before use: the first window gets 0x10004.
        registry.next += 4;
        hwnd = reinterpret_cast<HWND>(registry.next);
        registry.windows.emplace(registry.next, window);
    }
    if (window->proc(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

// Works only on the thread that owns the window. The handle stays valid during WM_DESTROY, and a
// nested call from that handler finds `destroying` set and returns TRUE without a second
// WM_DESTROY.
BOOL DestroyWindow(HWND hwnd) {
    // Declared before the locks, so a last reference goes after they are released; what the
    // procedure holds may take the lock as it is destroyed.
    std::shared_ptr<win::detail::Window> window;
    {
        auto lock = LockWaits();
        window = win::detail::FindWindowLocked(hwnd);
        if (!window || window->queue->threadId != GetCurrentThreadId()) return FALSE;
        if (window->destroying) return TRUE;
        window->destroying = true;
    }
    window->proc(hwnd, WM_DESTROY, 0, 0);
    auto lock = LockWaits();
    auto& queue = *window->queue;
    // The handle and everything pending for it go under one lock, so no other thread can queue
    // something in between; senders still waiting get 0.
    win::detail::Windows().windows.erase(win::detail::Key(hwnd));
    win::detail::KillWindowTimersLocked(queue, hwnd);
    std::erase_if(queue.posted, [&](const win::detail::PostedMessage& entry) { return entry.msg.hwnd == hwnd; });
    win::detail::FailQueuedSendsLocked(queue, [&](const win::detail::SentMessage& sent) { return sent.hwnd == hwnd; });
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    auto lock = LockWaits();
    return win::detail::FindWindowLocked(hwnd) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return win::detail::Send(hwnd, message, wParam, lParam, nullptr);
}

// A null event is refused instead of turning into a send without a way to stop.
LRESULT SendMessageUntil(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HANDLE stopEvent) {
    if (!stopEvent) return 0;
    return win::detail::Send(hwnd, message, wParam, lParam, stopEvent);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_COPYDATA points to data of the sender, which is only sure to exist while a send blocks.
    if (message == WM_COPYDATA) return FALSE;
    if (hwnd == HWND_BROADCAST) {
        // Called without the lock, because it takes the lock itself and std::mutex cannot be taken
        // twice by one thread.
        win::detail::PostToProcessWindows(message, wParam, lParam);
        win::detail::ForwardBroadcast(message, wParam, lParam);
        return TRUE;
    }
    auto lock = LockWaits();
    // A null window means the calling thread's own queue, which is made if needed.
    if (!hwnd) {
        win::detail::PostLocked(*win::detail::CurrentQueueLocked(true), nullptr, message, wParam, lParam);
        return TRUE;
    }
    const auto window = win::detail::FindWindowLocked(hwnd);
    if (!window) return FALSE;
    win::detail::PostLocked(*window->queue, hwnd, message, wParam, lParam);
    return TRUE;
}

// Fails for a thread that has no queue yet; it gets one by reading messages, creating a window,
// posting to itself with a null window or posting a quit.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) return FALSE;
    auto lock = LockWaits();
    const auto& queues = win::detail::Windows().queues;
    const auto found = queues.find(threadId);
    if (found == queues.end()) return FALSE;
    win::detail::PostLocked(*found->second, nullptr, message, wParam, lParam);
    return TRUE;
}

// Sets a flag instead of queueing a message, so repeated calls leave one quit with the last code.
void PostQuitMessage(int exitCode) {
    auto lock = LockWaits();
    auto queue = win::detail::CurrentQueueLocked(true);
    queue->quitPosted = true;
    queue->quitCode = exitCode;
    win::detail::WakeKeyLocked(queue.get());
}

// Gives -1 for a null `msg` or an unknown window, FALSE for quit and TRUE otherwise, so a loop has
// to test for a result above 0. Sent messages are handled inside the call and not returned.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT firstMessage, UINT lastMessage) {
    if (!msg) return -1;
    auto lock = LockWaits();
    if (hwnd && !win::detail::FindWindowLocked(hwnd)) return -1;
    const auto queue = win::detail::ReadingQueueLocked();
    const win::detail::MessageFilter filter{hwnd, firstMessage, lastMessage};
    const void* const keys[] = {queue.get()};
    for (;;) {
        while (win::detail::HandleOneSentLocked(lock, *queue)) {
        }
        if (win::detail::FetchLocked(*queue, filter, true, true, msg)) return msg->message == WM_QUIT ? FALSE : TRUE;
        // The deadline is computed anew each round, because handlers and other threads can arm or
        // kill timers; SetTimer wakes this queue's key for that reason.
        win::detail::WaitLocked(
            lock, [&] { return win::detail::ReadyLocked(*queue, filter); },
            win::detail::NextTimerWakeLocked(*queue, filter), keys);
    }
}

// Does not wait for a message, but takes as long as the handlers of sent messages need. Without
// PM_REMOVE, a due timer or a quit is found again by the next call.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT firstMessage, UINT lastMessage, UINT removeFlags) {
    auto lock = LockWaits();
    const auto queue = win::detail::ReadingQueueLocked();
    while (win::detail::HandleOneSentLocked(lock, *queue)) {
    }
    const win::detail::MessageFilter filter{hwnd, firstMessage, lastMessage};
    return win::detail::FetchLocked(*queue, filter, (removeFlags & PM_REMOVE) != 0, true, msg) ? TRUE : FALSE;
}

// Looks at posted messages for exactly this window and removes nothing; sent messages, timers and
// the quit flag do not count.
bool IsMessagePosted(HWND hwnd, std::span<const UINT> messages) {
    auto lock = LockWaits();
    const auto window = win::detail::FindWindowLocked(hwnd);
    return window && std::any_of(window->queue->posted.begin(), window->queue->posted.end(), [&](const auto& entry) {
               return entry.msg.hwnd == hwnd && std::find(messages.begin(), messages.end(), entry.msg.message) != messages.end();
           });
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    std::shared_ptr<win::detail::Window> window;
    {
        auto lock = LockWaits();
        window = win::detail::FindWindowLocked(msg->hwnd);
        if (!window || window->queue->threadId != GetCurrentThreadId()) return 0;
        if (msg->message == WM_TIMER && msg->lParam != 0) {
            const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
            // The timer may have been killed or re-armed with another procedure since the message
            // was read, so the pointer is called only while a timer of this window still has it.
            if (!win::detail::HasTimerLocked(msg->hwnd, msg->wParam, proc)) return 0;
            lock.unlock();
            proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
            return 0;
        }
    }
    return window->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    auto lock = LockWaits();
    const auto window = win::detail::FindWindowLocked(hwnd);
    if (!window) return 0;
    if (processId) *processId = static_cast<DWORD>(::getpid());
    return window->queue->threadId;
}

// Edits the set that PostToAdmittingWindows consults; PostMessage and SendMessage do not look at
// it.
BOOL ChangeWindowMessageFilterEx(HWND hwnd, UINT message, DWORD action, void*) {
    auto lock = LockWaits();
    const auto window = win::detail::FindWindowLocked(hwnd);
    if (!window) return FALSE;
    switch (action) {
        case MSGFLT_ALLOW:
            window->admitted.insert(message);
            return TRUE;
        case MSGFLT_DISALLOW:
            window->admitted.erase(message);
            return TRUE;
        case MSGFLT_RESET:
            window->admitted.clear();
            return TRUE;
        default:
            return FALSE;
    }
}

namespace win {

// Handles what is pending without waiting and counts sent messages, posted ones and timers alike.
// A quit stays queued for the loop outside. Messages posted by the handlers are taken in the same
// run, so one that keeps posting to itself keeps this from returning.
int PumpPendingMessages() {
    int handled = 0;
    const win::detail::MessageFilter everything;
    for (;;) {
        auto lock = LockWaits();
        const auto queue = win::detail::ReadingQueueLocked();
        if (win::detail::HandleOneSentLocked(lock, *queue)) {
            ++handled;
            continue;
        }
        MSG msg;
        if (!win::detail::FetchLocked(*queue, everything, true, false, &msg)) return handled;
        // DispatchMessage takes the lock itself.
        lock.unlock();
        DispatchMessage(&msg);
        ++handled;
    }
}

}  // namespace win
