#pragma once
// A FakeClock installed for the lifetime of a test fixture.
#include "platform/win/Clock.h"

namespace wintest {

enum class Mode { Manual, AutoAdvance };

struct InstalledFakeClock {
    explicit InstalledFakeClock(Mode mode = Mode::Manual) {
        clock.SetAutoAdvance(mode == Mode::AutoAdvance);
        win::InstallClock(&clock);
    }
    ~InstalledFakeClock() { win::InstallClock(nullptr); }
    InstalledFakeClock(const InstalledFakeClock&) = delete;
    InstalledFakeClock& operator=(const InstalledFakeClock&) = delete;

    win::FakeClock clock;
};

}  // namespace wintest
