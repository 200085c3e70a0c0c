/*
 * Runs a PulseAudio process of its own for a test and plays a pulsing tone into it. The
 * constructor forks the server, waits until its socket takes a connection and only then points
 * PULSE_SERVER at it; each way of failing leaves a reason in failure_ and no positive pid_.
 * StartTone opens a playback stream and gives it to a thread, which runs until StopTone clears
 * playing_. The destructor goes the other way round: tone, server, environment, folder.
 */
#include "tests/platform/audio/PulseServer.h"

#include <pthread.h>

#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace audiotest {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(60);
// Used for the stream's format, the length of the burst and the pitch of the sine, which have to
// agree.
constexpr uint32_t kRate = 44100;

// Tries a real connection, because a socket file may exist before anyone listens on it.
bool Accepts(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // string::copy writes no terminator; the zeroed struct and the byte held back supply it. A
    // longer path would be cut, but this one has 29 characters.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

PulseServer::PulseServer()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/sela-pulse-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        failure_ = "no folder for the PulseAudio server";
        return;
    }
    folder_ = folder;
    const std::string socketPath = folder_ + "/native";
    // Without daemonizing, the forked process stays the server itself, so pid_ is the right one to
    // signal and wait for. The idle time of -1 keeps it from leaving while no client is connected.
    std::vector<std::string> command{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                     "--use-pid-file=no", "--log-target=stderr",
                                     "-L", "module-null-sink sink_name=sela_test_sink",
                                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socketPath};
    // The pointers lead into the strings of command, which must stay unchanged until execvp has
    // run; the null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // Its own home and runtime folders: nothing of the machine's sound setup is read or changed.
        ::setenv("HOME", folder, 1);
        ::setenv("XDG_RUNTIME_DIR", folder, 1);
        ::setenv("XDG_CONFIG_HOME", folder, 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("DISPLAY");
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        failure_ = "cannot fork for the PulseAudio server";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!Accepts(socketPath)) {
        int status = 0;
        // With WNOHANG the call returns 0 while the server still runs. Getting the pid back means
        // that it has ended and is already reaped.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // 127 is what the child itself returns when execvp could not start the program.
            failure_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                           ? "pulseaudio is not installed (tools/bootstrap --test installs it)"
                           : "pulseaudio exited at start";
            // The reaped pid may be given to another process; -1 keeps the destructor from
            // signalling it and makes Running() false.
            pid_ = -1;
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            failure_ = "pulseaudio did not open its socket within 10 s";
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    address_ = "unix:" + socketPath;
    // The old value is copied before setenv, which may make the pointer from getenv invalid.
    // PULSE_SERVER is changed on this path alone, so the destructor restores it only when pid_ is
    // positive.
    if (const char* old = std::getenv("PULSE_SERVER")) {
        hadServer_ = true;
        savedServer_ = old;
    }
    ::setenv("PULSE_SERVER", address_.c_str(), 1);
}

PulseServer::~PulseServer()
{
    // Comes first: the tone thread uses this object and the server, and destroying a std::thread
    // that is still joinable ends the program.
    StopTone();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        if (hadServer_)
            ::setenv("PULSE_SERVER", savedServer_.c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }
    if (!folder_.empty()) {
        std::error_code error;
        // The error_code overload reports a failure without throwing, which a destructor must not
        // do. The server has been waited for by now and no longer uses the folder.
        std::filesystem::remove_all(folder_, error);
    }
}

// Call StopTone before starting another tone: assigning to tone_ while it is joinable ends the
// program.
bool PulseServer::StartTone()
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
    int error = 0;
    pa_simple* stream = pa_simple_new(address_.c_str(), "sela test tone", PA_STREAM_PLAYBACK, nullptr, "tone", &spec,
                                      nullptr, nullptr, &error);
    if (stream == nullptr)
        return false;
    // Set before the thread exists, or its loop could read false and end without playing.
    playing_ = true;
    tone_ = std::thread([this, stream] {
        pthread_setname_np(pthread_self(), kToneThreadName);
        // 100 ms of tone, then 100 ms of silence: the spectrum keeps changing.
        std::vector<int16_t> burst(2 * kRate / 5);
        // Fills the first 4410 of the 8820 stereo frames; the rest keep the zeros of the vector
        // and are the silence. The 4410 frames hold exactly 100 periods, so the tone stops close
        // to zero.
        for (uint32_t frame = 0; frame < kRate / 10; ++frame) {
            const auto value = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000.0 * frame / kRate));
            burst[2 * frame] = burst[2 * frame + 1] = value;
        }
        int writeError = 0;
        // The write blocks until the server has taken the data, which paces the loop. playing_ is
        // read once per burst, so a stop takes effect after the current write; a write error ends
        // the loop too.
        while (playing_ && pa_simple_write(stream, burst.data(), burst.size() * sizeof(int16_t), &writeError) >= 0) {
        }
        pa_simple_free(stream);
    });
    return true;
}

void PulseServer::StopTone()
{
    playing_ = false;
    // Allows a stop without a start and a second stop, as the destructor makes after a test's own.
    if (tone_.joinable())
        tone_.join();
}

}  // namespace audiotest
