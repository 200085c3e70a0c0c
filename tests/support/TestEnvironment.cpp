#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {
namespace {

constexpr const char* kVariables[] = {"XDG_DATA_HOME",   "XDG_CONFIG_HOME",          "XDG_STATE_HOME",
                                      "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS",
                                      "LC_ALL",          "LC_MESSAGES",              "LANG"};

// A Unix socket path holds at most 108 bytes; the runtime folder must leave room for its names.
constexpr size_t kMaxRootLength = 40;

}  // namespace

ScopedUserFolders::ScopedUserFolders() {
    char pattern[] = "/tmp/sela-test-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("cannot create a test folder under /tmp");
    root_ = pattern;
    if (root_.size() > kMaxRootLength) throw std::runtime_error("test folder path too long: " + root_);
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    for (const auto& folder : {DataHome(), ConfigHome(), RuntimeDir()}) ::mkdir(folder.c_str(), 0700);
    ::setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    // Not made: the program makes it when it first keeps something there.
    ::setenv("XDG_STATE_HOME", StateHome().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", RuntimeDir().c_str(), 1);
    // No bus answers there: the machine's buses are never reached (a test starts its own).
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + RuntimeDir() + "/no-session-bus").c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + RuntimeDir() + "/no-system-bus").c_str(), 1);
    // A first start is in English, whatever the machine's locale.
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);
}

ScopedUserFolders::~ScopedUserFolders() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    RemoveTree(root_);
}

std::string SourcePath(const std::string& relative) { return std::string(SELA_SOURCE_DIR) + "/" + relative; }

std::string TestDataPath(const std::string& relative) { return SourcePath("tests/data/" + relative); }

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace testsupport
