#pragma once
// The loop every device's light thread follows: wait 1 ms on the stop event; while the command
// channel is closed wait 100 ms per turn; while the device follows the common light render
// nothing; otherwise count a turn and hand the count to the device's turn, which renders when
// the count reaches the mode's pace.
#include <functional>

#include "platform/win/Types.h"

class CLightThread {
public:
    enum class Gate { Closed, Synced, Open };
    // How turns are counted. The keyboard and the mouse count one whenever the tick count has
    // moved on by more than 1 ms; the headset and the mouse pad sleep 1 ms in every turn and count
    // every turn, so their turn lasts the wait and the sleep (two tick steps on this platform).
    enum class Pace { TickCount, SleepPerTurn };
    using GateFn = std::function<Gate()>;
    // Runs one turn; may restart the count.
    using TurnFn = std::function<void(unsigned& count)>;

    CLightThread() = default;
    CLightThread(const CLightThread&) = delete;
    CLightThread& operator=(const CLightThread&) = delete;
    ~CLightThread() { Stop(); }

    // Stops a running thread first.
    void Start(GateFn gate, TurnFn turn, Pace pace = Pace::TickCount);
    // Sets the stop event and joins: the thread sees the stop at its next wait, after the turn
    // under way (which may hold a light list lock) has finished.
    void Stop();
    bool IsRunning() const { return thread_ != nullptr; }

private:
    static void Loop(HANDLE stopEvent, const GateFn& gate, const TurnFn& turn, Pace pace);

    HANDLE stopEvent_ = nullptr;
    HANDLE thread_ = nullptr;
};
