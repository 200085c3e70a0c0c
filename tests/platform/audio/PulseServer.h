#pragma once
// A private PulseAudio server for one test: a null sink as its only (and default) output, a
// socket in a folder of its own, no autospawn, no D-Bus. PULSE_SERVER points at it while it runs;
// a tone played into it comes back through the sink's monitor.
#include <atomic>
#include <string>
#include <thread>
#include <sys/types.h>

namespace audiotest {

class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool Running() const { return pid_ > 0; }
    // Why the server could not start, for the test's skip message.
    const std::string& Failure() const { return failure_; }
    static constexpr const char* kToneThreadName = "test-tone";

    const std::string& Address() const { return address_; }
    pid_t Pid() const { return pid_; }

    // Plays bursts of a 1 kHz tone (100 ms on, 100 ms off) into the default sink until stopped, from
    // a thread of this process named kToneThreadName and the sound library's own "threaded-ml".
    bool StartTone();
    void StopTone();

private:
    pid_t pid_ = -1;
    std::string folder_;
    std::string address_;
    std::string failure_;
    std::string savedServer_;
    bool hadServer_ = false;
    std::atomic<bool> playing_{false};
    std::thread tone_;
};

}  // namespace audiotest
