#include "devices/light/LightThread.h"

#include <chrono>

#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Tick.h"

namespace {

// One turn on the installed clock: one tick step, or two for a turn that also sleeps.
std::chrono::nanoseconds TurnLength(CLightThread::Pace pace) {
    return pace == CLightThread::Pace::SleepPerTurn ? 2 * win::kTickStep : win::kTickStep;
}

// The number of whole turns of the installed clock so far.
long long TurnIndex(CLightThread::Pace pace) { return win::Now() / TurnLength(pace); }

// Milliseconds from now until the turn `index` begins, rounded up; a wait that short lasts at
// least one tick step all the same.
DWORD MillisecondsUntilTurn(long long index, CLightThread::Pace pace) {
    const auto left = index * TurnLength(pace) - win::Now();
    return left.count() <= 0 ? 1 : static_cast<DWORD>((left.count() + 999'999) / 1'000'000);
}

}  // namespace

void CLightThread::Start(GateFn gate, TurnFn turn, Pace pace, IdleTurnsFn idleTurns) {
    Stop();
    stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    wakeEvent_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE stopEvent = stopEvent_;
    HANDLE wakeEvent = wakeEvent_;
    thread_ = win::StartThread([stopEvent, wakeEvent, gate = std::move(gate), turn = std::move(turn), pace,
                                idleTurns = std::move(idleTurns)] {
        Loop(stopEvent, wakeEvent, gate, turn, pace, idleTurns);
    });
}

void CLightThread::Stop() {
    if (stopEvent_ == nullptr)
        return;
    SetEvent(stopEvent_);
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    CloseHandle(stopEvent_);
    CloseHandle(wakeEvent_);
    stopEvent_ = nullptr;
    wakeEvent_ = nullptr;
}

void CLightThread::Wake() {
    if (wakeEvent_ != nullptr)
        SetEvent(wakeEvent_);
}

void CLightThread::Loop(HANDLE stopEvent, HANDLE wakeEvent, const GateFn& gate, const TurnFn& turn, Pace pace,
                        const IdleTurnsFn& idleTurns) {
    win::NameCurrentThread("device-light");
    const HANDLE waits[] = {stopEvent, wakeEvent};
    // The turn the count last moved in, and the turn the thread next looks at.
    long long counted = TurnIndex(pace);
    long long next = counted + 1;
    unsigned count = 0;
    for (;;) {
        if (WaitForMultipleObjects(2, waits, FALSE, MillisecondsUntilTurn(next, pace)) == WAIT_OBJECT_0)
            return;
        const long long now = TurnIndex(pace);
        next = now + 1;
        switch (gate()) {
        case Gate::Closed:
            // The 100 ms pause waits on the stop event, so a stop is not held up by it.
            if (WaitForSingleObject(stopEvent, 100) != WAIT_TIMEOUT)
                return;
            counted = TurnIndex(pace);
            next = counted + 1;
            continue;
        case Gate::Synced:
            counted = now;
            continue;
        case Gate::Idle:
            // No turn until a wake; the time asleep is not counted, so the effect goes on where
            // it stopped.
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0)
                return;
            counted = TurnIndex(pace);
            next = counted + 1;
            continue;
        case Gate::Open: break;
        }
        if (now <= counted)
            continue;
        // A turn counts the turns that passed: one, or those slept through.
        count += static_cast<unsigned>(now - counted);
        counted = now;
        turn(count);
        if (idleTurns)
            next += idleTurns(count);
    }
}
