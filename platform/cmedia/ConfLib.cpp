/*
 * Holds the process's single library behind a mutex. LoadConfLibrary starts the backend on demand
 * and remembers the outcome, CurrentConfLibrary hands out what is there without starting anything,
 * and InstallConfLibrary swaps it. The lock covers the lookup and the start, not the later use of
 * the returned library.
 */
#include "platform/cmedia/ConfLib.h"

#include <mutex>

#include "platform/cmedia/ConfLibBackend.h"

namespace cmedia {
namespace {

constexpr int kFailed = -1;

// Stands in for a library that could not be loaded.
class MissingConfLibrary final : public ConfLibrary {
public:
    int ConfLibInit() override { return kFailed; }
    int CreateDeviceList() override { return kFailed; }
    int GetDeviceCount(int, unsigned*) override { return kFailed; }
    int GetDeviceById(int, unsigned, ConfLibDeviceInfo*) override { return kFailed; }
    int PropertyControl(ConfLibDeviceInfo, const wchar_t*, void**, void**, int) override { return kFailed; }
};

struct LoadedLibrary {
    std::mutex lock;
    bool attempted = false;
    std::unique_ptr<ConfLibrary> library;
};

LoadedLibrary& Loaded() {
    static LoadedLibrary loaded;
    return loaded;
}

}  // namespace

ConfLibrary* LoadConfLibrary() {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard<std::mutex> guard(loaded.lock);
    if (!loaded.attempted) {
        // Set before the start so that a null result counts too: later calls return null at once
        // instead of trying the card again.
        loaded.attempted = true;
        loaded.library = StartHeadsetBackend();
    }
    return loaded.library.get();
}

ConfLibrary& CurrentConfLibrary() {
    static MissingConfLibrary missing;
    LoadedLibrary& loaded = Loaded();
    std::lock_guard<std::mutex> guard(loaded.lock);
    return loaded.library ? *loaded.library : static_cast<ConfLibrary&>(missing);
}

// The previous library is destroyed here, so pointers and references obtained earlier must no
// longer be in use.
void InstallConfLibrary(std::unique_ptr<ConfLibrary> library) {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard<std::mutex> guard(loaded.lock);
    loaded.attempted = library != nullptr;
    loaded.library = std::move(library);
}

}  // namespace cmedia
