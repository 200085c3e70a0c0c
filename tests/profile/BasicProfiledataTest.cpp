/*
 * Loads, changes and saves profile documents in a temporary user folder and compares the JSON
 * files left on disk. The profile object works on one element of the file's Device array, seeds it
 * from a default file when it is missing or unusable, and writes it back among the other contents
 * of the file. Most tests write a file, load it, go through getters or setters, save, and read the
 * file again. A second fixture adds a light configuration and effect files to look up custom light
 * effects.
 */
#include "profile/BasicProfiledata.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/profile/ProfileTestFiles.h"
#include "tests/support/TestEnvironment.h"

namespace {

using profiletest::Parse;
using profiletest::ReadFile;
using profiletest::ReadText;
using profiletest::Wide;
using profiletest::WriteText;

// Gives each test a fresh folder and a profile object that knows the default file and the user
// file. The user file does not exist yet: a test either writes it first or lets LoadProfile seed
// it.
class BasicProfiledataTest : public testing::Test {
protected:
    void SetUp() override {
        folder = folders.Root() + "/user/";
        std::filesystem::create_directory(folder);
        profilePath = folder + "2021_03_07_09_05_02_045.Json";
        profile.SetDefaultProfilePath(Wide(defaultPath));
        profile.SetProfilePath(Wide(profilePath));
    }

    // Reads the test data directly instead of through the class under test, so the expected value
    // does not depend on the code being checked.
    Json::Value DefaultDocument() const { return ReadFile(defaultPath)["Device"][0]; }
    Json::Value UserFile() const { return ReadFile(profilePath); }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    testsupport::ScopedUserFolders folders;
    std::string folder;
    std::string profilePath;
    const std::string defaultPath = testsupport::TestDataPath("profile/keyboard.Json");
    CBasicProfiledata profile;
};

TEST_F(BasicProfiledataTest, FirstLoadSeedsTheUserFileFromTheDefault) {
    EXPECT_EQ(profile.LoadProfile(Wide(profilePath)), DefaultDocument());
    Json::Value expected;
    // Appending to a null value turns it into an array, so the expected file has Device with one
    // element and no other root name.
    expected["Device"].append(DefaultDocument());
    EXPECT_EQ(UserFile(), expected);
    // There was no earlier file, so there is nothing to keep as a backup.
    EXPECT_FALSE(Exists(profilePath + ".bak"));
}

TEST_F(BasicProfiledataTest, MissingElementIsSeededAndTheRestOfTheFileKept) {
    // A null element counts as missing. The file itself is readable, so its root names stay and no
    // backup is made.
    WriteText(profilePath, R"({"Device": [null], "profilename": "mine", "profileUUID": "2021_03_07_09_05_02_045"})");
    EXPECT_EQ(profile.LoadProfile(Wide(profilePath)), DefaultDocument());
    const Json::Value file = UserFile();
    EXPECT_EQ(file["profilename"], "mine");
    EXPECT_EQ(file["profileUUID"], "2021_03_07_09_05_02_045");
    EXPECT_EQ(file["Device"][0], DefaultDocument());
    EXPECT_FALSE(Exists(profilePath + ".bak"));
}

TEST_F(BasicProfiledataTest, UnusableFileIsKeptAsBakBeforeItIsReseeded) {
    const struct {
        const char* name;
        std::string text;
        // Whether the root could still be read as an object. Only then can names beside Device
        // survive the reseeding, as in the last case, where just Device has the wrong type.
        bool keepsRootNames;
    } cases[] = {
        {"not JSON", "{\"Device\": [", false},
        {"zero bytes from a crash", std::string(64, '\0'), false},
        {"root is an array", "[1, 2]", false},
        {"Device is an object", R"({"Device": {"a": 1}, "profilename": "mine"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so an earlier backup must go, or it could hide that a case
        // wrote none.
        std::filesystem::remove(profilePath + ".bak");
        WriteText(profilePath, c.text);
        EXPECT_EQ(profile.LoadProfile(Wide(profilePath)), DefaultDocument());
        EXPECT_EQ(ReadText(profilePath + ".bak"), c.text);
        EXPECT_EQ(UserFile()["Device"][0], DefaultDocument());
        EXPECT_EQ(UserFile().isMember("profilename"), c.keepsRootNames);
    }
}

// Saving replaces only this profile's own Device element in the file as it is now, not as it was
// when loaded. The new name and the second element, written between load and save, therefore
// survive together with the changed light.
TEST_F(BasicProfiledataTest, SaveKeepsWhatAnotherWriterChanged) {
    profile.LoadProfile(Wide(profilePath));
    Json::Value file = UserFile();
    file["profilename"] = "renamed";
    file["Device"].append("second device");
    ASSERT_EQ(CJsonFile::WriteJson(Wide(profilePath), file), 0);
    LightInfoRecord light;
    light.SelectItem = 7;
    profile.SetLightInfo(light);
    ASSERT_TRUE(profile.SaveProfile());
    file = UserFile();
    EXPECT_EQ(file["profilename"], "renamed");
    EXPECT_EQ(file["Device"][1], "second device");
    EXPECT_EQ(file["Device"][0]["LightInfo"]["SelectItem"], 7);
}

// Each pass damages the file after it was loaded, so the names and KeyList can only come from what
// the object remembers.
TEST_F(BasicProfiledataTest, SaveOverAnUnreadableFileKeepsTheRootNamesLastRead) {
    WriteText(profilePath, R"({"Device": [{"KeyList": []}], "profilename": "mine", "profileUUID": "2021_03_07_09_05_02_045"})");
    profile.LoadProfile(Wide(profilePath));
    for (const char* damage : {"{ torn", ""}) {
        SCOPED_TRACE(damage);
        WriteText(profilePath, damage);
        ASSERT_TRUE(profile.SaveProfile());
        const Json::Value file = UserFile();
        EXPECT_EQ(file["profilename"], "mine");
        EXPECT_EQ(file["profileUUID"], "2021_03_07_09_05_02_045");
        EXPECT_TRUE(file["Device"][0].isMember("KeyList"));
    }
    // The second pass saved over an empty file, and the backup from the first pass is still there:
    // an empty file does not replace it.
    EXPECT_EQ(ReadText(profilePath + ".bak"), "{ torn");
}

TEST_F(BasicProfiledataTest, FailedSaveIsReported) {
    profile.LoadProfile(Wide(profilePath));
    // The folder "gone" does not exist, so no file can be created in it, and both ways of writing
    // have to return false.
    profile.SetProfilePath(Wide(folders.Root() + "/gone/p.Json"));
    EXPECT_FALSE(profile.SaveProfile());
    EXPECT_FALSE(profile.WriteDocument(Json::Value(), Wide(folders.Root() + "/gone/p.Json")));
}

// Red is cut to one byte, 300 - 256 = 44, while MultiColor is a flag, so 5 reads as 1. Green is
// absent and reads as 0.
TEST_F(BasicProfiledataTest, LightInfoReadsWithTheRecordConversions) {
    WriteText(profilePath, R"({"Device": [{"LightInfo": {"SelectItem": 3, "MultiColor": 5, "Red": 300, "Fx": 2,
        "CustomGroup": 1, "OldLedmode": 9}}]})");
    profile.LoadProfile(Wide(profilePath));
    const LightInfoRecord light = profile.GetLightInfo();
    EXPECT_EQ(light.SelectItem, 3);
    EXPECT_EQ(light.MultiColor, 1);
    EXPECT_EQ(light.Red, 44);
    EXPECT_EQ(light.Fx, 2);
    EXPECT_EQ(light.Green, 0);
    EXPECT_EQ(light.CustomGroup, 1);
    EXPECT_EQ(light.OldLedmode, 9);
}

