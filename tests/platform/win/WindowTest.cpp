/*
 * Exercises message windows: sending, posting, quitting, creation and destruction, first on one
 * thread and then between threads. TestWindow lives on the test thread and WindowThread gives a
 * worker its own window, so a test can let either side send, stop reading messages or end. The
 * procedures are lambdas that record what reaches them or return sums that show which handlers
 * ran. Tests with an exact time to check install the fake clock before they start a thread.
 */
#include "platform/win/Window.h"

#include <atomic>
#include <memory>
#include <gtest/gtest.h>
#include <vector>

#include "platform/win/Sync.h"
#include "platform/win/Tick.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/HangDeadline.h"

using namespace std::chrono_literals;

namespace {

// WM_APP and up is the range left to applications, so these numbers cannot collide with system
// messages such as WM_CREATE, which reach the same procedures.
constexpr UINT kAsk = WM_APP + 1;
constexpr UINT kAskBack = WM_APP + 2;
constexpr UINT kAnswer = WM_APP + 3;

// A worker thread that owns one window. `run` is what the thread does once its window exists
// (by default a message loop until WM_QUIT).
class WindowThread {
public:
    // Returns only after the worker has stored hwnd_, so hwnd() can be read from the creating
    // thread without a lock. The window is created inside the thread because a window belongs to
    // the thread that creates it, and only that thread handles its messages.
    explicit WindowThread(WindowProc proc, std::function<void()> run = RunLoop) {
        const HANDLE created = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        thread_ = win::StartThread([this, proc = std::move(proc), run, created]() mutable {
            hwnd_ = CreateMessageWindow(std::move(proc));  // the window holds the only copy
            SetEvent(created);
            run();
        });
        WaitForSingleObject(created, INFINITE);
        CloseHandle(created);
    }
    // WM_QUIT ends the default loop. A custom run function that waits on an event does not see it,
    // so such a test must set that event before the worker goes out of scope; otherwise Join
    // reports a failure after the hang deadline.
    ~WindowThread() {
        PostMessage(hwnd_, WM_QUIT, 0, 0);
        Join();
        CloseHandle(thread_);
    }
    // May be called more than once: a thread handle stays signaled after the thread has ended, so
    // the destructor's own call returns at once when a test has already joined.
    void Join() const { EXPECT_EQ(WaitForSingleObject(thread_, testsupport::kHangDeadlineMs), WAIT_OBJECT_0); }
    HWND hwnd() const { return hwnd_; }

    static void RunLoop() {
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    }

private:
    HANDLE thread_ = nullptr;
    HWND hwnd_ = nullptr;
};

// A window on the test thread.
class TestWindow {
public:
    explicit TestWindow(WindowProc proc) : hwnd_(CreateMessageWindow(std::move(proc))) {}
    ~TestWindow() { DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_;
};

TEST(SameThread, SendCallsTheProcedureDirectlyAndPostedMessagesComeInOrder) {
    std::vector<WPARAM> posted;
    const TestWindow window([&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The answer is built from both parameters, so 40 and 2 giving 42 shows that each arrived
        // and that the result came back.
        if (message == kAsk) return static_cast<LRESULT>(wParam) + lParam;
        if (message == kAnswer) posted.push_back(wParam);
        return 0;
    });
    EXPECT_EQ(SendMessage(window.hwnd(), kAsk, 40, 2), 42);
    for (WPARAM i = 1; i <= 3; ++i) PostMessage(window.hwnd(), kAnswer, i, 0);
    // Posting only queues. The procedure first sees the three messages when the pump below
    // dispatches them.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(win::PumpPendingMessages(), 3);
    EXPECT_EQ(posted, (std::vector<WPARAM>{1, 2, 3}));
}

// The queue holds answer, answer, WM_QUIT 8, answer, and the quit code 7 is kept apart from it.
// The pump handles two answers and stops at the posted WM_QUIT. The first loop then ends with 8
// and handled still at 2; the second handles the third answer and ends with 7.
TEST(SameThread, LoopEndsWithTheQuitCodeAfterThePostedMessages) {
    int handled = 0;
    const TestWindow window([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kAnswer) ++handled;
        return 0;
    });
    PostMessage(window.hwnd(), kAnswer, 0, 0);
    // This does not queue a message at this place: the quit is delivered only when no posted
    // message is left, so the answer posted next is still handled.
    PostQuitMessage(7);
    PostMessage(window.hwnd(), kAnswer, 0, 0);
    PostMessage(window.hwnd(), WM_QUIT, 8, 0);
    EXPECT_EQ(win::PumpPendingMessages(), 2) << "pumping leaves both kinds of WM_QUIT queued";
    PostMessage(window.hwnd(), kAnswer, 0, 0);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 8u) << "a posted WM_QUIT is a posted message: it comes first";
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(SameThread, CreateAndDestroyReachTheProcedure) {
    std::vector<UINT> seen;
    // The procedure already runs inside this call, with WM_CREATE, so whatever it captures has to
    // exist before the window is created.
    const HWND hwnd = CreateMessageWindow([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        seen.push_back(message);
        return 0;
    });
    ASSERT_TRUE(IsWindow(hwnd));
    PostMessage(hwnd, kAnswer, 0, 0);
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(win::PumpPendingMessages(), 0) << "posted messages go with the window";
    // The procedure is gone along with the window, so the send yields 0 without a call. The list
    // compared below would otherwise hold kAsk too.
    EXPECT_EQ(SendMessage(hwnd, kAsk, 0, 0), 0);
    EXPECT_FALSE(PostMessage(hwnd, kAsk, 0, 0));
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY}));

    // Answering WM_CREATE with -1 refuses the window, and the creator gets a null handle.
    const HWND refused = CreateMessageWindow([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_CREATE ? -1 : 0;
    });
    EXPECT_EQ(refused, nullptr);
}

