// Sends one registered message to the running KARVO Sela V2 of this user, as another program
// would (game events, outside light control):
//   sela-send NAME [WPARAM [LPARAM]]
// The numbers are decimal or 0x-prefixed hexadecimal; LPARAM may be negative.
#include <cerrno>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s NAME [WPARAM [LPARAM]]\n", argv[0]);
        return 2;
    }
    std::optional<WPARAM> wParam = 0;
    if (argc > 2) wParam = argv[2][0] == '-' ? std::nullopt : ParseWhole<WPARAM>(argv[2], std::strtoull);
    std::optional<LPARAM> lParam = 0;
    if (argc > 3) lParam = ParseWhole<LPARAM>(argv[3], std::strtoll);
    if (!wParam || !lParam) {
        std::fprintf(stderr, "%s: WPARAM and LPARAM must be whole numbers\n", argv[0]);
        return 2;
    }
    std::string error;
    const std::wstring name = win::Utf8ToWide(argv[1]);
    if (!win::SendCrossProcess(name.c_str(), *wParam, *lParam, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
