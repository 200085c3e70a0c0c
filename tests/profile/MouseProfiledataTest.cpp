/*
 * Checks the mouse part of a profile: DPI stages, system settings, correction entries and custom
 * light effects. Unlike values that are read afresh from the document, the DPI stages and the
 * active stage live on in the profile object from one load to the next. Tests that load several
 * documents in a row therefore depend on their order.
 */
#include "profile/MouseProfiledata.h"

#include <gtest/gtest.h>

#include "tests/profile/ProfileTestFiles.h"

namespace {

// Builds a document whose stages can be told apart: stage i has the horizontal DPI 1000 + i and
// the green value i. The red value 256 is one more than eight bits hold, so that narrowing shows
// up as 0.
std::string StagesDocument(int count, int active) {
    std::string entries;
    for (int i = 0; i < count; ++i) {
        if (i) entries += ",";
        entries += R"({"StageActive": 1, "StageXY": 0, "StageDPIX": )" + std::to_string(1000 + i) +
                   R"(, "StageDPIY": 26000, "StageColorR": 256, "StageColorG": )" + std::to_string(i) +
                   R"(, "StageColorB": 3})";
    }
    return R"({"DPIStages": {"StageActive": )" + std::to_string(active) + R"(, "StageDPIs": [)" + entries + "]}}";
}

class MouseProfiledataTest : public profiletest::ProfileDocumentTest<CMouseProfiledata> {};

TEST_F(MouseProfiledataTest, FreshObjectWithoutStages) {
    Load("{}");
    EXPECT_TRUE(profile.GetDpiStages().empty());
    EXPECT_EQ(profile.GetActiveDpiStage(), 0);
}

TEST_F(MouseProfiledataTest, StagesAreMergedAndNeverShrink) {
    Load(StagesDocument(8, 4));
    ASSERT_EQ(profile.GetDpiStages().size(), 8u);
    Load(StagesDocument(5, 2));
    std::vector<DpiStageRecord> stages = profile.GetDpiStages();
    // The second document has five stages, but the eight of the first remain. Stages 0 to 4 are
    // overwritten, and 5 to 7 still come from the first load, which is why stage 7 keeps its green
    // value 7.
    ASSERT_EQ(stages.size(), 8u);
    EXPECT_EQ(profile.GetActiveDpiStage(), 2);
    EXPECT_EQ(stages[0].StageDPIX, 1000);
    EXPECT_EQ(stages[0].StageDPIY, 26000);
    EXPECT_EQ(stages[0].StageColorR, 0);
    EXPECT_EQ(stages[7].StageColorG, 7);
    // A document without stages, or with a section of the wrong type, changes nothing: the list
    // and the active stage stay as the last good load left them.
    Load("{}");
    EXPECT_EQ(profile.GetDpiStages().size(), 8u);
    EXPECT_EQ(profile.GetActiveDpiStage(), 2);
    Load(R"({"DPIStages": "broken"})");
    EXPECT_EQ(profile.GetActiveDpiStage(), 2);
}

TEST_F(MouseProfiledataTest, SetStagesLeavesLongerListsAndTheActiveStage) {
    Load(StagesDocument(5, 3));
    std::vector<DpiStageRecord> stages(3);
    stages[1].StageDPIX = 3200;
    stages[1].StageColorB = 9;
    profile.SetDpiStages(stages);
    Json::Value dpi = Saved()["DPIStages"];
    // Three stages are written over a list of five, so the last two keep their values, such as
    // 1004 for stage 4. The active stage is stored beside the list and has its own setter, so it
    // stays at 3.
    ASSERT_EQ(dpi["StageDPIs"].size(), 5u);
    EXPECT_EQ(dpi["StageDPIs"][1]["StageDPIX"], 3200);
    EXPECT_EQ(dpi["StageDPIs"][1]["StageColorB"], 9);
    EXPECT_EQ(dpi["StageDPIs"][4]["StageDPIX"], 1004);
    EXPECT_EQ(dpi["StageActive"], 3);
    profile.SetActiveDpiStage(1);
    EXPECT_EQ(Saved()["DPIStages"]["StageActive"], 1);
    EXPECT_EQ(profile.GetActiveDpiStage(), 1);
}

TEST_F(MouseProfiledataTest, SystemStagesAndReportRate) {
    const struct {
        const char* document;
        uint16_t speed;
        uint16_t report;
    } cases[] = {
        {R"({"SystemStages": {"MouseSpeed": 10}, "ReportStages": {"StageActive": 3}})", 10, 3},
        {R"({"SystemStages": {"MouseSpeed": 65546}})", 10, 0},
        {R"({"ReportStages": {"StageActive": 3}})", 0, 0},
        {R"({"SystemStages": {"MouseSpeed": "10"}, "ReportStages": [3]})", 0, 0},
    };
    for (const auto& c : cases) {
        Load(c.document);
        const MouseSystemStages stages = profile.GetSystemStages();
        EXPECT_EQ(stages.MouseSpeed, c.speed) << c.document;
        EXPECT_EQ(stages.ReportRate, c.report) << c.document;
    }
    MouseSystemStages changed;
    changed.DoubleClickTime = 500;
    changed.WheelScorlllinse = 3;
    changed.ReportRate = 2;
    profile.SetSystemStages(changed);
    const Json::Value document = Saved();
    EXPECT_EQ(document["SystemStages"]["DoubleClickTime"], 500);
    EXPECT_EQ(document["SystemStages"]["WheelScorlllinse"], 3);
    // The record holds the report rate together with the system settings, but the document keeps
    // it as the active stage of ReportStages. The last document loaded had an array there, so the
    // setter also has to turn it into an object.
    EXPECT_EQ(document["ReportStages"]["StageActive"], 2);
}

TEST_F(MouseProfiledataTest, CorrectInfoKeepsNonAsciiNames) {
    Load(R"({"CorrectInfo": [{"CorrectPixThresh": 3, "CorrectMinSq": 257, "CorrectSelect": 1, "CorrectName": "直线修正"},
        {"CorrectName": 5}]})");
    const std::vector<CorrectRecord> entries = profile.GetCorrectInfo();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].CorrectPixThresh, 3);
    // This field keeps eight bits, so 257 becomes 1.
    EXPECT_EQ(entries[0].CorrectMinSq, 1);
    EXPECT_EQ(entries[0].CorrectSelect, 1);
    EXPECT_EQ(entries[0].CorrectName, CDuiString(L"直线修正"));
    // A name stored as a number is turned into text and not dropped.
    EXPECT_EQ(entries[1].CorrectName, CDuiString(L"5"));
    Load(R"({"CorrectInfo": {"a": 1}})");
    EXPECT_TRUE(profile.GetCorrectInfo().empty());
}

