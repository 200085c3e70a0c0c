#include "platform/win/Clock.h"

#include <atomic>
#include <ctime>

namespace win {
namespace {

SystemClock& TheSystemClock() {
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*> installed{nullptr};

}  // namespace

Clock& CurrentClock() {
    Clock* clock = installed.load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

void InstallClock(Clock* clock) { installed.store(clock, std::memory_order_release); }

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
    std::lock_guard lock(mutex_);
    monotonic_ += step;
}

void FakeClock::SetLocal(const LocalTime& now) {
    std::lock_guard lock(mutex_);
    localBase_ = ToEpochMilliseconds(now) - std::chrono::duration_cast<std::chrono::milliseconds>(monotonic_);
}

std::chrono::milliseconds ToEpochMilliseconds(const LocalTime& time) {
    using namespace std::chrono;
    const sys_days days{year{time.year} / month{static_cast<unsigned>(time.month)} /
                        day{static_cast<unsigned>(time.day)}};
    return duration_cast<milliseconds>(days.time_since_epoch()) + hours{time.hour} + minutes{time.minute} +
           seconds{time.second} + milliseconds{time.millisecond};
}

LocalTime FromEpochMilliseconds(std::chrono::milliseconds sinceEpoch) {
    using namespace std::chrono;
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
