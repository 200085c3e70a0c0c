/*
 * Checks how the audio light record is read from JSON and written to it: the shipped default file,
 * a round trip through AudioLightInfoJson and ReadAudioLightInfo, and damaged input. The reader
 * takes the object that contains "AudioLightInfo", not that member itself, and falls back to zero
 * or empty field by field.
 */
#include "shell/windows/AudioLightInfo.h"

#include <gtest/gtest.h>

#include "profile/JsonFile.h"
#include "platform/win/Utf8.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A different value in nearly every place, so that swapped styles or colour components show up;
// one name is not ASCII and one is empty.
AudioLightInfo Sample() {
    AudioLightInfo info;
    info.style = 2;
    info.names[0] = L"Rock";
    info.names[1] = L"\u7b2c\u4e8c\u7ec4";
    info.names[2] = L"Jazz";
    info.names[3] = L"";
    info.colours[0] = {9, 0, 1};
    info.colours[1] = {0, 9, 2};
    info.colours[2] = {3, 4, 9};
    info.colours[3] = {9, 9, 9};
    return info;
}

TEST(AudioLightInfoTest, TheShippedDefaultFileHoldsFourNamedStyles) {
    const Json::Value file =
        CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/AudioFile.json"))));
    ASSERT_TRUE(file.isObject());
    // The shipped file keeps its record one level down, inside "Device".
    const AudioLightInfo info = ReadAudioLightInfo(file["Device"]);
    EXPECT_EQ(info.style, 0);
    EXPECT_EQ(info.names[2], L"\u7b2c\u4e09\u7ec4");
    for (int i = 0; i < AudioLightInfo::kStyles; ++i) {
        EXPECT_FALSE(info.names[i].IsEmpty()) << i;
        const AudioLightInfo::Rgb& c = info.colours[i];
        EXPECT_TRUE(c.red <= 9 && c.green <= 9 && c.blue <= 9) << i;
        EXPECT_GT(c.red + c.green + c.blue, 0) << i;
    }
}

TEST(AudioLightInfoTest, ARecordSurvivesItsJsonObject) {
    Json::Value document(Json::objectValue);
    document["AudioLightInfo"] = AudioLightInfoJson(Sample());
    document["Other"] = 5;
    // A non-const Json::Value gains a null member when a missing key is looked up; the copy shows
    // that reading leaves the document as it was.
    const Json::Value before = document;
    EXPECT_EQ(ReadAudioLightInfo(document), Sample());
    EXPECT_EQ(document, before);
    // Name keys count from 1 and colour keys from 0: "nStyleName2" is names[1], here as UTF-8
    // bytes, while "nStyleB2" is colours[2].blue.
    EXPECT_EQ(document["AudioLightInfo"]["nStyleName2"].asString(), "\xe7\xac\xac\xe4\xba\x8c\xe7\xbb\x84");
    EXPECT_EQ(document["AudioLightInfo"]["nStyleB2"].asInt(), 9);
}

TEST(AudioLightInfoTest, MissingOrWrongTypedKeysReadAsZeroOrEmpty) {
    struct Case {
        const char* what;
        const char* json;
        AudioLightInfo expected;
    };
    AudioLightInfo lowBits;
    // Numbers keep their low 8 bits: 257 reads as 1 and 260 as 4.
    lowBits.style = 1;
    lowBits.colours[1].green = 4;
    AudioLightInfo named;
    // In the last case the text "2" is not converted to a number, and the one well-typed key is
    // still read.
    named.names[3] = L"four";
    const Case cases[] = {
        {"null document", "null", AudioLightInfo{}},
        {"no AudioLightInfo", R"({"Other": 1})", AudioLightInfo{}},
        {"null AudioLightInfo", R"({"AudioLightInfo": null})", AudioLightInfo{}},
        {"AudioLightInfo not an object", R"({"AudioLightInfo": 7})", AudioLightInfo{}},
        {"a document that is an array", R"([1, 2])", AudioLightInfo{}},
        {"low 8 bits", R"({"AudioLightInfo": {"nAudioStyle": 257, "nStyleG1": 260}})", lowBits},
        {"wrong types", R"({"AudioLightInfo": {"nAudioStyle": "2", "nStyleName1": 5, "nStyleR0": [1],
                                                "nStyleName4": "four"}})", named},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAudioLightInfo(CJsonFile::ParseJson(c.json)), c.expected) << c.what;
}

}  // namespace
