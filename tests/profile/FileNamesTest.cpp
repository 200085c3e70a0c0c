/*
 * Checks the two predicates that decide whether a name taken from outside may serve as a time
 * stamp identifier or a custom effect name. Both are run over tables of accepted and refused
 * names, including folder separators, dots, the empty name and characters outside ASCII.
 */
#include "profile/FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, TimeStampIdentifiers) {
    // The year may have more than four digits, but the milliseconds need all three, and digits of
    // other scripts do not count.
    const struct {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"2021_03_07_09_05_02_045", true}, {L"12021_03_07_09_05_02_045", true},
        {L"2021_03_07_09_05_02_04", false}, {L"2021_03_07_09_05_02_045.Json", false},
        {L"../2021_03_07_09_05_02", false}, {L"2021_03_07_09_05_02_045/x", false},
        {L"profile1", false},               {L"", false},
        {L"2021-03-07-09-05-02-045", false}, {L"٢٠٢١_03_07_09_05_02_045", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTimeStampName(c.name), c.valid) << c.name;
}

TEST(FileNames, CustomEffectNames) {
    const struct {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"{8F2C1A3E-0B4D-4C5E-9F60-1A2B3C4D5E6F}", true}, {L"effect_1", true},
        {L"../effect", false},                              {L"a/b", false},
        {L"a.b", false},                                    {L"", false},
        {L"名字", false},                                   {L"a b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsCustomEffectName(c.name), c.valid) << c.name;
    // The length limit is inclusive: 64 characters pass and 65 do not.
    EXPECT_TRUE(IsCustomEffectName(CDuiString(std::wstring(64, L'a'))));
    EXPECT_FALSE(IsCustomEffectName(CDuiString(std::wstring(65, L'a'))));
}

}  // namespace
