// A process whose worker reads the clock after the process's static objects have gone, as a
// thread still running while exit() runs does. Ends with 0 when the read was sound.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/win/Clock.h"

namespace {

std::atomic<bool> staticsGone{false};
std::atomic<bool> readAfterThem{false};

// Registered before the clock is first read, so exit() runs it after the clock's own end.
void ReadTheClockOnceMore() {
    staticsGone = true;
    while (!readAfterThem) std::this_thread::yield();
}

}  // namespace

int main() {
    std::atexit(ReadTheClockOnceMore);
    static_cast<void>(win::Now());
    std::thread([] {
        while (!staticsGone) std::this_thread::yield();
        static_cast<void>(win::Now());
        readAfterThem = true;
    }).detach();
    return 0;
}
