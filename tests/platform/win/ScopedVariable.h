/*
 * Overrides one environment variable while the object lives, then puts back its earlier value or
 * its absence.
 */
#pragma once
// Sets or clears an environment variable for the scope.
#include <cstdlib>
#include <optional>
#include <string>

namespace wintest {

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied, because the setenv below may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) saved_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { saved_ ? ::setenv(name_, saved_->c_str(), 1) : ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Not copied: the name must outlive the object.
    const char* name_;
    std::optional<std::string> saved_;
};

}  // namespace wintest
