#include "platform/dui/sdl/EventBridge.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/win/Window.h"
#include "tests/support/HangDeadline.h"

namespace {

// A pipe stands in for the display connection: writing to it is input arriving.
struct EventBridgeTest : ::testing::Test {
    int pipeFds[2] = {-1, -1};
    std::vector<Sint32> handled;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    }
    void TearDown() override {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        SDL_Quit();
    }

    static void Push(Sint32 code) {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        e.user.code = code;
        SDL_PushEvent(&e);
    }
    void ArriveOnDisplay() {
        char byte = 1;
        ASSERT_EQ(::write(pipeFds[1], &byte, 1), 1);
    }
    void ReadDisplay() {
        char byte;
        [[maybe_unused]] ssize_t got = ::read(pipeFds[0], &byte, 1);
    }
    // Runs the message loop until `count` events were handled, or for a time only a lost wake
    // reaches: the watcher thread that posts them may run late on a loaded machine.
    void LoopUntil(size_t count) {
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
        while (handled.size() < count && std::chrono::steady_clock::now() < end) {
            MSG msg;
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
            } else {
                ::usleep(5000);  // the watcher thread posts from outside this thread
            }
        }
    }
};

TEST_F(EventBridgeTest, InputOnTheDisplayWakesTheLoopAndEveryEventIsHandled) {
    sdl::EventBridge bridge(pipeFds[0], [&](const SDL_Event& e) {
        if (e.type != SDL_USEREVENT) return;
        handled.push_back(e.user.code);
        ReadDisplay();
    });
    Push(1);
    Push(2);
    Push(3);
    ArriveOnDisplay();
    LoopUntil(3);
    EXPECT_EQ(handled, (std::vector<Sint32>{1, 2, 3}));
}

TEST_F(EventBridgeTest, NudgeHandlesEventsSdlAlreadyHolds) {
    sdl::EventBridge bridge(pipeFds[0], [&](const SDL_Event& e) {
        if (e.type == SDL_USEREVENT) handled.push_back(e.user.code);
    });
    Push(7);
    bridge.Nudge();
    bridge.Nudge();  // once queued, a second nudge adds nothing
    EXPECT_GE(win::PumpPendingMessages(), 1);
    EXPECT_EQ(handled, (std::vector<Sint32>{7}));
    EXPECT_EQ(win::PumpPendingMessages(), 0);
}

TEST_F(EventBridgeTest, EventsQueuedWhileOneIsHandledAreAllHandled) {
    std::unique_ptr<sdl::EventBridge> bridge;
    bridge = std::make_unique<sdl::EventBridge>(pipeFds[0], [&](const SDL_Event& e) {
        if (e.type != SDL_USEREVENT) return;
        handled.push_back(e.user.code);
        // What a handler that calls into SDL does: input read meanwhile joins the queue.
        if (e.user.code < 3) {
            Push(e.user.code + 1);
            bridge->Nudge();
        }
    });
    Push(1);
    bridge->Nudge();
    while (win::PumpPendingMessages() > 0) {
    }
    EXPECT_EQ(handled, (std::vector<Sint32>{1, 2, 3}));
}

TEST_F(EventBridgeTest, ANestedLoopStartedByOneEventStillGetsTheNext) {
    bool nestedSawSecond = false;
    sdl::EventBridge bridge(pipeFds[0], [&](const SDL_Event& e) {
        if (e.type != SDL_USEREVENT) return;
        handled.push_back(e.user.code);
        if (e.user.code == 1) {
            // What a modal window's loop does inside a click handler.
            win::PumpPendingMessages();
            nestedSawSecond = handled.size() == 2;
        }
    });
    Push(1);
    Push(2);
    bridge.Nudge();
    win::PumpPendingMessages();
    EXPECT_TRUE(nestedSawSecond);
    EXPECT_EQ(handled, (std::vector<Sint32>{1, 2}));
}

TEST_F(EventBridgeTest, StopsCleanlyWhileWatching) {
    auto bridge = std::make_unique<sdl::EventBridge>(pipeFds[0], [](const SDL_Event&) {});
    bridge.reset();  // joins the watcher blocked on the quiet display
    SUCCEED();
}

}  // namespace
