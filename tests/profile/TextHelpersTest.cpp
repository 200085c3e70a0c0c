/*
 * Pins down the text helpers on ordinary input and at their edges: number formatting and parsing,
 * splitting numbered names, character removal, blank checks, encoding conversions and buffer
 * clearing. Most tests run a table of literals through one helper and compare the result. Bad text
 * is expected to give a substitute character, a zero or a limit value instead of an error. No
 * state passes between tests.
 */
#include "profile/TextHelpers.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(TextHelpers, ToHex8) {
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {{0, "00000000"}, {255, "000000FF"}, {0xDEADBEEF, "DEADBEEF"}, {0xFFFF0000, "FFFF0000"},
                 {0xFFFFFFFF, "FFFFFFFF"}};
    for (const auto& c : cases) EXPECT_EQ(ToHex8(c.value), c.text);
}

// The split falls after the last underscore, which stays in the prefix: "a_b_7" gives "a_b_" and
// 7. The number skips leading spaces, stops at the first non-digit, is 0 when there are no digits,
// and is held at the int maximum when too large.
TEST(TextHelpers, SplitNameIndex) {
    const struct {
        const wchar_t* name;
        const wchar_t* prefix;
        int number;
    } cases[] = {
        {L"color_option_12", L"color_option_", 12}, {L"a_b_7", L"a_b_", 7},   {L"name_", L"name_", 0},
        {L"name_x", L"name_", 0},                    {L"DPI_slider_-3", L"DPI_slider_", -3},
        {L"s_ 42x", L"s_", 42},                      {L"big_99999999999", L"big_", 2147483647},
    };
    for (const auto& c : cases) {
        CDuiString prefix;
        // Starting from -1 shows that an expected 0 was really written by the call.
        int number = -1;
        ASSERT_TRUE(SplitNameIndex(c.name, prefix, number)) << c.name;
        EXPECT_EQ(prefix, CDuiString(c.prefix)) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    // Without an underscore the call returns false and must leave both outputs as they were.
    CDuiString prefix = L"kept";
    int number = 5;
    EXPECT_FALSE(SplitNameIndex(L"slider", prefix, number));
    EXPECT_EQ(prefix, CDuiString(L"kept"));
    EXPECT_EQ(number, 5);
}

TEST(TextHelpers, RemoveChar) {
    const struct {
        const char* text;
        char ch;
        const char* result;
    } cases[] = {{"1.2.3", '.', "123"}, {"...", '.', ""}, {"abc", '.', "abc"}, {"", '.', ""}, {"a.b", 'a', ".b"}};
    for (const auto& c : cases) {
        char buffer[16];
        std::strcpy(buffer, c.text);
        RemoveChar(buffer, c.ch);
        EXPECT_STREQ(buffer, c.result) << c.text;
    }
    // A null pointer must be accepted without being dereferenced.
    RemoveChar(nullptr, '.');
}

// The ideographic space U+3000 and no-break space U+00A0 count as blank, but the zero-width space
// U+200B does not.
TEST(TextHelpers, IsBlank) {
    const struct {
        const wchar_t* text;
        bool blank;
    } cases[] = {{L"", true},        {L"   ", true},   {L"\t\r\n", true}, {L"\u3000\u00A0", true},
                 {L" a ", false},    {L"\u200B", false}, {L"x", false}};
    for (const auto& c : cases) EXPECT_EQ(IsBlank(c.text), c.blank) << static_cast<int>(c.text[0]);
}

TEST(TextHelpers, Utf8Conversions) {
    EXPECT_EQ(Utf8ToDuiString("Profil 配置"), CDuiString(L"Profil 配置"));
    EXPECT_EQ(WideToUtf8(L"Profil 配置"), "Profil 配置");
    // Invalid and truncated sequences become the replacement character, never an error.
    EXPECT_EQ(Utf8ToCString("a\xFF" "b"), std::wstring(L"a\uFFFDb"));
    // These are the first two bytes of a three-byte sequence; together they give one replacement
    // character, not two.
    EXPECT_EQ(Utf8ToCString("\xE9\x85"), std::wstring(L"\uFFFD"));
    // The explicit length 5 carries the embedded null into the string, and the result ends there.
    EXPECT_EQ(Utf8ToDuiString(std::string("ab\0cd", 5)), CDuiString(L"ab"));
    EXPECT_EQ(Utf8ToCString(nullptr), std::wstring());
    EXPECT_EQ(WideToUtf8(nullptr), "");
    // Half a surrogate pair cannot be encoded in UTF-8, so it becomes U+FFFD, bytes EF BF BD.
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(WideToUtf8(lone), "a\xEF\xBF\xBD");
}

TEST(TextHelpers, WideToAnsiUsesGbk) {
    EXPECT_EQ(WideToAnsi(nullptr), nullptr);
    const auto empty = WideToAnsi(L"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    // Even empty text yields two readable zero bytes.
    EXPECT_EQ(empty[1], '\0');
    const auto version = WideToAnsi(L"1.2.3");
    EXPECT_STREQ(version.get(), "1.2.3");
    EXPECT_STREQ(WideToAnsi(L"中文").get(), "\xD6\xD0\xCE\xC4");
    // Characters outside the code page become '?'.
    EXPECT_STREQ(WideToAnsi(L"a\U0001F600b\u0E01").get(), "a?b?");
}

// Out-of-range text stops at the int limit, written as -2147483647 - 1 because 2147483648 does not
// fit an int.
TEST(TextHelpers, LeadingDecimal) {
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {{L"1000", 1000}, {L"  -12abc", -12}, {L"+7", 7},      {L"", 0}, {L"x1", 0},
                 {L"70000", 70000}, {L"1000.5", 1000}, {L"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(LeadingDecimal(c.text), c.value) << c.text;
}

TEST(TextHelpers, ZeroBuffer) {
    unsigned char buffer[4] = {1, 2, 3, 4};
    // Clearing 3 of 4 bytes leaves the last as a guard that shows any overrun.
    ZeroBuffer(buffer, 3);
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2], 0);
    EXPECT_EQ(buffer[3], 4);
}

}  // namespace
