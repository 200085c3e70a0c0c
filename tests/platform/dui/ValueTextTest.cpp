/*
 * Runs one table of patterns through ValueText, checking how a number, its sign and its maximum
 * are put into the text.
 */
#include "platform/dui/ValueText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every unit the pages show, with the space before it, and the signs a reader takes in at once.
TEST(ValueText, NumbersTakeTheirUnitSignAndScale) {
    struct Case {
        const wchar_t* pattern;
        int value;
        int max;
        const wchar_t* shown;
    };
    // A minus is shown as U+2212, and {+} adds a plus to positive values but nothing to 0. The
    // lowest int must print 2147483648, which does not fit in an int once negated. A pattern
    // without a complete mark comes back unchanged.
    const Case cases[] = {
        {L"{} ms", 250, 0, L"250 ms"},
        {L"{} Hz", 1000, 0, L"1000 Hz"},
        {L"{} %", 80, 100, L"80 %"},
        {L"{+} dB", -20, 20, L"\u221220 dB"},
        {L"{+} dB", 20, 20, L"+20 dB"},
        {L"{+} dB", 0, 20, L"0 dB"},
        {L"{} dB", -3, 0, L"\u22123 dB"},
        {L"{} of {max}", 4, 4, L"4 of 4"},
        {L"{} of {max}", 0, 4, L"0 of 4"},
        {L"{}/{max}", 2, 10, L"2/10"},
        {L"{} to {}", 5, 0, L"5 to 5"},
        {L"{+} dB", -2147483647 - 1, 0, L"\u22122147483648 dB"},
        {L"no mark", 7, 9, L"no mark"},
        {L"", 7, 9, L""},
        {L"{max", 7, 9, L"{max"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dui::ValueText(c.pattern, c.value, c.max).str(), std::wstring(c.shown)) << c.value;
}

}  // namespace
