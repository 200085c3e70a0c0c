#include "devicelink/UdevRule.h"

#include <filesystem>
#include <mutex>

#include "platform/win/Folders.h"

namespace {

// Where the package puts the program; cmake --install puts it under its prefix, /usr/local unless
// told otherwise.
constexpr const char* kPackagedProgram = "/usr/libexec/karvo-sela-v2/sela";

std::mutex lookupMutex;
std::string systemRoot;
std::string programPath;

}  // namespace

UdevRuleState FindUdevRule()
{
    std::string root;
    std::string program;
    {
        std::lock_guard lock(lookupMutex);
        root = systemRoot;
        program = programPath.empty() ? win::ProgramPath() : programPath;
    }
    UdevRuleState state;
    // udev's order of precedence: a local rule hides the packaged ones of the same name.
    for (const char* folder : {"/etc/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d"}) {
        const std::string rule = std::string(folder) + "/" + kUdevRuleName;
        std::error_code error;
        if (std::filesystem::is_regular_file(root + rule, error)) {
            state.FoundRule = rule;
            break;
        }
    }
    state.Packaged = program == kPackagedProgram;
    return state;
}

void SetUdevSystemRoot(std::string root, std::string program)
{
    std::lock_guard lock(lookupMutex);
    systemRoot = std::move(root);
    programPath = std::move(program);
}
