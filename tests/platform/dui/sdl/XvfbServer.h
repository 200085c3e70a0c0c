#pragma once
// A private X server for one test: Xvfb on a display number it picks itself (-displayfd), so
// tests can run in parallel. DISPLAY points at it for the server's lifetime.
#include <string>
#include <vector>
#include <sys/types.h>

namespace sdltest {

class XvfbServer {
public:
    // `arguments` are added to the server's command line.
    explicit XvfbServer(const std::vector<std::string>& arguments = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return pid_ > 0 && !display_.empty(); }
    // Why the server could not start, for the test's skip message.
    const std::string& Failure() const { return failure_; }
    const std::string& Display() const { return display_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
    std::string savedDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace sdltest
