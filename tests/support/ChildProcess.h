#pragma once
// Another program run by a test: started with an argument vector (no shell) and the test's
// environment with some variables changed, its error stream kept in a file, ended when the object
// goes (SIGTERM, then it is waited for).
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // `environment`: variables set (a value) or removed (nullopt) for the program only.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::map<std::string, std::optional<std::string>>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Its exit status once it has ended within `limit`; nullopt while it still runs (or was
    // ended by a signal).
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // What it wrote to its error stream so far.
    std::string Errors() const;

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::optional<int> status_;
    std::string errorFile_;
};

}  // namespace testsupport