TEST(SameThread, CopyDataCannotBePosted) {
    const TestWindow window([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    COPYDATASTRUCT data;
    // WM_COPYDATA passes a pointer to the sender's data, which is only sure to stay valid while
    // the sender waits. A post returns at once, so it is refused.
    EXPECT_FALSE(PostMessage(window.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
}

// The UI thread sends to a worker, whose handler sends back to the UI thread, whose handler sends
// to the worker again: each waiting sender handles what is sent to it.
TEST(CrossThread, NestedSendsBothWaysDoNotDeadlock) {
    // Captured by reference because the UI window is created after the worker. It must be set
    // before the first kAsk is sent, since the worker's handler reads it then.
    HWND ui = nullptr;
    const WindowThread worker([&ui](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == kAsk) return SendMessage(ui, kAskBack, wParam * 2, lParam) + 100;
        if (message == kAnswer) return static_cast<LRESULT>(wParam) + 1000;
        return 0;
    });
    const HWND workerWindow = worker.hwnd();
    const TestWindow uiWindow([workerWindow](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == kAskBack) return SendMessage(workerWindow, kAnswer, wParam + 10, 0) + 1;
        return 0;
    });
    ui = uiWindow.hwnd();
    // kAsk carries 3, the worker sends back 6, and the UI handler sends 16. On the way back the
    // answers are 1016, then 1017, then 1117.
    EXPECT_EQ(SendMessage(worker.hwnd(), kAsk, 3, 0), 1117);
}

TEST(CrossThread, ThreadsSendingToEachOtherAtOnceBothFinish) {
    constexpr int kRounds = 200;
    HWND ui = nullptr;
    std::atomic<int> workerAnswers{0};
    // The worker adds 1 and the UI window adds 2, so an answer that came from the wrong side, or
    // belonged to another round, would not be counted.
    const WindowThread worker([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == kAnswer) return static_cast<LRESULT>(wParam) + 1;
        if (message == kAsk) {  // posted: start sending to the UI thread
            for (int i = 0; i < kRounds; ++i) {
                if (SendMessage(ui, kAnswer, i, 0) == i + 2) ++workerAnswers;
            }
            // Sent after the last round, so the UI thread's quit implies that the worker has
            // finished counting.
            SendMessage(ui, kAskBack, 0, 0);
        }
        return 0;
    });
    const TestWindow uiWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == kAnswer) return static_cast<LRESULT>(wParam) + 2;
        if (message == kAskBack) PostQuitMessage(0);
        return 0;
    });
    ui = uiWindow.hwnd();
    // Posted, not sent: a send would keep the test thread waiting until all the worker's rounds
    // were over, and the two sides would not be sending at the same time.
    PostMessage(worker.hwnd(), kAsk, 0, 0);
    int uiAnswers = 0;
    for (int i = 0; i < kRounds; ++i) {
        if (SendMessage(worker.hwnd(), kAnswer, i, 0) == i + 1) ++uiAnswers;
    }
    // The worker may still have rounds to go. This loop answers its sends until kAskBack requests
    // the quit; if that came during the rounds above, the loop ends as soon as no posted message
    // is left.
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    EXPECT_EQ(uiAnswers, kRounds);
    EXPECT_EQ(workerAnswers, kRounds);
}

TEST(CrossThread, PostedMessagesAreHandledByTheOwningThread) {
    std::atomic<DWORD> handledOn{0};
    const HANDLE handled = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    const WindowThread worker([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kAnswer) {
            // Stored before the event is set, so the test thread reads the final value after its
            // wait.
            handledOn = GetCurrentThreadId();
            SetEvent(handled);
        }
        return 0;
    });
    DWORD processId = 0;
    const DWORD owner = GetWindowThreadProcessId(worker.hwnd(), &processId);
    EXPECT_NE(owner, GetCurrentThreadId());
    EXPECT_NE(processId, 0u);
    PostMessage(worker.hwnd(), kAnswer, 0, 0);
    ASSERT_EQ(WaitForSingleObject(handled, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    EXPECT_EQ(handledOn, owner);
    EXPECT_FALSE(DestroyWindow(worker.hwnd())) << "only the owner destroys a window";
    EXPECT_TRUE(PostThreadMessage(owner, kAnswer, 0, 0));
    EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0, kAnswer, 0, 0)) << "no such thread";
    CloseHandle(handled);
}

