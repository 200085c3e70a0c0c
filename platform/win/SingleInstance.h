#pragma once
// One running copy per user, in place of the platform's named mutex: an flock on "<name>.lock"
// in the private runtime folder (Folders.h). The lock goes with the process, so a lock file
// left by a copy that died does not block the next start.
#include <string>

namespace win {

class SingleInstanceLock {
public:
    enum class State {
        Acquired,
        HeldElsewhere,  // another running copy holds it
        Failed,         // no usable folder or lock file; the reason is in Error()
    };

    // The name is used as a file name: it may not contain '/' or be "." or "..".
    explicit SingleInstanceLock(const std::wstring& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    State GetState() const { return state_; }
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Failed;
    std::string error_;
};

}  // namespace win