TEST_F(MouseProfiledataTest, CustomEffectsFollowTheTwelveBuiltInModes) {
    const std::string folder = folders.Root() + "/";
    // Both fixtures are copied into one folder of the test's own, so the light configuration is
    // loaded with the effect file beside it and the originals are left alone.
    for (const char* name : {"tavix_light.config", "{mouse-second}.light"}) {
        const std::string fixture = testsupport::TestDataPath(std::string("profile/") + name);
        profiletest::WriteText(folder + name, profiletest::ReadText(fixture));
    }
    Load("{}");
    profile.SetLightConfigRow(1);
    profile.LoadLightConfig(profiletest::Wide(folder + "tavix_light.config"));
    LightInfoRecord light;
    // Items 0 to 11 are the built-in modes, so item 13 is the custom effect with index 13 - 12 =
    // 1, the second one.
    light.SelectItem = 13;
    profile.SetLightInfo(light);
    EXPECT_EQ(profile.GetCustomLightEffect().size(), 2u);
    // Item 1 is a built-in mode and has no custom effect, so the list has to be empty again and
    // must not keep the entries of the item selected before.
    light.SelectItem = 1;
    profile.SetLightInfo(light);
    EXPECT_TRUE(profile.GetCustomLightEffect().empty());
}

}  // namespace
