#pragma once
// A D-Bus daemon of one test's own (dbus-daemon with a configuration that allows everything and
// activates nothing), and peers on it that play the desktop's services from a thread of their
// own. The machine's buses are never touched: the session and system bus addresses point at the
// private daemon while it runs.
#include <poll.h>
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sd_bus;

namespace testsupport {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Running() const { return !address_.empty(); }
    // Why the daemon could not start, for the test's skip message.
    const std::string& Failure() const { return failure_; }
    const std::string& Address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string folder_;
    std::string address_;
    std::string failure_;
    std::optional<std::string> savedSession_;
    std::optional<std::string> savedSystem_;
};

// One connection to the private bus, dispatched on its own thread. Everything a test does with
// it goes through Call, which runs on the caller's thread while the dispatch is held.
class BusPeer {
public:
    explicit BusPeer(const PrivateBus& bus);
    ~BusPeer();
    BusPeer(const BusPeer&) = delete;
    BusPeer& operator=(const BusPeer&) = delete;

    bool Connected() const { return bus_ != nullptr; }
    // Runs fn with the connection, then sends what it queued.
    void Call(const std::function<void(sd_bus*)>& fn);
    // The connection's unique name.
    std::string UniqueName();

private:
    void Dispatch();

    sd_bus* bus_ = nullptr;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Polls the condition (each time under nothing but the caller's own locks) until it holds or
// a minute of real time has passed (only a bus that never answers), running `pump` between polls.
bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& pump);

}  // namespace testsupport
