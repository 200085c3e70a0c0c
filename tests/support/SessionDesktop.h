#pragma once
// XDG_CURRENT_DESKTOP as one test wants it (null: unset), the old value back after.
#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class SessionDesktop {
public:
    explicit SessionDesktop(const char* value)
    {
        if (const char* old = std::getenv(kName))
            saved_ = old;
        Set(value);
    }
    ~SessionDesktop() { Set(saved_ ? saved_->c_str() : nullptr); }
    SessionDesktop(const SessionDesktop&) = delete;
    SessionDesktop& operator=(const SessionDesktop&) = delete;

private:
    static constexpr const char* kName = "XDG_CURRENT_DESKTOP";
    static void Set(const char* value)
    {
        if (value)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }
    std::optional<std::string> saved_;
};

}  // namespace testsupport
