/*
 * Converts texts between UTF-8 and wide strings and compares the results. A table of pairs runs
 * through one parameterized test that converts each pair both ways, while the other tests feed in
 * malformed input, which has no round trip because it turns into U+FFFD.
 */
#include "platform/win/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
};

class Utf8RoundTrip : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8RoundTrip, ConvertsBothWays) {
    EXPECT_EQ(win::Utf8ToWide(GetParam().utf8), GetParam().wide);
    EXPECT_EQ(win::WideToUtf8(GetParam().wide), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8RoundTrip,
                         testing::Values(Utf8Case{"empty", "", L""}, Utf8Case{"ascii", "Profile 1", L"Profile 1"},
                                         Utf8Case{"latin", "Gr\xC3\xBC\xC3\x9F", L"Gr\u00FC\u00DF"},
                                         Utf8Case{"cjk", "\xE9\xBC\xA0\xE6\xA0\x87", L"\u9F20\u6807"},
                                         Utf8Case{"astral", "\xF0\x9F\x8E\xAE", L"\U0001F3AE"}),
                         [](const auto& info) { return info.param.name; });

TEST(Utf8ToWide, InvalidSequencesBecomeReplacementCharacters) {
    // The literal is split because a hex escape takes in every hex digit after it: "\xFFb" would
    // be one escape, not a byte and a letter.
    EXPECT_EQ(win::Utf8ToWide("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(win::Utf8ToWide("\xC3"), L"\uFFFD");                    // truncated at the end
    EXPECT_EQ(win::Utf8ToWide("\xE9\xBC" "x"), L"\uFFFDx");           // truncated in the middle
    // Two bytes, but a single replacement character for the whole sequence.
    EXPECT_EQ(win::Utf8ToWide("\xC0\xAF"), L"\uFFFD");                // overlong
    EXPECT_EQ(win::Utf8ToWide("\xED\xA0\x80"), L"\uFFFD");            // surrogate
}

TEST(WideToUtf8, SurrogateCodePointsBecomeReplacementCharacters) {
    const std::wstring lone(1, static_cast<wchar_t>(0xD800));
    EXPECT_EQ(win::WideToUtf8(lone), "\xEF\xBF\xBD");
}

}  // namespace
