/*
 * Checks how equalizer bands, custom presets and headset settings are read from and written to a
 * profile document. Tests load JSON text, call the profile's getters and setters, and look at the
 * result either through the getters or through the saved document. The second way matters because
 * some getters also change the document.
 */
#include "profile/Hs6533Profiledata.h"

#include <gtest/gtest.h>

#include "tests/profile/ProfileTestFiles.h"

namespace {

using profiletest::Parse;

// Gives one table row as JSON text, with ten objects whose values count up from the base. Bands
// returns the same numbers as a plain vector, so BandRow(10) in a document is expected back as
// Bands(10).
std::string BandRow(int base) {
    Json::Value row(Json::arrayValue);
    for (int b = 0; b < 10; ++b) row[b]["value"] = base + b;
    return row.toStyledString();
}

std::vector<int> Bands(int base) {
    std::vector<int> values;
    for (int b = 0; b < 10; ++b) values.push_back(base + b);
    return values;
}

class Hs6533ProfiledataTest : public profiletest::ProfileDocumentTest<CHs6533Profiledata> {};

TEST_F(Hs6533ProfiledataTest, PresetNumbersMapToRows) {
    Load(R"({"EQHzValueInfo": [null, )" + BandRow(10) + ", " + BandRow(20) + "]}");
    const struct {
        int preset;
        // Presets 1 and 2 read the row of the same number, while 0 and the out of range numbers 99
        // and -1 fall back to row 1. Preset 13 has no row here and gives an empty list.
        std::vector<int> values;
    } cases[] = {{0, Bands(10)}, {1, Bands(10)}, {2, Bands(20)}, {99, Bands(10)}, {-1, Bands(10)}, {13, {}}};
    for (const auto& c : cases) EXPECT_EQ(profile.GetEqBandValues(c.preset), c.values) << c.preset;
}

TEST_F(Hs6533ProfiledataTest, MissingTableCreatesTheRowWithBandZero) {
    Load("{}");
    EXPECT_EQ(profile.GetEqBandValues(5), std::vector<int>(10, 0));
    const Json::Value table = Saved()["EQHzValueInfo"];
    // Reading preset 5 extends the table to indexes 0 to 5, hence six entries. Only the row asked
    // for is filled, and the ones before it stay null.
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[5][0]["value"], 0);
    EXPECT_TRUE(table[4].isNull());
}

TEST_F(Hs6533ProfiledataTest, SetBandValues) {
    Load(R"({"EQHzValueInfo": [null, )" + BandRow(10) + "]}");
    profile.SetEqBandValues(13, Bands(50));
    // Setting preset 13 writes nothing, so the table keeps its null entry and its single row.
    EXPECT_EQ(Saved()["EQHzValueInfo"].size(), 2u);
    profile.SetEqBandValues(3, Bands(30));
    profile.SetEqBandValues(1, {7, 8});  // only the values given are written
    EXPECT_EQ(profile.GetEqBandValues(3), Bands(30));
    std::vector<int> first = Bands(10);
    first[0] = 7;
    first[1] = 8;
    EXPECT_EQ(profile.GetEqBandValues(1), first);
}

TEST_F(Hs6533ProfiledataTest, CustomPresets) {
    Load(R"({"CustomEQNameInfo": [{"Name": "a"}, {"Name": "b"}, {"Name": "c"}], "CustomEQHzValueInfo": [)" +
         BandRow(40) + "]}");
    EXPECT_EQ(profile.GetCustomEqBandValues(0), Bands(40));
    // Custom presets count from 0 and use their index as the row. An index without a row, or a
    // negative one, reads as ten zeros.
    EXPECT_EQ(profile.GetCustomEqBandValues(2), std::vector<int>(10, 0));
    EXPECT_EQ(profile.GetCustomEqBandValues(-1), std::vector<int>(10, 0));
    profile.SetCustomEqBandValues(1, Bands(60));
    profile.SetCustomEqBandValues(-1, Bands(60));
    EXPECT_EQ(profile.GetCustomEqBandValues(1), Bands(60));

    // Setting the names replaces the list, so the third name is gone afterwards. An empty list
    // leaves null in the document, which reads back as no names.
    profile.SetCustomEqNames({L"低音", L"x"});
    EXPECT_EQ(Saved()["CustomEQNameInfo"], Parse(R"([{"Name": "低音"}, {"Name": "x"}])"));
    EXPECT_EQ(profile.GetCustomEqNames(), (std::vector<CDuiString>{L"低音", L"x"}));
    profile.SetCustomEqNames({});
    EXPECT_TRUE(Saved()["CustomEQNameInfo"].isNull());
    EXPECT_TRUE(profile.GetCustomEqNames().empty());
}

TEST_F(Hs6533ProfiledataTest, SystemSetStages) {
    Load(R"({"SystemSetStages": {"MagicEnable": 1, "EqType": 13, "CustomEqSeletIndex": 2, "MicInSelect": true,
        "MicMoniterValue": -5, "MagicType": "2"}})");
    const HeadsetSystemSetStages stages = profile.GetSystemSetStages();
    EXPECT_EQ(stages.MagicEnable, 1);
    EXPECT_EQ(stages.EqType, 13);
    EXPECT_EQ(stages.CustomEqSeletIndex, 2);
    // A JSON true reads as 1, but a number written as text, like the "2" of MagicType, reads as 0,
    // as does a missing entry.
    EXPECT_EQ(stages.MicInSelect, 1);
    EXPECT_EQ(stages.MicInValue, 0);
    EXPECT_EQ(stages.MicMoniterValue, -5);
    EXPECT_EQ(stages.MagicType, 0);
    HeadsetSystemSetStages changed = stages;
    changed.MicInValue = 80;
    profile.SetSystemSetStages(changed);
    const Json::Value written = Saved()["SystemSetStages"];
    EXPECT_EQ(written["MicInValue"], 80);
    EXPECT_EQ(written["MicInSelect"], 1);
    // The loaded section had six entries. After the set it holds eight, so fields the document
    // lacked are stored too.
    EXPECT_EQ(written.size(), 8u);
}

TEST_F(Hs6533ProfiledataTest, WrongTypesReadAsMissingValues) {
    // Each section has a type its getter does not expect. The results must equal those for a
    // missing section, without an exception, and the same goes for a document that is null
    // altogether.
    Load(R"({"SystemSetStages": 4, "EQHzValueInfo": {"1": 2}, "CustomEQNameInfo": "names", "CustomEQHzValueInfo": [5]})");
    EXPECT_EQ(profile.GetSystemSetStages().EqType, 0);
    EXPECT_EQ(profile.GetEqBandValues(1), std::vector<int>(10, 0));
    EXPECT_TRUE(profile.GetCustomEqNames().empty());
    EXPECT_EQ(profile.GetCustomEqBandValues(0), std::vector<int>(10, 0));
    Load("null");
    EXPECT_TRUE(profile.GetCustomEqNames().empty());
    EXPECT_EQ(profile.GetSystemSetStages().MagicEnable, 0);
}

}  // namespace
