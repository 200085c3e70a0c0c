/*
 * Checks the keyboard settings and the per-key light colors kept in a profile document. Numbers
 * are narrowed to the width of their record fields, and setters merge into what the document
 * already holds. Getters return usable records for missing data too, and the color getter also
 * writes the zeros it made up back into the document.
 */
#include "profile/KeyboardProfiledata.h"

#include <gtest/gtest.h>

#include "tests/profile/ProfileTestFiles.h"

namespace {

using profiletest::Parse;

class KeyboardProfiledataTest : public profiletest::ProfileDocumentTest<CKeyboardProfiledata> {};

TEST_F(KeyboardProfiledataTest, SystemStages) {
    Load("{}");
    const KeyboardSystemStages none = profile.GetSystemStages();
    // Or-ing the fields gives 0 only if each of them is 0, so one check covers all three.
    EXPECT_EQ(none.Repeat | none.RepeatDelay | none.WinFlag, 0);

    Load(R"({"SystemStages": {"Repeat": 70000, "RepeatDelay": 250, "WinFlag": "1", "Other": 3}})");
    const KeyboardSystemStages read = profile.GetSystemStages();
    // The field has sixteen bits, so 70000 wraps to 70000 - 65536 = 4464. The set below writes
    // this narrowed number back, and the 70000 is lost.
    EXPECT_EQ(read.Repeat, 4464);
    EXPECT_EQ(read.RepeatDelay, 250);
    EXPECT_EQ(read.WinFlag, 0);

    KeyboardSystemStages changed = read;
    changed.PollingRate = 1000;
    changed.WinFlag = 1;
    profile.SetSystemStages(changed);
    const Json::Value stages = Saved()["SystemStages"];
    EXPECT_EQ(stages["PollingRate"], 1000);
    EXPECT_EQ(stages["WinFlag"], 1);
    EXPECT_EQ(stages["Repeat"], 4464);
    // "Other" is not part of the record. It survives because the setter changes single members and
    // does not replace the section.
    EXPECT_EQ(stages["Other"], 3);
}

TEST_F(KeyboardProfiledataTest, MissingGroupIsWrittenBackAsZeros) {
    Load("{}");
    const std::vector<KeyLightColor> colors = profile.GetCustomLightColors(2, 126);
    ASSERT_EQ(colors.size(), 126u);
    for (const KeyLightColor& color : colors) EXPECT_EQ(color.Red | color.Green | color.Blue | color.Alpha, 0);
    const Json::Value groups = Saved()["CustomLightMode"]["LightColorInfo"];
    // Asking for group 2 extends the list to indexes 0 to 2. Only the group asked for is filled
    // with zeros, and the two before it stay null.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_TRUE(groups[0].isNull());
    EXPECT_TRUE(groups[1].isNull());
    ASSERT_EQ(groups[2].size(), 126u);
    EXPECT_EQ(groups[2][125], Parse(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})"));
}

TEST_F(KeyboardProfiledataTest, StoredGroupReadsItsEntriesAndFillsNullOnes) {
    Load(R"({"CustomLightMode": {"LightColorInfo": [[{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 300},
        null, {"Red": 7}, {"Red": 8}]]}})");
    const std::vector<KeyLightColor> colors = profile.GetCustomLightColors(0, 3);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0].Red, 1);
    EXPECT_EQ(colors[0].Blue, 3);
    // A color part has eight bits, so 300 becomes 300 - 256 = 44.
    EXPECT_EQ(colors[0].Alpha, 44);
    EXPECT_EQ(colors[1].Red, 0);
    EXPECT_EQ(colors[2].Red, 7);
    const Json::Value group = Saved()["CustomLightMode"]["LightColorInfo"][0];
    // Three colors were asked for, but the fourth stored one stays in the file. The null entry in
    // between has been replaced by a stored set of zeros.
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group[1], Parse(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})"));
    EXPECT_EQ(group[3]["Red"], 8);
}

TEST_F(KeyboardProfiledataTest, SetColorsKeepsLongerGroups) {
    Load(R"({"CustomLightMode": {"LightColorInfo": [[{"Red": 1, "Extra": 1}, {"Red": 2}, {"Red": 3}]]}})");
    profile.SetCustomLightColors({{9, 8, 7, 6}, {5, 4, 3, 2}}, 0);
    // A negative group is ignored. Group 0 still shows 9, 8, 7, 6 below, so the index is not bent
    // to the first group.
    profile.SetCustomLightColors({{1, 1, 1, 1}}, -1);
    const Json::Value group = Saved()["CustomLightMode"]["LightColorInfo"][0];
    // Only the two colors given are written. The unknown "Extra" of the first entry and the whole
    // third entry stay as they were.
    EXPECT_EQ(group[0], Parse(R"({"Red": 9, "Green": 8, "Blue": 7, "Alpha": 6, "Extra": 1})"));
    EXPECT_EQ(group[1]["Alpha"], 2);
    EXPECT_EQ(group[2]["Red"], 3);
    EXPECT_EQ(profile.GetCustomLightColors(0, 1)[0].Green, 8);
}

TEST_F(KeyboardProfiledataTest, GroupIndex) {
    Load("{}");
    EXPECT_EQ(profile.GetCustomLightGroupIndex(), 0);
    profile.SetCustomLightGroupIndex(3);
    EXPECT_EQ(Saved()["CustomLightMode"]["CustomLightModeGroupIndex"], 3);
    EXPECT_EQ(profile.GetCustomLightGroupIndex(), 3);
}

TEST_F(KeyboardProfiledataTest, WrongTypesReadAsMissingValues) {
    Load(R"({"SystemStages": [1, 2], "CustomLightMode": {"LightColorInfo": "x", "CustomLightModeGroupIndex": "2"}})");
    EXPECT_EQ(profile.GetSystemStages().Repeat, 0);
    EXPECT_EQ(profile.GetCustomLightGroupIndex(), 0);
    // The number of colors returned is the number asked for, even if the list is no array or the
    // group is negative, so a caller can index the result without checking its size.
    const std::vector<KeyLightColor> colors = profile.GetCustomLightColors(1, 4);
    EXPECT_EQ(colors.size(), 4u);
    EXPECT_EQ(profile.GetCustomLightColors(-1, 2).size(), 2u);
    EXPECT_EQ(Saved()["CustomLightMode"]["LightColorInfo"], "x");  // a getter does not reshape
    Load(R"({"CustomLightMode": 5})");
    EXPECT_EQ(profile.GetCustomLightColors(0, 1).size(), 1u);
    profile.SetCustomLightColors({{1, 2, 3, 4}}, 0);
    EXPECT_EQ(Saved()["CustomLightMode"]["LightColorInfo"][0][0]["Alpha"], 4);  // a setter does
}

}  // namespace
