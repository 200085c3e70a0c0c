// Sends one registered message to the running KARVO Sela V2 of this user, as another program
// would (game events, outside light control, a companion tool's query), or listens to what it
// broadcasts, or plugs its virtual devices:
//   sela-send [--reply] NAME [WPARAM [LPARAM]]
//   sela-send --listen NAME [COUNT]
//   sela-send --virtual plug|unplug|clear DEVICE
//   sela-send --virtual fault DEVICE KIND
//   sela-send --help | --version
// The numbers are decimal or 0x-prefixed hexadecimal; LPARAM may be negative. A message is sent
// with a request for the program's word on it: one it refuses (or gives no word on within five
// seconds) ends the command with status 1 and one line saying why. With --reply it waits up to
// five seconds for the program's answer and prints its kind and its data as 32-bit little-endian
// integers. With --listen it prints the WPARAM and LPARAM of the next COUNT (1)
// broadcasts of NAME, one line each, waiting up to 30 s for each. --virtual works only with a
// program that runs on the virtual devices (SELA_HID=virtual); DEVICE is a SELA_HID name, KIND one
// of no-reply, other-command, bad-checksum, status-error, status-refused, delay, unplug-midway.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <string>

#include "platform/win/MessagePort.h"
#include "platform/win/Utf8.h"
#include "sim/PlugCommand.h"

