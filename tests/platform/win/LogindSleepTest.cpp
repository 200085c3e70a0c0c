// logind's sleep signal on a private bus reaches the window as the platform's power messages;
// only logind itself is listened to, and its delay lock is held until the suspend was handled.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/LogindSleep.h"
#include "platform/win/Window.h"
#include "tests/support/PrivateBus.h"

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

// The part of logind the program uses: the sleep signal and the Inhibit call, whose lock is
// one end of a pipe the test keeps the other end of.
class FakeLogind {
public:
    // The object is added before the name is requested, so whoever finds the name also finds
    // Inhibit behind it. If the pipe cannot be made the name is never requested and Ready() stays
    // false.
    explicit FakeLogind(const testsupport::PrivateBus& bus) : peer_(bus)
    {
        if (pipe2(lock_, O_CLOEXEC) != 0)
            return;
        peer_.Call([this](sd_bus* bus) {
            sd_bus_add_object_vtable(bus, nullptr, kPath, kManager, kVtable, this);
            owned_ = sd_bus_request_name(bus, kLogind, 0) >= 0;
        });
    }
    // Closes through the peer, so that no Inhibit is using the descriptors meanwhile. An end that
    // is -1 was handed out already or never opened.
    ~FakeLogind()
    {
        peer_.Call([this](sd_bus*) {
            for (int fd : lock_)
                if (fd >= 0)
                    close(fd);
        });
    }
    bool Ready() const { return owned_; }
    void PrepareForSleep(bool sleeping)
    {
        peer_.Call([&](sd_bus* bus) { sd_bus_emit_signal(bus, kPath, kManager, "PrepareForSleep", "b", sleeping ? 1 : 0); });
    }
    int InhibitCalls() const { return inhibits_; }
    // True once every copy of the lock handed out has been closed.
    bool LockReleased() const
    {
        // The reading end reports POLLHUP once no writing end is open anywhere. The timeout of 0
        // makes this a look at the present state, not a wait.
        pollfd wait{lock_[0], POLLIN, 0};
        return poll(&wait, 1, 0) == 1 && (wait.revents & POLLHUP);
    }
    // Gives out a fresh lock at the next Inhibit: under the peer's lock, as Inhibit runs on its thread.
    void RenewLock()
    {
        // After an Inhibit the writing end is already -1, and closing that merely fails with
        // EBADF. Should the new pipe fail, both ends become -1, so the old numbers are not closed
        // a second time later.
        peer_.Call([this](sd_bus*) {
            close(lock_[0]);
            close(lock_[1]);
            if (pipe2(lock_, O_CLOEXEC) != 0)
                lock_[0] = lock_[1] = -1;
        });
    }

private:
    // Runs on the peer's thread and answers only a delay lock on sleep; other requests get an
    // error and are not counted. Each pipe serves one call: afterwards there is no writing end
    // left, so RenewLock must come before the next Inhibit.
    static int Inhibit(sd_bus_message* call, void* self, sd_bus_error*)
    {
        auto& logind = *static_cast<FakeLogind*>(self);
        const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
        sd_bus_message_read(call, "ssss", &what, &who, &why, &mode);
        if (std::string(what) != "sleep" || std::string(mode) != "delay")
            return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_INVALID_ARGS, "unexpected lock");
        ++logind.inhibits_;
        // sd-bus duplicates a descriptor that it appends to a message, so the reply keeps its own
        // copy when this one is closed.
        const int result = sd_bus_reply_method_return(call, "h", logind.lock_[1]);
        // Only the program's copy holds the lock now.
        close(logind.lock_[1]);
        logind.lock_[1] = -1;
        return result;
    }
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ssss", "h", &FakeLogind::Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("PrepareForSleep", "b", 0),
        SD_BUS_VTABLE_END,
    };

    testsupport::BusPeer peer_;
    int lock_[2] = {-1, -1};
    bool owned_ = false;
    // Atomic because the peer's thread counts while the test's thread reads.
    std::atomic<int> inhibits_{0};
};

class LogindSleepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.Running())
            GTEST_SKIP() << bus.Failure();
        // Only the wParam of power messages is kept, in order of arrival, so the tests can compare
        // whole sequences.
        window = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_POWERBROADCAST)
                events.push_back(wParam);
            return 0;
        });
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped, and then no window was made.
        if (window)
            DestroyWindow(window);
    }
    // Pumps the window's messages between looks at the condition; a plain wait would leave them
    // unhandled and the events list empty.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        return testsupport::WaitUntil(condition, [] { win::PumpPendingMessages(); });
    }

    testsupport::PrivateBus bus;
    HWND window = nullptr;
    std::vector<WPARAM> events;
};

TEST_F(LogindSleepTest, SleepAndWakeBecomeSuspendAndResumeAndTheDelayLockFollows)
{
    // Comes before the watch, so that the watch's first Inhibit finds someone to answer it, and is
    // destroyed after it.
    FakeLogind logind(bus);
    ASSERT_TRUE(logind.Ready());
    win::LogindSleepWatch watch(window);
    ASSERT_TRUE(watch.IsWatching()) << watch.Error();
    ASSERT_TRUE(PumpUntil([&] { return watch.HoldsDelayLock(); })) << "the delay lock is taken at start";
    EXPECT_FALSE(logind.LockReleased());
    // The first Inhibit used up the writing end, and the one after waking needs a new pipe. From
    // here LockReleased() speaks of the new pipe, so the first lock is followed through the watch
    // alone.
    logind.RenewLock();
    logind.PrepareForSleep(true);
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], PBT_APMSUSPEND);
    EXPECT_FALSE(watch.HoldsDelayLock()) << "released once the window has handled the suspend";
    logind.PrepareForSleep(false);
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], PBT_APMRESUMEAUTOMATIC);
    EXPECT_TRUE(PumpUntil([&] { return watch.HoldsDelayLock(); })) << "taken again for the next sleep";
    // One call at the start and one after waking.
    EXPECT_EQ(logind.InhibitCalls(), 2);
}

// The pipe is not renewed here, so LockReleased() still speaks of the first lock and shows that
// the descriptor itself was closed, not just that the watch says so.
TEST_F(LogindSleepTest, TheFirstLockIsReleasedWhenTheMachineSleeps)
{
    FakeLogind logind(bus);
    ASSERT_TRUE(logind.Ready());
    win::LogindSleepWatch watch(window);
    ASSERT_TRUE(PumpUntil([&] { return watch.HoldsDelayLock(); }));
    logind.PrepareForSleep(true);
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_TRUE(logind.LockReleased()) << "logind may let the machine sleep now";
}

TEST_F(LogindSleepTest, OnlyLogindItselfIsListenedTo)
{
    FakeLogind logind(bus);
    ASSERT_TRUE(logind.Ready());
    win::LogindSleepWatch watch(window);
    ASSERT_TRUE(watch.IsWatching()) << watch.Error();
    // This connection does not own logind's name. Its signal has the same path, interface and
    // member, so only the sender tells it apart.
    testsupport::BusPeer impostor(bus);
    impostor.Call([](sd_bus* b) {
        sd_bus_emit_signal(b, kPath, kManager, "PrepareForSleep", "b", 1);
        // A round trip through the daemon: the signal has been routed before this returns.
        sd_bus_call_method(b, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                           nullptr, nullptr, "");
    });
    // That a signal was dropped cannot be waited for, so a genuine one follows as a marker: once
    // it has arrived, the earlier one would have to stand before it in the list.
    logind.PrepareForSleep(false);
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<WPARAM>{PBT_APMRESUMEAUTOMATIC}) << "the impostor's suspend came first and was dropped";
}

TEST_F(LogindSleepTest, WithoutLogindSleepIsStillReportedButNotDelayed)
{
    // This peer owns the name but has no object at the path: Inhibit fails, while its signals
    // still come from the right sender.
    testsupport::BusPeer logind(bus);
    logind.Call([](sd_bus* b) { sd_bus_request_name(b, kLogind, 0); });
    win::LogindSleepWatch watch(window);
    ASSERT_TRUE(watch.IsWatching());
    // The failed lock shows up in Error(), yet the watch goes on, as the signal below proves.
    ASSERT_TRUE(PumpUntil([&] { return !watch.Error().empty(); })) << "the Inhibit call was answered with an error";
    EXPECT_FALSE(watch.HoldsDelayLock());
    logind.Call([](sd_bus* b) { sd_bus_emit_signal(b, kPath, kManager, "PrepareForSleep", "b", 1); });
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events[0], PBT_APMSUSPEND);
}

}  // namespace
