// Sends one registered message to the running KARVO Sela V2 of this user, as another program
// would (game events, outside light control, a companion tool's query):
//   sela-send [--reply] NAME [WPARAM [LPARAM]]
// The numbers are decimal or 0x-prefixed hexadecimal; LPARAM may be negative. With --reply it
// waits up to five seconds for the program's answer and prints its kind and its data as 32-bit
// little-endian integers.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/win/MessagePort.h"
#include "platform/win/Utf8.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    const char* program = argv[0];
    const bool reply = argc > 1 && std::string(argv[1]) == "--reply";
    if (reply) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s [--reply] NAME [WPARAM [LPARAM]]\n", program);
        return 2;
    }
    std::optional<WPARAM> wParam = 0;
    if (argc > 2) wParam = argv[2][0] == '-' ? std::nullopt : ParseWhole<WPARAM>(argv[2], std::strtoull);
    std::optional<LPARAM> lParam = 0;
    if (argc > 3) lParam = ParseWhole<LPARAM>(argv[3], std::strtoll);
    if (!wParam || !lParam) {
        std::fprintf(stderr, "%s: WPARAM and LPARAM must be whole numbers\n", program);
        return 2;
    }
    std::string error;
    const std::wstring name = win::Utf8ToWide(argv[1]);
    if (reply) {
        const auto answer = win::AskCrossProcess(name.c_str(), *wParam, *lParam, std::chrono::seconds(5), &error);
        if (!answer) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return 1;
        }
        PrintReply(*answer);
        return 0;
    }
    if (!win::SendCrossProcess(name.c_str(), *wParam, *lParam, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    return 0;
}
