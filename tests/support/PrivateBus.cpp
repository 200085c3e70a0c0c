/*
 * Gives a test its own D-Bus daemon and peers that talk on it. PrivateBus starts the daemon in a
 * temporary folder, reads its address from a pipe and points both the session and the system bus
 * variables at it until it is destroyed. Each connected BusPeer has a thread that processes its
 * connection, and a mutex shares that connection with the calling threads.
 */
#include "tests/support/PrivateBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/HangDeadline.h"

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

// nullopt means unset, which Restore keeps apart from a variable that is set but empty.
std::optional<std::string> Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Waits up to ten seconds for each character. A line cut short by a timeout, an error or the end
// of the stream gives an empty string, so half an address is not taken for a whole one.
std::string ReadLine(int fd) {
    std::string line;
    pollfd wait{fd, POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return c == '\n' ? line : std::string();
}

}  // namespace

PrivateBus::PrivateBus() {
    if (access(kDaemon, X_OK) != 0) {
        failure_ = std::string(kDaemon) + " is not installed (tools/bootstrap installs dbus-daemon)";
        return;
    }
    char folder[] = "/tmp/sela-bus-XXXXXX";
    if (!mkdtemp(folder)) {
        failure_ = "no folder for the bus";
        return;
    }
    folder_ = folder;
    const std::string config = folder_ + "/bus.conf";
    std::ofstream(config) << "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=" << folder_ << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe is close-on-exec; the copy at descriptor 3 is not, and it is where
    // --print-address=3 writes.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string configArg = "--config-file=" + config;
    // With --nofork the daemon stays the process in pid_, the one the destructor signals and waits
    // for.
    const char* argv[] = {kDaemon, configArg.c_str(), "--nofork", "--nopidfile", "--print-address=3", nullptr};
    const bool spawned = posix_spawn(&pid_, kDaemon, &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Without this the pipe would stay open on our side, and a daemon that died early would cost
    // the full timeout instead of an end of stream.
    close(fds[1]);
    if (spawned) address_ = ReadLine(fds[0]);
    close(fds[0]);
    if (address_.empty()) {
        failure_ = "dbus-daemon did not start";
        return;
    }
    // Reached once there is an address; the destructor tests address_ to know whether there is
    // anything to restore.
    savedSession_ = Getenv("DBUS_SESSION_BUS_ADDRESS");
    savedSystem_ = Getenv("DBUS_SYSTEM_BUS_ADDRESS");
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
    if (!address_.empty()) {
        Restore("DBUS_SESSION_BUS_ADDRESS", savedSession_);
        Restore("DBUS_SYSTEM_BUS_ADDRESS", savedSystem_);
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // Removed after the daemon has ended, since its socket lies in this folder.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

BusPeer::BusPeer(const PrivateBus& bus) {
    sd_bus* connection = nullptr;
    if (!bus.Running() || sd_bus_new(&connection) < 0) return;
    if (sd_bus_set_address(connection, bus.Address().c_str()) < 0 || sd_bus_set_bus_client(connection, 1) < 0 ||
        sd_bus_start(connection) < 0) {
        sd_bus_unref(connection);
        return;
    }
    // Set before the thread starts, because Dispatch reads it without the lock at first.
    bus_ = connection;
    thread_ = std::thread([this] { Dispatch(); });
}

BusPeer::~BusPeer() {
    // The thread must have ended before the connection is closed; it sees the flag after at most
    // one 20 ms poll and any processing under way.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
}

// fn runs on the caller's thread with Dispatch shut out; the flush sends what it queued before the
// lock is released.
void BusPeer::Call(const std::function<void(sd_bus*)>& fn) {
    std::lock_guard lock(mutex_);
    fn(bus_);
    sd_bus_flush(bus_);
}

std::string BusPeer::UniqueName() {
    std::lock_guard lock(mutex_);
    const char* name = nullptr;
    sd_bus_get_unique_name(bus_, &name);
    return name ? name : "";
}

void BusPeer::Dispatch() {
    const int fd = sd_bus_get_fd(bus_);
    while (!stop_) {
        short events;
        {
            std::lock_guard lock(mutex_);
            while (sd_bus_process(bus_, nullptr) > 0) {
            }
            events = static_cast<short>(sd_bus_get_events(bus_));
        }
        pollfd wait{fd, events, 0};
        // Polls without the lock so that Call can get in. The short timeout also lets the loop
        // notice stop_ and refresh the events it waits for.
        poll(&wait, 1, 20);
    }
}

// The condition is tested before the first pump, so one that already holds returns at once; pump
// runs on the calling thread between tests.
bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& pump) {
    const auto deadline = std::chrono::steady_clock::now() + kHangDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
