/*
 * Pulls the identifying numbers out of a HID interface path. Each public parser hands its own
 * marker to ParseHexAfter, which finds it through FindMarker and gathers hexadecimal digits up to
 * the first other character. No state is kept, so calls may come in any order.
 */
#include "devicelink/DevicePath.h"

#include <cwchar>

namespace {

wchar_t LowerAscii(wchar_t ch)
{
    return (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch - L'A' + L'a') : ch;
}

int HexDigit(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    ch = LowerAscii(ch);
    if (ch >= L'a' && ch <= L'f')
        return ch - L'a' + 10;
    return -1;
}

// Position right after the first case-insensitive match of marker, or nullptr.
const wchar_t* FindMarker(const wchar_t* path, const wchar_t* marker)
{
    // Only the path side is folded to lower case, so markers must be given in lower case.
    const std::size_t markerLength = std::wcslen(marker);
    for (const wchar_t* at = path; *at != L'\0'; ++at) {
        std::size_t matched = 0;
        while (matched < markerLength && at[matched] != L'\0' &&
               LowerAscii(at[matched]) == marker[matched])
            ++matched;
        if (matched == markerLength)
            return at + markerLength;
    }
    return nullptr;
}

std::uint16_t ParseHexAfter(const wchar_t* path, const wchar_t* marker)
{
    if (path == nullptr)
        return 0;
    const wchar_t* at = FindMarker(path, marker);
    if (at == nullptr)
        return 0;
    std::uint16_t value = 0;
    // For "vid_320f&" value runs 0x3, 0x32, 0x320, 0x320F and stops at '&'; a fifth digit would
    // push the first out.
    for (int digit = HexDigit(*at); digit >= 0; digit = HexDigit(*++at))
        value = static_cast<std::uint16_t>((value << 4) | digit);
    return value;
}

}  // namespace

std::uint16_t ParseVid(const wchar_t* path) { return ParseHexAfter(path, L"vid_"); }
std::uint16_t ParsePid(const wchar_t* path) { return ParseHexAfter(path, L"pid_"); }
std::uint16_t ParseInterface(const wchar_t* path) { return ParseHexAfter(path, L"&mi_"); }
std::uint16_t ParseCollection(const wchar_t* path) { return ParseHexAfter(path, L"&col"); }
