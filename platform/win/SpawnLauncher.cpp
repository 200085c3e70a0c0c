#include "platform/win/SpawnLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace win {

bool SpawnLauncher::Launch(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The exec's outcome comes back through a pipe that closes by itself when the exec succeeds.
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (child == 0) {
        // Between fork and exec only async-signal-safe calls: the grandchild runs the program and
        // is adopted by init once the child has gone.
        close(status[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execvp(args[0], args.data());
            const int error = errno;
            (void)!write(status[1], &error, sizeof(error));
            _exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            (void)!write(status[1], &error, sizeof(error));
        }
        _exit(0);
    }
    close(status[1]);
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(status[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    return got == 0;
}

}  // namespace win
