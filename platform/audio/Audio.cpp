#include "platform/audio/Audio.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace audio {

namespace {

std::atomic<Backend*> installed{nullptr};

// A steady 440 Hz tone in 10 ms packets, for running the program without a sound server.
std::unique_ptr<Backend> CreateDemoBackend() {
    auto backend = std::make_unique<SyntheticBackend>();
    backend->SetRepeatingPacket({ToneSignal(480, 2, 440.0 / 48000.0, 8000.0), 0});
    return backend;
}

Backend& EnvironmentBackend() {
    static const std::unique_ptr<Backend> backend = [] {
        const char* choice = std::getenv("SELA_AUDIO");
        return choice && std::string_view(choice) == "synthetic" ? CreateDemoBackend() : CreatePulseBackend();
    }();
    return *backend;
}

}  // namespace

Backend& CurrentBackend() {
    Backend* backend = installed.load();
    return backend ? *backend : EnvironmentBackend();
}

void InstallBackend(Backend* backend) {
    installed.store(backend);
}

}  // namespace audio
