/*
 * Checks the toolkit's string class without a window: printf-style formatting, putting a number
 * into display text, cutting and searching, replacing, and comparing. The tests share no state, so
 * they can run in any order.
 */
#include "platform/dui/DuiString.h"

#include <gtest/gtest.h>

namespace {

TEST(CDuiStringFormat, PercentSTakesAWideStringAsTheToolkitDoes) {
    CDuiString name;
    name.Format(L"%s%d", L"DPI_slider_", 3);
    EXPECT_EQ(name, L"DPI_slider_3");
}

TEST(CDuiStringFormat, GrowsBeyondItsFirstBuffer) {
    // The 5000 characters and the two brackets make 5002, so a result cut at a buffer's end would
    // show in the length.
    const std::wstring longText(5000, L'x');
    CDuiString text;
    text.Format(L"<%s>", longText.c_str());
    EXPECT_EQ(text.GetLength(), 5002);
}

TEST(CDuiStringFormat, KeepsOtherConversionsAndEscapes) {
    CDuiString text;
    text.Format(L"%05.1f|%-3d|%%|%ls|%x|%c", 2.5, 7, L"w", 255u, L'Z');
    EXPECT_EQ(text, L"002.5|7  |%|w|ff|Z");
}

TEST(CDuiStringFormat, ANumberGoesIntoALanguageTextWithoutReadingItAsAFormat) {
    const struct {
        const wchar_t* text;
        int number;
        const wchar_t* shown;
    } cases[] = {
        {L"The macros need %d more blocks.", 12, L"The macros need 12 more blocks."},
        {L"%s %n 100% full: %d, then %d", 3, L"%s %n 100% full: 3, then %d"},
        {L"No number here", 7, L"No number here"},
        {L"%d", -5, L"-5"},
        {L"", 1, L""},
    };
    // Only the first %d is replaced. The text is never read as a format, so %s, %n, a bare % and a
    // second %d come through unchanged.
    for (const auto& c : cases) EXPECT_EQ(InsertNumber(c.text, c.number).str(), c.shown) << c.text;
}

TEST(CDuiString, SubstringsClampToTheText) {
    const CDuiString text(L"color_option_12");
    EXPECT_EQ(text.Left(5), L"color");
    // The text has 15 characters: position 13 leaves "12", while 40 lies past the end and gives an
    // empty string.
    EXPECT_EQ(text.Mid(13), L"12");
    EXPECT_EQ(text.Mid(40), L"");
    EXPECT_EQ(text.Right(99), L"color_option_12");
    EXPECT_EQ(text.ReverseFind(L'_'), 12);
    EXPECT_EQ(text.Find(L"option"), 6);
    EXPECT_EQ(text.Find(L'z'), -1);
}

TEST(CDuiString, ReplaceDoesNotRescanReplacedText) {
    CDuiString text(L"aaa");
    // Each "a" yields "aa", which holds the pattern again; searching the inserted text would never
    // end. The result counts the replacements, not the characters.
    EXPECT_EQ(text.Replace(L"a", L"aa"), 3);
    EXPECT_EQ(text, L"aaaaaa");
}

TEST(CDuiString, CompareNoCaseIgnoresCaseOnly) {
    const CDuiString text(L"Speakers (USB)");
    EXPECT_EQ(text.CompareNoCase(L"speakers (usb)"), 0);
    EXPECT_NE(text.CompareNoCase(L"speakers"), 0);
    EXPECT_EQ(CDuiString(static_cast<const wchar_t*>(nullptr)).GetLength(), 0);
}

// A null text compares as the empty one, as it reads when a string is made from it.
TEST(CDuiString, EqualsATextAsItsOwnStringWouldAndANullTextAsEmpty) {
    const wchar_t* none = nullptr;
    EXPECT_TRUE(CDuiString(L"name") == L"name");
    EXPECT_FALSE(CDuiString(L"name") == L"nam");
    EXPECT_FALSE(CDuiString(L"nam") == L"name");
    EXPECT_TRUE(CDuiString() == none);
    EXPECT_FALSE(CDuiString(L"a") == none);
}

}  // namespace
