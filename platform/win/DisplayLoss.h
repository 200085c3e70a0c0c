#pragma once
// The X server going away. Xlib's own handler ends the process there and then (exit(1)), with the
// program's threads still running and its static objects destroyed under them: instead the loss is
// said once on the error stream and told to the program, which ends as a quit does. Each connection
// the program keeps open is marked, so that its calls fail from then on instead of ending the
// process; a loss seen on any other connection ends the process at once, without running the
// static destructors under the threads.
#include <functional>

struct _XDisplay;

namespace win {

// Takes over Xlib's handling of a lost connection for as long as the object lives, `lost` run
// once, on the thread whose call found the server gone, with no Xlib lock held.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> lost);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

// Marks a connection the program keeps open while the watch lives: once the server is gone its
// calls return failures.
void OutliveDisplayLoss(_XDisplay* display);
// Whether a connection found the server gone since the watch began.
bool DisplayLost();

}  // namespace win