// Looking up an absent key adds it to the document with a null value, and the next save writes it
// out. The test fixes this because it is visible in the file: a getter is not free of side effects
// here.
TEST_F(BasicProfiledataTest, GettersLeaveTheKeysTheyLookedForAsNull) {
    WriteText(profilePath, R"({"Device": [{"KeyList": []}]})");
    profile.LoadProfile(Wide(profilePath));
    const LightInfoRecord light = profile.GetLightInfo();
    // The fields are combined with OR, so one comparison with 0 covers them all.
    EXPECT_EQ(light.SelectItem | light.Light | light.Red, 0);
    const AudioLightRecord audio = profile.GetAudioLightInfo();
    EXPECT_EQ(audio.AudioMode | audio.SevenColorFlags, 0);
    EXPECT_TRUE(profile.GetLightList().empty());
    ASSERT_TRUE(profile.SaveProfile());
    const Json::Value document = UserFile()["Device"][0];
    for (const char* key : {"LightInfo", "AudioLightInfo", "LightList"}) {
        EXPECT_TRUE(document.isMember(key)) << key;
        EXPECT_TRUE(document[key].isNull()) << key;
    }
}

// The setters build new objects instead of merging into the old ones, so Extra disappears and the
// member counts are exactly those of the records: 11 for the light and 9 for the audio light.
TEST_F(BasicProfiledataTest, SettersReplaceTheWholeLightObjects) {
    WriteText(profilePath, R"({"Device": [{"LightInfo": {"SelectItem": 1, "Extra": 12},
        "AudioLightInfo": {"AudioMode": 1, "Extra": 1}}]})");
    profile.LoadProfile(Wide(profilePath));
    LightInfoRecord light;
    light.MultiColor = 1;
    light.Blue = 200;
    profile.SetLightInfo(light);
    AudioLightRecord audio;
    audio.SevenColorFlags = 1;
    profile.SetAudioLightInfo(audio);
    ASSERT_TRUE(profile.SaveProfile());
    const Json::Value document = UserFile()["Device"][0];
    EXPECT_EQ(document["LightInfo"].size(), 11u);
    EXPECT_FALSE(document["LightInfo"].isMember("Extra"));
    // The flag has to be written as a number, not as a JSON boolean.
    EXPECT_TRUE(document["LightInfo"]["MultiColor"].isInt());
    EXPECT_EQ(document["LightInfo"]["Blue"], 200);
    EXPECT_EQ(document["AudioLightInfo"].size(), 9u);
    // The key in the file starts with a digit, so the field in the record has a different name.
    EXPECT_EQ(document["AudioLightInfo"]["7ColorFlags"], 1);
    EXPECT_EQ(profile.GetAudioLightInfo().SevenColorFlags, 1);
}

