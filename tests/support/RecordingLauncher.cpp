/*
 * Hands itself to the platform as the program launcher when constructed and withdraws when
 * destroyed. Launch and the test's own calls share one mutex, which guards the recorded vectors,
 * the result and the running flags.
 */
#include "tests/support/RecordingLauncher.h"

namespace testsupport {

RecordingLauncher::RecordingLauncher() { win::SetProgramLauncher(this); }

RecordingLauncher::~RecordingLauncher() { win::SetProgramLauncher(nullptr); }

void RecordingLauncher::SetResult(bool started) {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = started;
}

std::vector<std::vector<std::string>> RecordingLauncher::Launched() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return launched_;
}

void RecordingLauncher::EndAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const ProgramRunning& running : running_) *running = false;
    running_.clear();
}

bool RecordingLauncher::Launch(const std::vector<std::string>& argv, const ProgramRunning& running) {
    std::lock_guard<std::mutex> lock(mutex_);
    launched_.push_back(argv);
    // A refused launch leaves the caller's flag untouched; a flag set here is kept for EndAll to
    // clear.
    if (result_ && running) {
        *running = true;
        running_.push_back(running);
    }
    return result_;
}

}  // namespace testsupport
