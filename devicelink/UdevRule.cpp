#include "devicelink/UdevRule.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/win/Folders.h"

namespace {

std::mutex rootMutex;
std::string systemRoot;

std::string SystemRoot()
{
    std::lock_guard lock(rootMutex);
    return systemRoot;
}

bool ListsFile(const std::string& list, const std::string& file)
{
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);)
        if (line == file)
            return true;
    return false;
}

}  // namespace

UdevRuleState FindUdevRule()
{
    const std::string root = SystemRoot();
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
    state.Packaged = ListsFile(root + "/var/lib/dpkg/info/karvo-sela-v2.list", win::ProgramPath());
    return state;
}

void SetUdevSystemRoot(std::string root)
{
    std::lock_guard lock(rootMutex);
    systemRoot = std::move(root);
}
