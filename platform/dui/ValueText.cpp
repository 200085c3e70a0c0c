/*
 * Fills a number pattern by replacing its marks one kind after another: "{+} dB" becomes "+3 dB"
 * for 3 and "0 dB" for 0.
 */
#include "platform/dui/ValueText.h"

#include <string>
#include <utility>

namespace dui {
namespace {

constexpr wchar_t kMinus = L'\u2212';

// Takes a long long so that even the lowest int can be negated.
std::wstring Number(long long value) {
    const std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    return value < 0 ? kMinus + digits : digits;
}

}  // namespace

CDuiString ValueText(const CDuiString& pattern, int value, int max) {
    std::wstring text = pattern.str();
    const std::pair<std::wstring, std::wstring> marks[] = {{L"{+}", (value > 0 ? L"+" : L"") + Number(value)},
                                                           {L"{max}", Number(max)},
                                                           {L"{}", Number(value)}};
    // The search resumes behind the inserted text, so each replacement moves forward and the loop
    // ends.
    for (const auto& [mark, shown] : marks)
        for (std::size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + shown.size()))
            text.replace(at, mark.size(), shown);
    return CDuiString(text.c_str());
}

}  // namespace dui
