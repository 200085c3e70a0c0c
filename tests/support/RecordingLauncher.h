#pragma once
// A program launcher for tests: records every argument vector it is asked to start and starts
// nothing; answers true unless told otherwise, and what it "started" runs until EndAll. Installed for its lifetime; callers may be on any
// thread.
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/ProgramLauncher.h"

namespace testsupport {

class RecordingLauncher : public IProgramLauncher {
public:
    RecordingLauncher();
    ~RecordingLauncher() override;
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    void SetResult(bool started);
    std::vector<std::vector<std::string>> Launched() const;
    // Every program "started" so far has ended: their running flags go false.
    void EndAll();

    bool Launch(const std::vector<std::string>& argv, const ProgramRunning& running) override;

private:
    mutable std::mutex mutex_;
    bool result_ = true;
    std::vector<std::vector<std::string>> launched_;
    std::vector<ProgramRunning> running_;
};

}  // namespace testsupport