TEST_F(BasicProfiledataTest, LightListFromTheDefault) {
    profile.LoadProfile(Wide(profilePath));
    const std::vector<LightInfoRecord> list = profile.GetLightList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Valid, 0);
    EXPECT_EQ(list[1].Valid, 1);
    EXPECT_EQ(list[1].SelectItem, 2);
    EXPECT_EQ(list[1].MultiColor, 1);
}

// An assignment packs three bytes: FunctionType in bits 16 to 23, Param1 in 8 to 15 and Param2 in
// 0 to 7. The third key's 3158272 is 0x303100 and so reads as type 0x30 with Param1 0x31.
TEST_F(BasicProfiledataTest, KeyListReadAndWrite) {
    profile.LoadProfile(Wide(profilePath));
    std::vector<KeyAssignRecord> keys = profile.GetKeyList();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].Current.KeyId, 1);
    EXPECT_EQ(keys[1].Current.FunctionType, 0x10);
    EXPECT_EQ(keys[1].Current.Param2, 1);
    EXPECT_EQ(keys[1].Default.FunctionType, 0x20);
    EXPECT_EQ(keys[1].Default.Param2, 5);
    EXPECT_EQ(keys[2].Current.FunctionType, 0x30);
    EXPECT_EQ(keys[2].Current.Param1, 0x31);

    // A shorter list overwrites only the entries it has. The third entry must still be in the file
    // with its old value.
    keys.resize(2);
    keys[0].Current = DecodeAssignment(0x300000 + 0xCD00, 0);
    profile.SetKeyList(keys);
    ASSERT_TRUE(profile.SaveProfile());
    const Json::Value list = UserFile()["Device"][0]["KeyList"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["Assignment"], 0x30CD00);
    // 2097156 is 0x200004, the value from the default file: writing keys changes Assignment and
    // leaves DefaultAssignment alone.
    EXPECT_EQ(list[0]["DefaultAssignment"], 2097156);
    EXPECT_EQ(list[2]["Assignment"], 3158272);
}

// The setter creates missing entries but writes only Assignment, so new entries get no
// DefaultAssignment.
TEST_F(BasicProfiledataTest, KeyListOnAnEmptyDocumentHoldsAssignmentsOnly) {
    WriteText(profilePath, R"({"Device": [{}]})");
    profile.LoadProfile(Wide(profilePath));
    profile.SetKeyList(std::vector<KeyAssignRecord>(3));
    ASSERT_TRUE(profile.SaveProfile());
    EXPECT_EQ(UserFile()["Device"][0]["KeyList"], Parse(R"([{"Assignment": 0}, {"Assignment": 0}, {"Assignment": 0}])"));
}

