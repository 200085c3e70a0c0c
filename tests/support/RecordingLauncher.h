#pragma once
// A program launcher for tests: records every argument vector it is asked to start and starts
// nothing; answers true unless told otherwise. Installed for its lifetime; callers may be on any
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

    bool Launch(const std::vector<std::string>& argv) override;

private:
    mutable std::mutex mutex_;
    bool result_ = true;
    std::vector<std::vector<std::string>> launched_;
};

}  // namespace testsupport
