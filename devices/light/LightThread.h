#pragma once
// The loop every device's light thread follows: wait one turn on the stop event; while the command
// channel is closed wait 100 ms per turn; while the device follows the common light render
// nothing; while nothing needs its light (no host frames, no preview in view) wait for a wake;
// otherwise count a turn and hand the count to the device's turn, which renders when the count
// reaches the mode's pace. Turns that would only count are slept through in one wait and counted
// on waking, so the effect keeps its pace while the thread wakes only for work.
#include <functional>

#include "platform/win/Types.h"

class CLightThread {
public:
    enum class Gate { Closed, Synced, Idle, Open };
    // How long a turn lasts. The keyboard and the mouse count one whenever the tick count has
    // moved on a step; the headset and the mouse pad sleep 1 ms in every turn and count every
    // turn, so their turn lasts the wait and the sleep (two tick steps on this platform). The
    // count moves only while the gate is open.
    enum class Pace { TickCount, SleepPerTurn };
    using GateFn = std::function<Gate()>;
    // Runs one turn; may restart the count.
    using TurnFn = std::function<void(unsigned& count)>;
    // After a turn: how many of the next turns would do nothing but count.
    using IdleTurnsFn = std::function<unsigned(unsigned count)>;

    CLightThread() = default;
    CLightThread(const CLightThread&) = delete;
    CLightThread& operator=(const CLightThread&) = delete;
    ~CLightThread() { Stop(); }

    // Stops a running thread first. Without idleTurns every turn is run.
    void Start(GateFn gate, TurnFn turn, Pace pace = Pace::TickCount, IdleTurnsFn idleTurns = nullptr);
    // Sets the stop event and joins: the thread sees the stop at its next wait, after the turn
    // under way (which may hold a light list lock) has finished.
    void Stop();
    bool IsRunning() const { return thread_ != nullptr; }
    // Ends the thread's present wait so that it looks at its gate again: something its light
    // depends on changed. Any thread may call it.
    void Wake();

    // The turns before a mode whose pace is `pace` counts renders again, for the idle-turn
    // functions: a turn renders once the count reaches the pace.
    static unsigned TurnsBeforeDue(unsigned count, unsigned pace) { return pace > count + 1 ? pace - count - 1 : 0; }

private:
    static void Loop(HANDLE stopEvent, HANDLE wakeEvent, const GateFn& gate, const TurnFn& turn, Pace pace,
                     const IdleTurnsFn& idleTurns);

    HANDLE stopEvent_ = nullptr;
    HANDLE wakeEvent_ = nullptr;
    HANDLE thread_ = nullptr;
};