// The first document has the wrong type for each whole section, the second for values inside them.
// 4294967296 is 2^32, one more than 32 bits hold, and -1e20 and 1e40 exceed 64-bit integers.
// JsonCpp's integer conversions raise an error for such values, so the getters have to turn them
// into 0 themselves.
TEST_F(BasicProfiledataTest, WrongTypesReadAsMissingValues) {
    const char* documents[] = {
        R"({"LightInfo": 5, "AudioLightInfo": "x", "LightList": {"a": 1}, "KeyList": "keys"})",
        R"({"LightInfo": {"SelectItem": "3", "Red": [1], "Light": 4294967296, "Speed": -1e20},
            "KeyList": [5, {"Assignment": "x", "DefaultAssignment": 1e40}], "LightList": [[1], "x"]})",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        WriteText(profilePath, std::string(R"({"Device": [)") + document + "]}");
        profile.LoadProfile(Wide(profilePath));
        const LightInfoRecord light = profile.GetLightInfo();
        EXPECT_EQ(light.SelectItem | light.Red | light.Light | light.Speed, 0);
        EXPECT_EQ(profile.GetAudioLightInfo().AudioMode, 0);
        // The lists may come back empty or with blank entries; either passes, as long as no entry
        // looks valid.
        for (const LightInfoRecord& entry : profile.GetLightList()) EXPECT_EQ(entry.Valid, 0);
        for (const KeyAssignRecord& key : profile.GetKeyList()) {
            EXPECT_EQ(key.Current.FunctionType | key.Default.FunctionType | key.Default.Param2, 0);
        }
        // Values of the wrong type must not block a later save either.
        EXPECT_TRUE(profile.SaveProfile());
    }
}

TEST_F(BasicProfiledataTest, ElementOfTheWrongTypeIsSeeded) {
    // A number cannot serve as a device document, so it is handled like a missing element: seeded,
    // with the root names kept.
    WriteText(profilePath, R"({"Device": [7], "profilename": "mine"})");
    EXPECT_EQ(profile.LoadProfile(Wide(profilePath)), DefaultDocument());
    EXPECT_EQ(UserFile()["profilename"], "mine");
}

// Loading the default file replaces the document in memory but not the target of SaveProfile,
// which stays the path given to SetProfilePath. The defaults thus land in the user file, under the
// name it already had.
TEST_F(BasicProfiledataTest, RestoringTheDefaultsWritesThemToTheUserFile) {
    WriteText(profilePath, R"({"Device": [{"LightInfo": {"SelectItem": 9}}], "profilename": "mine"})");
    profile.LoadProfile(Wide(profilePath));
    profile.LoadProfile(Wide(defaultPath));
    ASSERT_TRUE(profile.SaveProfile());
    EXPECT_EQ(UserFile()["Device"][0], DefaultDocument());
    EXPECT_EQ(UserFile()["profilename"], "mine");
    EXPECT_EQ(ReadFile(defaultPath)["Device"][0], DefaultDocument());
}

TEST_F(BasicProfiledataTest, PathsAndIndexIgnoreEmptyAndNegativeValues) {
    profile.SetProfilePath(L"");
    EXPECT_EQ(profile.GetProfilePath(), Wide(profilePath));
    profile.SetLightConfigPath(L"");
    EXPECT_TRUE(profile.GetLightConfigPath().IsEmpty());
    // A negative index is ignored, so loading still works on element 0.
    profile.SetDeviceIndex(-1);
    EXPECT_EQ(profile.LoadProfile(Wide(profilePath)), DefaultDocument());
}

// With no default to copy, the seed is null. It is still stored, and the getters have to cope with
// a null document by returning zeros and empty lists.
TEST_F(BasicProfiledataTest, NullDefaultStoresANullElement) {
    profile.SetDefaultProfilePath(Wide(folders.Root() + "/none.Json"));
    EXPECT_TRUE(profile.LoadProfile(Wide(profilePath)).isNull());
    EXPECT_EQ(UserFile(), Parse(R"({"Device": [null]})"));
    EXPECT_EQ(profile.GetLightInfo().SelectItem, 0);
    EXPECT_TRUE(profile.GetKeyList().empty());
}

// The other profile has a document of its own beside the current one. Assignment 1 decodes to
// Param2 1, and setting Param2 to 9 writes 9 back, while the default assignment, the light and the
// root name in that file stay as they were.
TEST_F(BasicProfiledataTest, OtherProfileKeyListsAreRewrittenInTheirOwnFile) {
    const std::string otherPath = folder + "2021_03_07_09_05_03_000.Json";
    WriteText(otherPath, R"({"Device": [{"KeyList": [{"Assignment": 1, "DefaultAssignment": 2}], "LightInfo": {"Red": 1}}],
        "profilename": "other"})");
    profile.LoadProfile(Wide(profilePath));
    profile.LoadOtherProfile(Wide(otherPath));
    std::vector<KeyAssignRecord> keys = profile.GetOtherKeyList();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].Current.Param2, 1);
    keys[0].Current.Param2 = 9;
    profile.SetOtherKeyList(keys);
    ASSERT_TRUE(profile.SaveOtherProfile(Wide(otherPath)));
    const Json::Value other = ReadFile(otherPath);
    EXPECT_EQ(other["Device"][0]["KeyList"][0]["Assignment"], 9);
    EXPECT_EQ(other["Device"][0]["KeyList"][0]["DefaultAssignment"], 2);
    EXPECT_EQ(other["Device"][0]["LightInfo"]["Red"], 1);
    EXPECT_EQ(other["profilename"], "other");
    EXPECT_EQ(profile.GetKeyList().size(), 3u);  // the current document is untouched
}

