#pragma once
// Points the per-user folders (XDG data, config, state and runtime) at a fresh folder directly under
// /tmp for the lifetime of the object, so tests never touch the real home; restores them after.
// The session and system bus addresses point there too, at sockets that do not exist, and the
// locale is C (LC_ALL and LC_MESSAGES unset), so that a first start is in English.
#include <map>
#include <optional>
#include <string>

namespace testsupport {

class ScopedUserFolders {
public:
    ScopedUserFolders();
    ~ScopedUserFolders();
    ScopedUserFolders(const ScopedUserFolders&) = delete;
    ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;

    const std::string& Root() const { return root_; }
    std::string DataHome() const { return root_ + "/data"; }
    std::string ConfigHome() const { return root_ + "/config"; }
    std::string StateHome() const { return root_ + "/state"; }
    std::string RuntimeDir() const { return root_ + "/run"; }

private:
    std::string root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Absolute path of a file or folder of the source tree, e.g. SourcePath("res/skin").
std::string SourcePath(const std::string& relative);
// Absolute path under tests/data.
std::string TestDataPath(const std::string& relative);

// Removes a folder and everything below it; missing is fine.
void RemoveTree(const std::string& path);

}  // namespace testsupport
