#include "platform/win/DisplayLoss.h"

#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace win {
namespace {

struct LossState {
    std::mutex mutex;
    std::vector<Display*> marked;
    std::function<void()> lost;
    XIOErrorHandler previous = nullptr;
};

LossState& State()
{
    // Never destroyed: a connection may find the server gone while the statics go.
    static LossState* state = new LossState;
    return *state;
}

std::atomic<bool> lostFlag{false};

// Xlib calls it after the handler below has run: returning lets the call that found the loss
// return its failure.
void CarryOn(Display*, void*) {}

int OnLost(Display* display)
{
    LossState& state = State();
    std::function<void()> lost;
    bool marked = false;
    bool first = false;
    {
        const std::lock_guard lock(state.mutex);
        marked = std::find(state.marked.begin(), state.marked.end(), display) != state.marked.end();
        first = !lostFlag.exchange(true);
        if (first)
            lost = state.lost;
    }
    if (first) {
        const char* name = DisplayString(display);
        std::fprintf(stderr, "KARVO Sela V2: the display %s went away; the program ends\n", name != nullptr ? name : "");
    }
    if (!marked)
        _exit(1);
    if (lost)
        lost();
    return 0;
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> lost)
{
    LossState& state = State();
    const std::lock_guard lock(state.mutex);
    state.lost = std::move(lost);
    lostFlag = false;
    state.previous = XSetIOErrorHandler(&OnLost);
}

DisplayLossWatch::~DisplayLossWatch()
{
    LossState& state = State();
    const std::lock_guard lock(state.mutex);
    XSetIOErrorHandler(state.previous);
    state.lost = nullptr;
    // The program's connections are closed with it.
    state.marked.clear();
}

void OutliveDisplayLoss(_XDisplay* display)
{
    if (display == nullptr)
        return;
    XSetIOErrorExitHandler(display, &CarryOn, nullptr);
    LossState& state = State();
    const std::lock_guard lock(state.mutex);
    state.marked.push_back(display);
}

bool DisplayLost() { return lostFlag.load(); }

}  // namespace win