namespace {

// Every form of the command, one line each, and what it does; `%1$s` is the program's name.
constexpr const char* kUsage =
    "Usage: %1$s [--reply] NAME [WPARAM [LPARAM]]\n"
    "  or:  %1$s --listen NAME [COUNT]\n"
    "  or:  %1$s --virtual plug|unplug|clear DEVICE | fault DEVICE KIND\n";
constexpr const char* kHelp =
    "Sends a registered message to the running KARVO Sela V2 of this user, or listens to what it\n"
    "broadcasts, or plugs its virtual devices. Numbers are decimal or 0x-prefixed hexadecimal.\n"
    "\n"
    "  NAME [WPARAM [LPARAM]]          send the message NAME with its parameters (0 when left out)\n"
    "  --reply NAME [WPARAM [LPARAM]]  send NAME and print the program's answer (waits 5 s)\n"
    "  --listen NAME [COUNT]           print the next COUNT (1) broadcasts of NAME, one a line\n"
    "  --virtual plug|unplug|clear DEVICE  plug, unplug or clear the faults of a virtual device\n"
    "  --virtual fault DEVICE KIND     make a virtual device fail its requests with KIND\n"
    "  --help                          print this help and exit\n"
    "  --version                       print the version and exit\n"
    "\n"
    "DEVICE is keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad or headset; KIND is\n"
    "no-reply, other-command, bad-checksum, status-error, status-refused, delay or unplug-midway.\n"
    "--virtual works only with a program that runs on the virtual devices (SELA_HID=virtual).\n"
    "\n"
    "A message the program refuses (a name it does not take, as WM_COPYDATA or a misspelt one)\n"
    "ends the command with status 1 and one line saying why.\n"
    "\n"
    "Messages:\n"
    "  Game_Start, Game_End, Game_Kill, Game_Death\n"
    "      a game event: the current device shows light mode LPARAM for 5 seconds; WPARAM 0 starts\n"
    "      the event, 1 or 2 change the mode it shows (the four names do the same)\n"
    "        sela-send Game_Start 0 9\n"
    "  {4695579F-999A-41d4-9FAF-EFFCE93EBF17}\n"
    "      outside light control: WPARAM 1 with LPARAM 0 lets the lights go to another program,\n"
    "      LPARAM 1 has the program drive them again, LPARAM 2 sends the devices the state again\n"
    "        sela-send '{4695579F-999A-41d4-9FAF-EFFCE93EBF17}' 1 0\n"
    "  {4695579F-999A-41d4-9FAF-EFFCE93EBF18}\n"
    "      a companion tool's query of the supported devices (WPARAM and LPARAM unused)\n"
    "        sela-send --reply '{4695579F-999A-41d4-9FAF-EFFCE93EBF18}'\n"
    "  {4695579F-999A-41d4-9FAF-EFFCE93EBF16}\n"
    "      broadcast by the program: WPARAM 1, LPARAM 1 when it takes the lights, 0 when it\n"
    "      leaves them\n"
    "        sela-send --listen '{4695579F-999A-41d4-9FAF-EFFCE93EBF16}'\n";

// The name the program was run by, without its folder.
const char* ProgramName(const char* path) {
    const char* name = path && *path ? path : "sela-send";
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

int Usage(const char* program) {
    std::fprintf(stderr, kUsage, program);
    std::fprintf(stderr, "Try '%s --help' for more.\n", program);
    return 2;
}

template <class Number, class Parse>
std::optional<Number> ParseWhole(const char* text, Parse parse) {
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const auto value = parse(text, &end, 0);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return static_cast<Number>(value);
}

void PrintReply(const win::PortReply& reply) {
    std::printf("%llu", static_cast<unsigned long long>(reply.kind));
    for (size_t at = 0; at + 4 <= reply.data.size(); at += 4) {
        std::uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(reply.data[at + i]) << (8 * i);
        std::printf(" %d", static_cast<std::int32_t>(value));
    }
    std::printf("\n");
}

int Fail(const char* program, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
}

int Listen(const char* program, const char* name, const char* count) {
    const auto wanted = count ? ParseWhole<unsigned long>(count, std::strtoul) : std::optional<unsigned long>(1);
    if (!wanted || *wanted == 0 || count[0] == '-') {
        std::fprintf(stderr, "%s: COUNT must be a whole number above 0\n", program);
        return 2;
    }
    std::string error;
    win::CrossProcessListener listener(win::Utf8ToWide(name).c_str(), &error);
    if (!listener.IsListening()) return Fail(program, error);
    for (unsigned long i = 0; i < *wanted; ++i) {
        const auto message = listener.Next(std::chrono::seconds(30));
        if (!message) return Fail(program, "no broadcast came");
        std::printf("%llu %lld\n", static_cast<unsigned long long>(message->wParam),
                    static_cast<long long>(message->lParam));
        std::fflush(stdout);
    }
    return 0;
}

int PlugVirtual(const char* program, int argc, char** argv) {
    const auto command = argc == 2 || argc == 3 ? sim::ParsePlugCommand(argv[0], argv[1], argc == 3 ? argv[2] : "")
                                                : std::nullopt;
    if (!command) return Usage(program);
    std::string error;
    if (!win::SendCrossProcess(sim::kPlugControlMessage, command->action, command->device, &error))
        return Fail(program, error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = ProgramName(argc > 0 ? argv[0] : nullptr);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--help" || mode == "-h") {
        std::printf(kUsage, program);
        std::printf("%s", kHelp);
        return 0;
    }
    if (mode == "--version") {
        std::printf("sela-send %s\n", SELA_VERSION);
        return 0;
    }
    // No message name the program takes begins with '-': such a first argument is an option.
    if (!mode.empty() && mode[0] == '-' && mode != "--listen" && mode != "--virtual" && mode != "--reply") {
        std::fprintf(stderr, "%s: unknown option '%s'\n", program, mode.c_str());
        return Usage(program);
    }
    if (mode == "--listen") {
        if (argc < 3 || argc > 4) return Usage(program);
        return Listen(program, argv[2], argc == 4 ? argv[3] : nullptr);
    }
    if (mode == "--virtual") return PlugVirtual(program, argc - 2, argv + 2);
    const bool reply = mode == "--reply";
    if (reply) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 4) return Usage(program);
    std::optional<WPARAM> wParam = 0;
    if (argc > 2) wParam = argv[2][0] == '-' ? std::nullopt : ParseWhole<WPARAM>(argv[2], std::strtoull);
    std::optional<LPARAM> lParam = 0;
    if (argc > 3) lParam = ParseWhole<LPARAM>(argv[3], std::strtoll);
    if (!wParam || !lParam) {
        std::fprintf(stderr, "%s: %s '%s' is not a whole number\n", program, wParam ? "LPARAM" : "WPARAM",
                     wParam ? argv[3] : argv[2]);
        return 2;
    }
    std::string error;
    const std::wstring name = win::Utf8ToWide(argv[1]);
    if (reply) {
        const auto answer = win::AskCrossProcess(name.c_str(), *wParam, *lParam, std::chrono::seconds(5), &error);
        if (!answer) return Fail(program, std::string(argv[1]) + ": " + error);
        PrintReply(*answer);
        return 0;
    }
    if (!win::DeliverCrossProcess(name.c_str(), *wParam, *lParam, std::chrono::seconds(5), &error))
        return Fail(program, std::string(argv[1]) + ": " + error);
    return 0;
}
