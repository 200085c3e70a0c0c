#pragma once
// An injector installed as the input source for the lifetime of a fixture.
#include "platform/input/Input.h"

namespace inputtest {

struct InstalledInjector {
    InstalledInjector() { input::InstallBackend(&injector); }
    ~InstalledInjector() { input::InstallBackend(nullptr); }
    InstalledInjector(const InstalledInjector&) = delete;
    InstalledInjector& operator=(const InstalledInjector&) = delete;

    input::Injector injector;
};

// X numbers keys by their evdev code plus 8.
constexpr unsigned XKey(unsigned evdev) {
    return evdev + 8;
}

}  // namespace inputtest
