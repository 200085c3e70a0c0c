#include "devices/light/LightThread.h"

#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Tick.h"

void CLightThread::Start(GateFn gate, TurnFn turn, Pace pace) {
    Stop();
    stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE stopEvent = stopEvent_;
    thread_ = win::StartThread(
        [stopEvent, gate = std::move(gate), turn = std::move(turn), pace] { Loop(stopEvent, gate, turn, pace); });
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
    stopEvent_ = nullptr;
}

void CLightThread::Loop(HANDLE stopEvent, const GateFn& gate, const TurnFn& turn, Pace pace) {
    win::NameCurrentThread("device-light");
    DWORD last = GetTickCount();
    unsigned count = 0;
    while (WaitForSingleObject(stopEvent, 1) == WAIT_TIMEOUT) {
        switch (gate()) {
        case Gate::Closed:
            // The 100 ms pause waits on the stop event, so a stop is not held up by it.
            if (WaitForSingleObject(stopEvent, 100) != WAIT_TIMEOUT)
                return;
            continue;
        case Gate::Synced: continue;
        case Gate::Open: break;
        }
        if (pace == Pace::SleepPerTurn) {
            Sleep(1);
            ++count;
        } else {
            const DWORD now = GetTickCount();
            if (now - last > 1) {
                last = now;
                ++count;
            }
        }
        turn(count);
    }
}
