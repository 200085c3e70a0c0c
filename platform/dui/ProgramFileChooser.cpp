/*
 * Runs an external dialog program and takes the file path from its standard output. Choose picks
 * the order of programs, Arguments builds the command line for each, and Run starts it, collects
 * its output while waiting modally and reaps the process. Unavailable means the dialog could not
 * be started and sends Choose on to the next program, whereas Chosen and Cancelled are final. Run
 * leaves no child behind: if the wait ends before the pipe does, it sends SIGTERM and then waits
 * for the exit.
 */
#include "platform/dui/ProgramFileChooser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dui/ModalWait.h"
#include "platform/win/FdWatch.h"
#include "platform/win/SpawnAttributes.h"
#include "platform/win/Utf8.h"

// POSIX leaves this declaration to the program. It is handed to the child so that the dialog gets
// the same display and session settings.
extern char** environ;

namespace dui {
namespace {

// The variable may hold several names separated by colons, so KDE is looked for anywhere in it. An
// unset variable counts as not KDE.
bool OnKde() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::strstr(desktop, "KDE") != nullptr;
}

// Puts a blank between patterns but none in front: "*.a" and "*.b" become "*.a *.b".
std::string Joined(const std::vector<std::string>& patterns) {
    std::string text;
    for (const std::string& pattern : patterns) text += (text.empty() ? "" : " ") + pattern;
    return text;
}

}  // namespace

std::vector<std::string> ProgramFileChooser::Arguments(const std::string& program, ChooserKind kind,
                                                       const FileDialogFilter& filter, const std::string& start) {
    const std::string title = win::WideToUtf8(filter.description.str());
    const std::string patterns = Joined(CaseInsensitivePatterns(filter));
    if (program == "zenity") {
        std::vector<std::string> argv{"zenity", "--file-selection", "--title=" + title,
                                      "--file-filter=" + title + " | " + patterns};
        if (kind == ChooserKind::Save) {
            argv.push_back("--save");
            argv.push_back("--confirm-overwrite");
        }
        if (!start.empty()) argv.push_back("--filename=" + start);
        return argv;
    }
    // kdialog wants the patterns before the title, the reverse of zenity's filter. Its start
    // location is a positional argument, so an empty one is replaced by "." to keep the filter in
    // its place.
    if (program == "kdialog") {
        // kdialog asks before overwriting by itself.
        return {"kdialog", "--title", title, kind == ChooserKind::Open ? "--getopenfilename" : "--getsavefilename",
                start.empty() ? std::string(".") : start,
                patterns + "|" + title};
    }
    // Run answers an empty vector with Unavailable, so an unknown name is passed over like a
    // missing program.
    return {};
}

ChooserResult ProgramFileChooser::Choose(ChooserKind kind, HWND owner, const FileDialogFilter& filter,
                                         const std::string& start, std::string& path) {
    const std::vector<std::string> order = OnKde() ? std::vector<std::string>{"kdialog", "zenity"}
                                                   : std::vector<std::string>{"zenity", "kdialog"};
    for (const std::string& program : order) {
        const ChooserResult result = Run(Arguments(program, kind, filter, start), owner, path);
        // A cancelled dialog ends the search here; going on would show the user a second dialog.
        if (result != ChooserResult::Unavailable) return result;
    }
    return ChooserResult::Unavailable;
}

ChooserResult ProgramFileChooser::Run(const std::vector<std::string>& argv, HWND owner, std::string& path) {
    path.clear();
    int out[2];
    // The empty vector is tested first so that no pipe is opened for it. O_CLOEXEC keeps both pipe
    // ends out of the started program, which gets just the copy made as its standard output.
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return ChooserResult::Unavailable;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    // posix_spawnp takes non-const pointers. They point into argv's strings, which must stay
    // unchanged until the spawn, and the list has to end with a null.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The dialog must end on the SIGTERM below, also when the program is being ended.
    posix_spawnattr_t attributes;
    const bool attributesMade = win::InitSpawnAttributes(attributes);
    pid_t child = -1;
    const int spawned =
        attributesMade ? posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ) : -1;
    if (attributesMade) posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end, or the read would never report the end of the
    // output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return ChooserResult::Unavailable;
    }
    std::string output;
    bool ended = false;
    {
        // Output may come in pieces, so it is appended until read returns 0, when the last writer
        // has closed the pipe. An interrupted read is left for the next notification, and other
        // errors end the wait. The inner scope destroys the watch before its descriptor is closed.
        win::FdWatch watch(out[0], [&] {
            char buffer[4096];
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got > 0)
                output.append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                ended = true;
        });
        if (watch.IsRunning()) WaitModally(owner, [&] { return ended; });
    }
    close(out[0]);
    int status = 0;
    // Without the signal, waitpid would block for as long as the dialog stayed open.
    if (!ended) kill(child, SIGTERM);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A dialog ended by a signal has no exit code and counts as cancelled, as does a nonzero code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ChooserResult::Cancelled;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // One absolute path, nothing else: anything more is not an answer this program asked for.
    if (output.empty() || output.front() != '/' || output.find('\n') != std::string::npos) return ChooserResult::Cancelled;
    path = output;
    return ChooserResult::Chosen;
}

}  // namespace dui
