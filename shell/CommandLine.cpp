/*
 * Decides from the arguments alone whether the program starts: none lets it start, a lone help or
 * version request is answered on out with code 0, and everything else puts the usage on err with
 * code 2.
 */
#include "shell/CommandLine.h"

#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "Usage: karvo-sela-v2 [--help | --version]\n"
    "Sets up KARVO keyboards, mice, mouse pads and headsets.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "With no supported device present, SELA_HID=virtual runs it on virtual devices\n"
    "(SELA_HID=virtual:keyboard,mouse,... chooses which).\n";

}  // namespace

std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.empty())
        return std::nullopt;
    const std::string_view first = arguments.front();
    if (arguments.size() == 1 && (first == "--help" || first == "-h")) {
        out << kUsage;
        return 0;
    }
    if (arguments.size() == 1 && first == "--version") {
        out << "karvo-sela-v2 " << SELA_VERSION << "\n";
        return 0;
    }
    // Names just the first unknown argument. Known options given together, as in "--help
    // --version", match neither case above and leave nothing to name, so err gets the usage alone.
    for (const std::string_view argument : arguments)
        if (argument != "--help" && argument != "-h" && argument != "--version") {
            err << "karvo-sela-v2: unknown argument '" << argument << "'\n";
            break;
        }
    err << kUsage;
    return 2;
}
