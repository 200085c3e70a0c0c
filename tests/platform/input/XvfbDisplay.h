#pragma once
// A private X server (Xvfb) for tests of the X11 backends: started on a free display, named by
// DISPLAY for the lifetime of the object, ended after.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace xtest {

// The extra arguments of a server with or without the shared-memory extension (MIT-SHM).
inline std::vector<std::string> SharedMemory(bool on) {
    return on ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"};
}

class XvfbDisplay {
public:
    static constexpr const char* kServer = "/usr/bin/Xvfb";

    // `screen`: the size and depth of screen 0; `extra`: further arguments.
    explicit XvfbDisplay(const std::string& screen = "1280x1024x24", const std::vector<std::string>& extra = {}) {
        if (access(kServer, X_OK) != 0) {
            return;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server writes its display number to fd 3 once it accepts connections.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<const char*> argv = {kServer, "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp"};
        for (const std::string& argument : extra) {
            argv.push_back(argument.c_str());
        }
        argv.push_back(nullptr);
        const bool spawned =
            posix_spawn(&server_, kServer, &actions, nullptr, const_cast<char**>(argv.data()), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned) {
            ReadDisplay(fds[0]);
        }
        close(fds[0]);
        if (!display_.empty()) {
            const char* previous = std::getenv("DISPLAY");
            if (previous) {
                previous_ = previous;
            }
            setenv("DISPLAY", display_.c_str(), 1);
        }
    }

    ~XvfbDisplay() {
        if (previous_) {
            setenv("DISPLAY", previous_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // False when Xvfb is not installed or did not come up.
    bool Running() const { return !display_.empty(); }
    // The server's process, for measuring what it spends.
    pid_t Pid() const { return server_; }

private:
    void ReadDisplay(int fd) {
        std::string number;
        pollfd wait{fd, POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 60000) == 1 && read(fd, &c, 1) == 1 && c != '\n') {
            number += c;
        }
        if (!number.empty() && c == '\n') {
            display_ = ":" + number;
        }
    }

    pid_t server_ = -1;
    std::string display_;
    std::optional<std::string> previous_;
};

}  // namespace xtest