TEST_F(BasicProfiledataTest, MissingOtherProfileIsSeededFromTheDefault) {
    const std::string otherPath = folder + "2021_03_07_09_05_03_000.Json";
    // Seeding works as for the current profile and also writes the file, so the other profile
    // exists on disk after a mere load.
    EXPECT_EQ(profile.LoadOtherProfile(Wide(otherPath)), DefaultDocument());
    EXPECT_EQ(ReadFile(otherPath)["Device"][0], DefaultDocument());
    EXPECT_EQ(profile.GetOtherKeyList().size(), 3u);
}

// Adds the light configuration and an effect file to the user folder, then loads a profile. Only
// the configuration's path is set here; each test decides whether to load it and which row to use.
class CustomLightEffectTest : public BasicProfiledataTest {
protected:
    void SetUp() override {
        BasicProfiledataTest::SetUp();
        for (const char* name : {"tavix_light.config", "{mouse-second}.light"}) {
            std::filesystem::copy_file(testsupport::TestDataPath(std::string("profile/") + name), folder + name);
        }
        // A file outside the user data folder that an unchecked Guid would reach.
        std::filesystem::copy_file(testsupport::TestDataPath("profile/{mouse-second}.light"),
                                   folders.Root() + "/escape.light");
        profile.LoadProfile(Wide(profilePath));
        profile.SetLightConfigPath(Wide(folder + "tavix_light.config"));
    }

    // Custom effects are chosen through SelectItem of the current light, so the number is stored
    // there before the lookup. It is narrowed to one byte, so callers must stay within 0 to 255.
    std::vector<LedEffectStep> EffectFor(int selectItem) {
        LightInfoRecord light;
        light.SelectItem = static_cast<uint8_t>(selectItem);
        profile.SetLightInfo(light);
        return profile.GetCustomLightEffect();
    }
};

// The path alone is not enough: until LoadLightConfig has run, there are no entries to look in.
TEST_F(CustomLightEffectTest, NothingWithoutALoadedConfiguration) {
    EXPECT_TRUE(EffectFor(13).empty());
}

TEST_F(CustomLightEffectTest, EffectsAreNumberedAfterTheBuiltInModesInTheDevicesRow) {
    profile.LoadLightConfig(profile.GetLightConfigPath());
    profile.SetLightConfigRow(1);
    // The position in the row is SelectItem minus this count: with 12 built-in modes, 12 is the
    // first effect and 13 the second.
    profile.SetBuiltInLightModeCount(12);
    const std::vector<LedEffectStep> steps = EffectFor(13);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Light.SelectItem, 0);
    EXPECT_EQ(steps[0].Light.Red, 255);
    EXPECT_EQ(steps[0].Time, 1000);
    EXPECT_EQ(steps[1].Light.SelectItem, 2);
    EXPECT_EQ(steps[1].Light.Fx, 1);
    EXPECT_EQ(steps[1].Time, 500);
    EXPECT_EQ(steps[1].Cyle, 2);

    // Minus 12, these are positions -1, 0, 2, 3 and 28. The file that the Guid of 14 points to was
    // copied by SetUp, so an empty result there means that the Guid was refused, not that the file
    // was absent.
    const struct {
        int selectItem;
        const char* why;
    } empty[] = {
        {11, "a built-in mode"},
        {12, "the first effect has no file"},
        {14, "a Guid naming a path outside the folder"},
        {15, "an entry without a Guid"},
        {40, "no such entry"},
    };
    for (const auto& c : empty) EXPECT_TRUE(EffectFor(c.selectItem).empty()) << c.why;
}

// No built-in count is set, so numbering starts at 0 and item 1 is the second effect. Row 0 has no
// second one, while row 1 yields the same two steps that 13 gives with a count of 12.
TEST_F(CustomLightEffectTest, RowAndCountDecideWhichEffectIsFound) {
    profile.LoadLightConfig(profile.GetLightConfigPath());
    EXPECT_TRUE(EffectFor(1).empty()) << "row 0 holds a single effect";
    profile.SetLightConfigRow(1);
    EXPECT_EQ(EffectFor(1).size(), 2u);
}

}  // namespace
