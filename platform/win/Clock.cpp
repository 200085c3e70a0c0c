/*
 * Reads time and blocks threads until a condition holds, a deadline passes or a key is woken, on
 * the real clock or a fake one. Waiting threads register under one shared mutex and sleep on
 * condition variables of their own. With auto-advance, a waiting thread that finds no counted
 * thread running moves the fake clock to the next deadline. The wait mutex is taken before a fake
 * clock's own, never after it.
 */
#include "platform/win/Clock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "platform/win/WaitLock.h"

namespace win {

// Moves a fake clock from inside a wait. Advance would not do there: it ends in WakeWaiters, which
// takes the wait mutex the waiting thread already holds.
struct ClockJump {
    static void To(FakeClock& clock, std::chrono::nanoseconds monotonic) { clock.JumpTo(monotonic); }
};

namespace {

// Never destroyed: a thread that outlives main (a detached worker, one still ending after it was
// waited for, any thread while exit() runs) reads the clock while static objects go away.
SystemClock& TheSystemClock() {
    static auto* clock = new SystemClock;
    return *clock;
}

std::atomic<Clock*> installed{nullptr};

struct Waiter {
    const std::function<bool()>* ready;
    std::optional<std::chrono::nanoseconds> deadline;
    std::span<const void* const> keys;  // none: any wake may concern it
    std::condition_variable wake;
    bool kicked = false;                // a wake on one of its keys came
};

// The mutex guards the other fields. liveThreads counts running threads as well as waiting ones.
struct WaitState {
    std::mutex mutex;
    std::vector<Waiter*> waiters;
    std::multiset<std::chrono::nanoseconds> pending;
    size_t liveThreads = 0;
};

// Never destroyed: threads may still wait while static objects go away at exit.
WaitState& State() {
    static auto* state = new WaitState;
    return *state;
}

// Whether this thread is counted among the live threads auto-advance waits for.
struct LiveThread {
    bool counted = false;
    ~LiveThread() {
        if (!counted) return;
        auto lock = detail::LockWaits();
        detail::UncountThreadLocked();
    }
};
thread_local LiveThread thisThread;

// Runs other threads' conditions on this thread under the wait mutex, so a condition must neither
// take that mutex nor depend on the calling thread.
bool AnotherWaiterCanGoOn(const WaitState& state, const Waiter& self, std::chrono::nanoseconds now) {
    return std::any_of(state.waiters.begin(), state.waiters.end(), [&](const Waiter* waiter) {
        return waiter != &self && ((waiter->deadline && *waiter->deadline <= now) || (*waiter->ready)());
    });
}

// Strictly later than now, since a jump to a time already reached would move nothing: at 10 ms,
// with waits until 10 and 30 and a pending 20, it gives 20.
std::optional<std::chrono::nanoseconds> EarliestDeadlineAfter(const WaitState& state, std::chrono::nanoseconds now) {
    std::optional<std::chrono::nanoseconds> earliest;
    const auto consider = [&](std::chrono::nanoseconds at) {
        if (at > now && (!earliest || at < *earliest)) earliest = at;
    };
    for (const Waiter* waiter : state.waiters) {
        if (waiter->deadline) consider(*waiter->deadline);
    }
    if (const auto next = state.pending.upper_bound(now); next != state.pending.end()) consider(*next);
    return earliest;
}

bool HasKey(const Waiter& waiter, const void* key) {
    return std::find(waiter.keys.begin(), waiter.keys.end(), key) != waiter.keys.end();
}

}  // namespace

namespace detail {

std::unique_lock<std::mutex> LockWaits() { return std::unique_lock(State().mutex); }

void WakeLocked() {
    for (Waiter* waiter : State().waiters) waiter->wake.notify_one();
}

// A kicked waiter leaves WaitLocked even if its condition is still false; the others notified here
// only check theirs again and sleep on.
void WakeKeyLocked(const void* key) {
    // On a fake clock every wait sees every change, so that auto-advance stays as it was.
    const bool everyone = dynamic_cast<FakeClock*>(&CurrentClock()) != nullptr;
    for (Waiter* waiter : State().waiters) {
        if (HasKey(*waiter, key)) {
            waiter->kicked = true;
            waiter->wake.notify_one();
        } else if (everyone || waiter->keys.empty()) {
            waiter->wake.notify_one();
        }
    }
}

// True when the condition held, false on a deadline or a kick. The condition is tried first, so
// one met right at the deadline still counts.
bool WaitLocked(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                std::optional<std::chrono::nanoseconds> deadline, std::span<const void* const> keys) {
    WaitState& state = State();
    if (!thisThread.counted) {
        thisThread.counted = true;
        ++state.liveThreads;
    }
    Waiter self{&ready, deadline, keys, {}, false};
    state.waiters.push_back(&self);
    struct Leave {
        WaitState& state;
        const Waiter* self;
        ~Leave() { state.waiters.erase(std::find(state.waiters.begin(), state.waiters.end(), self)); }
    } leave{state, &self};

    for (;;) {
        if (ready()) return true;
        if (self.kicked) return false;
        Clock& clock = CurrentClock();
        const auto now = clock.Monotonic();
        if (deadline && now >= *deadline) return false;
        if (auto* fake = dynamic_cast<FakeClock*>(&clock)) {
            // With three live threads and two waiting, one still runs and may act at the present
            // time, so the clock stands still.
            if (fake->AutoAdvance() && state.waiters.size() == state.liveThreads &&
                !AnotherWaiterCanGoOn(state, self, now)) {
                if (const auto target = EarliestDeadlineAfter(state, now)) {
                    ClockJump::To(*fake, *target);
                    WakeLocked();
                    continue;
                }
            }
            self.wake.wait(lock);
        } else if (deadline) {
            // The deadline belongs to the installed clock, so only the remainder is carried over:
            // until 500 ms, at 420 ms, it sleeps 80 ms.
            self.wake.wait_until(lock, std::chrono::steady_clock::now() + (*deadline - now));
        } else {
            self.wake.wait(lock);
        }
    }
}

// Counts a thread before it runs, so auto-advance cannot jump in between; AdoptCountedThread then
// sets that thread's flag without counting it twice.
void CountStartingThread() {
    auto lock = LockWaits();
    ++State().liveThreads;
}

void AdoptCountedThread() { thisThread.counted = true; }

void UncountThreadLocked() {
    if (!thisThread.counted) return;
    thisThread.counted = false;
    UncountStartingThreadLocked();
}

// The lower count may now equal the number of waiters, as when three live and two waiting become
// two and two, so sleepers must look again for a jump.
void UncountStartingThreadLocked() {
    --State().liveThreads;
    WakeLocked();
}

}  // namespace detail

Clock& CurrentClock() {
    Clock* clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

// The pointer is kept, not owned; null brings back the system clock. Sleepers are woken because
// they timed their sleep by the former clock.
void InstallClock(Clock* clock) {
    installed.store(clock, std::memory_order_release);
    WakeWaiters();
}

std::chrono::nanoseconds Now() { return CurrentClock().Monotonic(); }

bool WaitForCondition(const std::function<bool()>& ready, std::optional<std::chrono::nanoseconds> deadline) {
    auto lock = detail::LockWaits();
    return detail::WaitLocked(lock, ready, deadline);
}

// Waits until the other counted threads are all waiting with nothing to do. Patience is real time,
// since a fake clock may stand still meanwhile.
bool SettleOtherThreads(std::chrono::nanoseconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    {
        // The caller counts from now on, as after a wait: auto-advance must not jump while it runs.
        auto lock = detail::LockWaits();
        if (!thisThread.counted) {
            thisThread.counted = true;
            ++State().liveThreads;
        }
    }
    for (;;) {
        {
            auto lock = detail::LockWaits();
            const WaitState& state = State();
            const size_t others = state.liveThreads - 1;
            const auto now = CurrentClock().Monotonic();
            const bool anyCanGoOn = std::any_of(state.waiters.begin(), state.waiters.end(), [&](const Waiter* waiter) {
                // A notified thread stays listed until it gets the mutex, so being listed does not
                // prove it idle.
                return waiter->kicked || (waiter->deadline && *waiter->deadline <= now) || (*waiter->ready)();
            });
            if (state.waiters.size() == others && !anyCanGoOn) return true;
        }
        if (std::chrono::steady_clock::now() > giveUp) return false;
        // A pause, not a yield: a thread on its way into a wait needs the lock this loop takes.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void WakeWaiters() {
    auto lock = detail::LockWaits();
    detail::WakeLocked();
}

PendingDeadline::PendingDeadline(std::chrono::nanoseconds at) : at_(at) {
    auto lock = detail::LockWaits();
    State().pending.insert(at_);
    detail::WakeLocked();
}

PendingDeadline::~PendingDeadline() {
    auto lock = detail::LockWaits();
    // Erasing by iterator removes one entry; erasing by value would also drop equal deadlines of
    // other holders.
    State().pending.erase(State().pending.find(at_));
    detail::WakeLocked();
}

std::chrono::nanoseconds SystemClock::Monotonic() const {
    return std::chrono::steady_clock::now().time_since_epoch();
}

LocalTime SystemClock::Local() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     static_cast<int>(ms.count())};
}

FakeClock::FakeClock(const LocalTime& start) : localBase_(ToEpochMilliseconds(start)) {}

std::chrono::nanoseconds FakeClock::Monotonic() const {
    std::lock_guard lock(mutex_);
    return monotonic_;
}

LocalTime FakeClock::Local() const {
    std::lock_guard lock(mutex_);
    return FromEpochMilliseconds(localBase_ + std::chrono::duration_cast<std::chrono::milliseconds>(monotonic_));
}

void FakeClock::Advance(std::chrono::nanoseconds step) {
    {
        std::lock_guard lock(mutex_);
        monotonic_ += step;
    }
    // Called after mutex_ is released: waiters read the clock while holding the wait mutex, so
    // taking the two the other way round could deadlock.
    WakeWaiters();
}

// Never goes back, and wakes nobody: the waiting thread that jumps holds the wait mutex and does
// that itself.
void FakeClock::JumpTo(std::chrono::nanoseconds monotonic) {
    std::lock_guard lock(mutex_);
    monotonic_ = std::max(monotonic_, monotonic);
}

void FakeClock::SetAutoAdvance(bool on) {
    {
        std::lock_guard lock(mutex_);
        autoAdvance_ = on;
    }
    WakeWaiters();
}

bool FakeClock::AutoAdvance() const {
    std::lock_guard lock(mutex_);
    return autoAdvance_;
}

// Shifts only the base, so deadlines keep their distance: at 90 s monotonic, setting 09:00:00
// makes the base 08:58:30.
void FakeClock::SetLocal(const LocalTime& now) {
    std::lock_guard lock(mutex_);
    localBase_ = ToEpochMilliseconds(now) - std::chrono::duration_cast<std::chrono::milliseconds>(monotonic_);
}

// Treats the fields as if they were UTC, with no zone or daylight saving, so that
// FromEpochMilliseconds gives a valid time's fields back.
std::chrono::milliseconds ToEpochMilliseconds(const LocalTime& time) {
    using namespace std::chrono;
    const sys_days days{year{time.year} / month{static_cast<unsigned>(time.month)} /
                        day{static_cast<unsigned>(time.day)}};
    return duration_cast<milliseconds>(days.time_since_epoch()) + hours{time.hour} + minutes{time.minute} +
           seconds{time.second} + milliseconds{time.millisecond};
}

LocalTime FromEpochMilliseconds(std::chrono::milliseconds sinceEpoch) {
    using namespace std::chrono;
    // floor, not a truncating cast, keeps the rest from going negative before 1970: -1 ms is day
    // -1 plus 86399999 ms, so 23:59:59.999.
    const auto days = floor<std::chrono::days>(sinceEpoch);
    const year_month_day date{sys_days{days}};
    auto rest = sinceEpoch - days;
    const auto h = duration_cast<hours>(rest);
    rest -= h;
    const auto m = duration_cast<minutes>(rest);
    rest -= m;
    const auto s = duration_cast<seconds>(rest);
    rest -= s;
    return LocalTime{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(h.count()),
                     static_cast<int>(m.count()), static_cast<int>(s.count()), static_cast<int>(rest.count())};
}

}  // namespace win
