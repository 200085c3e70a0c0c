/*
 * Checks reading, writing and naming of JSON files on real files in a temporary folder. Whatever
 * cannot be read or parsed comes back as null, while a failed write is reported by its return
 * value. The time stamp tests replace the clock, so that the generated names can be predicted.
 */
#include "profile/JsonFile.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/win/Clock.h"
#include "tests/profile/ProfileTestFiles.h"
#include "tests/support/TestEnvironment.h"

namespace {

using profiletest::Parse;
using profiletest::ReadFile;
using profiletest::ReadText;
using profiletest::Wide;
using profiletest::WriteText;

class JsonFileTest : public testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return folders.Root() + "/" + name; }
    testsupport::ScopedUserFolders folders;
};

TEST_F(JsonFileTest, UnusableFilesReadAsNull) {
    WriteText(PathOf("empty.json"), "");
    WriteText(PathOf("broken.json"), "{\"a\": [1, 2");
    WriteText(PathOf("trailing.json"), "{\"a\": 1} }");
    // The explicit length keeps the string from ending at its leading zero byte. Since text stops
    // at the first zero, this file counts as empty although JSON follows.
    WriteText(PathOf("zero-first.json"), std::string("\0{\"a\": 1}", 10));
    std::filesystem::create_directory(PathOf("folder.json"));
    std::string deep;
    // The 5000 open brackets test the nesting depth as well as the broken syntax. The reader has
    // to answer with null here too, not with an exception or an exhausted stack.
    for (int i = 0; i < 5000; ++i) deep += '[';
    WriteText(PathOf("deep.json"), deep);
    for (const char* name : {"missing.json", "empty.json", "broken.json", "zero-first.json", "folder.json", "deep.json"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadFile(PathOf(name)).isNull());
    }
}

TEST_F(JsonFileTest, TextEndsAtTheFirstZeroByte) {
    // The 16 bytes are 8 of JSON, the zero and 7 of garbage. Parsing succeeds because the garbage
    // is cut off before the parser sees it.
    WriteText(PathOf("zero.json"), std::string("{\"a\": 1}\0garbage", 16));
    EXPECT_EQ(CJsonFile::readjsonFile(Wide(PathOf("zero.json"))), "{\"a\": 1}");
    EXPECT_EQ(ReadFile(PathOf("zero.json"))["a"].asInt(), 1);
}

TEST_F(JsonFileTest, WritesStyledTextWithLineFeedsAndAnEmptyLastLine) {
    Json::Value value;
    // "b" is set first but written second, because jsoncpp keeps object members sorted by key.
    value["b"] = 2;
    value["a"]["list"].append(1);
    value["a"]["list"].append("x");
    ASSERT_EQ(CJsonFile::WriteJson(Wide(PathOf("out.json")), value), 0);
    EXPECT_EQ(ReadText(PathOf("out.json")),
              "{\n"
              "   \"a\" : {\n"
              "      \"list\" : [ 1, \"x\" ]\n"
              "   },\n"
              "   \"b\" : 2\n"
              "}\n"
              "\n");
}

TEST_F(JsonFileTest, CommentsSurviveAReadAndWrite) {
    WriteText(PathOf("comments.json"), "{\n   // line comment\n   \"a\" : 1,\n   /* block */\n   \"b\" : 2\n}\n");
    const Json::Value value = ReadFile(PathOf("comments.json"));
    ASSERT_TRUE(value.isObject());
    ASSERT_EQ(CJsonFile::WriteJson(Wide(PathOf("copy.json")), value), 0);
    const std::string text = ReadText(PathOf("copy.json"));
    EXPECT_NE(text.find("// line comment"), std::string::npos);
    EXPECT_NE(text.find("/* block */"), std::string::npos);
}

TEST_F(JsonFileTest, NonAsciiTextIsEscapedAndReadsBackTheSame) {
    Json::Value value;
    value["Name"] = "配置 ä";
    ASSERT_EQ(CJsonFile::WriteJson(Wide(PathOf("utf8.json")), value), 0);
    EXPECT_NE(ReadText(PathOf("utf8.json")).find("\\u914d"), std::string::npos);
    EXPECT_EQ(ReadFile(PathOf("utf8.json"))["Name"].asString(), "配置 ä");
}