// The procedure answers 1 to everything, so a result of 0 can only mean that it was not asked. The
// first send meets a thread that is alive but has left its loop, the second a thread that has
// ended.
TEST(StoppingThread, SendToAThreadThatLeftItsLoopReturnsAtOnce) {
    const HANDLE left = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> handled{0};
    const WindowThread worker(
        [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kAsk) ++handled;
            return 1;
        },
        [&] {
            WindowThread::RunLoop();
            SetEvent(left);
            WaitForSingleObject(release, INFINITE);  // shutting down: no longer reading messages
        });
    PostMessage(worker.hwnd(), WM_QUIT, 0, 0);
    // Without this wait the send could arrive while the worker is still in its loop and be handled
    // normally.
    WaitForSingleObject(left, INFINITE);
    EXPECT_EQ(SendMessage(worker.hwnd(), kAsk, 0, 0), 0);
    EXPECT_EQ(handled, 0);
    // Must come before Join, because the worker is blocked on this event.
    SetEvent(release);
    worker.Join();
    EXPECT_EQ(SendMessage(worker.hwnd(), kAsk, 0, 0), 0) << "the thread ended and its window with it";
    CloseHandle(left);
    CloseHandle(release);
}

// The worker sleeps without ever reading messages, so the send stays queued until the thread ends.
// The clock standing at 1 s shows that the sender waited for that end and did not give up earlier.
TEST(StoppingThread, SendQueuedToAThreadThatEndsReturnsZero) {
    // Auto-advance moves the worker's sleep on only once this thread is waiting in its send.
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    std::atomic<int> handled{0};
    const WindowThread worker(
        [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kAsk) ++handled;
            return 1;
        },
        [] { Sleep(1000); });
    EXPECT_EQ(SendMessage(worker.hwnd(), kAsk, 0, 0), 0);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(win::Now(), 1s);
}

// What a window procedure holds may itself use handles when it goes (a page closing its events).
TEST(StoppingThread, ProcedureStateOfAWindowLeftOpenGoesWithTheThread) {
    struct ClosesItsEvent {
        HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        ~ClosesItsEvent() { CloseHandle(event); }
    };
    auto state = std::make_shared<ClosesItsEvent>();
    // The handle value is copied out because the state is released below, and the last check needs
    // the number after its owner is gone.
    const HANDLE event = state->event;
    const HANDLE end = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The thread waits on an event and then returns without destroying its window, so the cleanup
    // at the end of the thread has to release the procedure and what it captured.
    const WindowThread worker([state](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; },
                              [end] { WaitForSingleObject(end, INFINITE); });
    state.reset();  // the window now holds the only reference
    SetEvent(end);
    worker.Join();
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED) << "closed when the window went";
    CloseHandle(end);
}

TEST(SendMessageUntil, ReturnsOnceTheStopEventIsSetAndTheMessageIsNeverHandled) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    // Manual-reset, so it is still set for the second call after it has ended the first.
    const HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> handled{0};
    const WindowThread worker(
        [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == kAsk) ++handled;
            return 1;
        },
        [&] {
            WaitForSingleObject(release, INFINITE);  // busy elsewhere, not reading messages
            // Handles whatever is still in the queue. Had either abandoned message stayed there,
            // it would be counted here and the check after Join would fail.
            win::PumpPendingMessages();
        });
    // Both other threads are waiting while this one sleeps, so virtual time jumps to 50 ms and the
    // first send returns exactly then.
    const HANDLE stopper = win::StartThread([stop] {
        Sleep(50);
        SetEvent(stop);
    });
    EXPECT_EQ(SendMessageUntil(worker.hwnd(), kAsk, 0, 0, stop), 0);
    EXPECT_EQ(win::Now(), 50ms);
    EXPECT_EQ(SendMessageUntil(worker.hwnd(), kAsk, 0, 0, stop), 0) << "already set: returns at once";
    EXPECT_EQ(win::Now(), 50ms);
    // Lets the worker go on to its pump only after both sends were given up.
    SetEvent(release);
    worker.Join();
    EXPECT_EQ(handled, 0);
    WaitForSingleObject(stopper, INFINITE);
    CloseHandle(stopper);
    CloseHandle(stop);
    CloseHandle(release);
}

TEST(SendMessageUntil, AnswerComesBackWhileTheEventStaysClear) {
    const HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const WindowThread worker([](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        return message == kAsk ? static_cast<LRESULT>(wParam) * 3 : 0;
    });
    // 5 times 3: the handler's own result is passed through when the stop event does not
    // interfere.
    EXPECT_EQ(SendMessageUntil(worker.hwnd(), kAsk, 5, 0, stop), 15);
    CloseHandle(stop);
}

}  // namespace
