/*
 * Starts Xvfb as a child process and points DISPLAY at it until the destructor stops the child and
 * puts the old value back. The constructor forks, then waits for the display number that the child
 * writes to descriptor 3; when a step fails it fills failure_ instead of throwing. DISPLAY belongs
 * to the whole process, so clients connect after construction, and servers that overlap must go in
 * reverse order.
 */
#include "tests/platform/dui/sdl/XvfbServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sdltest {
namespace {

constexpr int kStartTimeoutMs = 60000;

}  // namespace

XvfbServer::XvfbServer(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into command's strings, so command must not change from here on.
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        failure_ = "no pipe for Xvfb";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], 3);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        failure_ = "cannot fork for Xvfb";
        return;
    }
    // Xvfb writes its display number and a newline once it accepts connections.
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    // The number may arrive in pieces, and the timeout applies to each wait. A child that exits
    // closes the pipe, so read returns 0 and the loop ends early.
    while (number.find('\n') == std::string::npos && ::poll(&readable, 1, kStartTimeoutMs) > 0) {
        char buffer[16];
        ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        failure_ = "Xvfb did not start (is the xvfb package installed?)";
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    // The text "99\n" becomes ":99".
    display_ = std::string(":").append(number.substr(0, number.find('\n')));
    if (const char* old = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        savedDisplay_ = old;
    }
    ::setenv("DISPLAY", display_.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    if (hadDisplay_) {
        ::setenv("DISPLAY", savedDisplay_.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

}  // namespace sdltest