TEST_F(JsonFileTest, FailedWriteIsReportedAndAFolderInTheWayIsKeptAside) {
    // The parent folder does not exist, so the write fails, and it must not create that folder on
    // the way.
    EXPECT_EQ(CJsonFile::WriteJson(Wide(PathOf("missing/out.json")), Json::Value(1)), -1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));
    // A folder in the target's place is kept aside whole, and the file takes its place.
    std::filesystem::create_directory(PathOf("taken"));
    WriteText(PathOf("taken/keep"), "x");
    EXPECT_EQ(CJsonFile::WriteJson(Wide(PathOf("taken")), Json::Value(1)), 0);
    EXPECT_EQ(ReadText(PathOf("taken.bak/keep")), "x");
    EXPECT_EQ(ReadFile(PathOf("taken")).asInt(), 1);
}

TEST_F(JsonFileTest, RewriteReplacesTheWholeFile) {
    // The first text is far longer than the second. If the file were overwritten in place without
    // being cut, the rest of the list would follow the 7.
    Json::Value big;
    for (int i = 0; i < 50; ++i) big["k"].append(i);
    ASSERT_EQ(CJsonFile::WriteJson(Wide(PathOf("f.json")), big), 0);
    ASSERT_EQ(CJsonFile::WriteJson(Wide(PathOf("f.json")), Json::Value(7)), 0);
    EXPECT_EQ(ReadText(PathOf("f.json")), "7\n\n");
}

TEST_F(JsonFileTest, ParseJsonUsesTheFileReader) {
    // The other tests in this folder build their documents with Parse, so it has to treat
    // comments, empty text and broken text just as a file read does.
    EXPECT_EQ(Parse("{ /* c */ \"a\" : 3 }")["a"].asInt(), 3);
    EXPECT_TRUE(Parse("").isNull());
    EXPECT_TRUE(Parse("{\"a\"").isNull());
}

TEST(JsonFileTitle, DropsFolderAndExtension) {
    // Both kinds of slash separate folders. Only the last extension is dropped, so "name.tar.gz"
    // keeps ".tar", and a dot in a folder name does not count as one.
    const struct {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"D:\\a\\b.mac", L"b"},
        {L"/home/u/macros/2021_03_07_09_05_02_045.mac", L"2021_03_07_09_05_02_045"},
        {L"name.tar.gz", L"name.tar"},
        {L"/folder.d/plain", L"plain"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(CJsonFile::GetFileTitle(c.path), CDuiString(c.title)) << c.path;
}

class TimeStampTest : public testing::Test {
protected:
    void SetUp() override { win::InstallClock(&clock); }
    // The installed clock is a member of the fixture, so it has to be removed before the fixture
    // is destroyed. Otherwise later tests would read the time through a dangling pointer.
    void TearDown() override { win::InstallClock(nullptr); }
    win::FakeClock clock{win::LocalTime{2021, 3, 7, 9, 5, 2, 45}};
    testsupport::ScopedUserFolders folders;
};

TEST_F(TimeStampTest, FormatsTheLocalTime) {
    // Each part is padded with zeros, the milliseconds to three digits, so 45 becomes 045.
    EXPECT_EQ(CJsonFile::MakeTimeStampName(), "2021_03_07_09_05_02_045");
    clock.SetLocal(win::LocalTime{2024, 12, 31, 23, 59, 59, 999});
    EXPECT_EQ(CJsonFile::MakeTimeStampName(), "2024_12_31_23_59_59_999");
}

TEST_F(TimeStampTest, TakenNamesMoveOnToTheNextFreeMillisecond) {
    const std::string folder = folders.Root();
    WriteText(folder + "/2021_03_07_09_05_02_045.Json", "{}");
    WriteText(folder + "/2021_03_07_09_05_02_046.Json", "{}");
    // 045 and 046 are taken, so the name moves on to 047. A name is taken only together with its
    // extension, which is why 045 is still free for ".mac" below. The folder may be given with or
    // without a closing slash.
    EXPECT_EQ(CJsonFile::MakeTimeStampName(Wide(folder), L".Json"), "2021_03_07_09_05_02_047");
    EXPECT_EQ(CJsonFile::MakeTimeStampName(Wide(folder + "/"), L".mac"), "2021_03_07_09_05_02_045");
    // A clock stepped back onto an existing name carries over into the next second.
    clock.SetLocal(win::LocalTime{2021, 3, 7, 9, 5, 1, 999});
    WriteText(folder + "/2021_03_07_09_05_01_999.Json", "{}");
    // One millisecond after 01.999 is 02.000, so the step has to carry into the seconds and not
    // produce a four digit 1000.
    EXPECT_EQ(CJsonFile::MakeTimeStampName(Wide(folder), L".Json"), "2021_03_07_09_05_02_000");
}

}  // namespace
