#pragma once
// The loop every device's light thread follows: wait 1 ms on the stop event; while the command
// channel is closed wait 100 ms per turn; while the device follows the common light render
// nothing; otherwise count one turn whenever the tick count has moved on by more than 1 ms and
// hand the count to the device's turn, which renders when the count reaches the mode's pace.
#include <functional>

#include "platform/win/Types.h"

class CLightThread {
public:
    enum class Gate { Closed, Synced, Open };
    using GateFn = std::function<Gate()>;
    // Runs one turn; may restart the count.
    using TurnFn = std::function<void(unsigned& count)>;

    CLightThread() = default;
    CLightThread(const CLightThread&) = delete;
    CLightThread& operator=(const CLightThread&) = delete;
    ~CLightThread() { Stop(); }

    // Stops a running thread first.
    void Start(GateFn gate, TurnFn turn);
    // Sets the stop event and joins: the thread sees the stop at its next wait, after the turn
    // under way (which may hold a light list lock) has finished.
    void Stop();
    bool IsRunning() const { return thread_ != nullptr; }

private:
    static void Loop(HANDLE stopEvent, const GateFn& gate, const TurnFn& turn);

    HANDLE stopEvent_ = nullptr;
    HANDLE thread_ = nullptr;
};
