/*
 * Runs a program by fork and exec, polls for its end and reads back its error stream from a
 * temporary file. The constructor sets the process id and the file's path; WaitForExit and the
 * destructor share reaped_, so a child already waited for is neither signalled nor waited for
 * again.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::optional<std::string>>& environment) {
    // With no arguments, no temporary file or a failed fork, pid_ stays at -1 and Started() is
    // false. A program that cannot be executed still counts as started and exits with 127.
    if (argv.empty()) return;
    char pattern[] = "/tmp/sela-child-XXXXXX";
    const int errors = ::mkstemp(pattern);
    if (errors < 0) return;
    errorFile_ = pattern;
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // Made before the fork: the child of a process with threads only calls what is safe there.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // A name in `environment` is left out here whether it is set or removed, and set ones are
        // added below: with A=1 inherited and {A, "2"} given, the child sees just A=2.
        if (!environment.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : environment)
        if (value) variables.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
        }
        ::dup2(errors, 2);
        ::execvpe(pointers[0], pointers.data(), envp.data());
        ::_exit(127);
    }
    ::close(errors);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!errorFile_.empty()) ::unlink(errorFile_.c_str());
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!reaped_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            // An end by signal leaves status_ empty, yet reaped_ ends the loop; later calls return
            // the same answer at once.
            if (WIFEXITED(status)) status_ = WEXITSTATUS(status);
        } else if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return status_;
}

std::string ChildProcess::Errors() const {
    std::ifstream in(errorFile_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
