// The mouse's rows of the shipped light-mode file: one row per mode the mouse light engine
// renders, stored on the device as the row's value, each named by an English text.
#include <gtest/gtest.h>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Index of the mouse's list in both the mode names and the area names, each an array with one list
// per device kind.
constexpr unsigned kMouseNameList = 1;

class MouseLightRows : public ::testing::Test {
protected:
    void SetUp() override {
        lights = CJsonFile::ReadJson(Source("res/DefaultData/default_light.json"));
        CPaintManagerUI::SetResourcePath(Source("res/skin"));
        // A fatal failure here skips the test body, so no row is judged against a language that
        // did not load. The skin path is set first because the language file is given as a
        // relative path.
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
    }
    static CDuiString Source(const char* relative) {
        return CDuiString(win::Utf8ToWide(testsupport::SourcePath(relative)));
    }
    // The entry's text id must be non-empty and the lookup must give something other than the id,
    // so an id that comes back unchanged counts as having no text.
    static bool HasEnglishText(const Json::Value& entry) {
        const CDuiString id(win::Utf8ToWide(entry["LightName"].asString()));
        return !id.IsEmpty() && CResourceManager::GetInstance()->GetText(id) != id;
    }

    Json::Value lights;
};

TEST_F(MouseLightRows, ModesZeroToElevenInRowOrder) {
    const Json::Value& modes = lights["DefaultLightName"][kMouseNameList];
    ASSERT_TRUE(modes.isArray());
    ASSERT_EQ(modes.size(), 12u);
    for (Json::ArrayIndex row = 0; row < modes.size(); ++row) {
        // The stored value must equal the row's position, so row 11 stores 11; swapping two rows
        // in the file would fail here.
        EXPECT_EQ(modes[row]["value"].asInt(), static_cast<int>(row)) << row;
        EXPECT_TRUE(modes[row]["visible"].asBool()) << row;
        EXPECT_TRUE(HasEnglishText(modes[row])) << modes[row]["LightName"].asString();
    }
}

TEST_F(MouseLightRows, AreasAreNamed) {
    const Json::Value& areas = lights["AreaLightName"][kMouseNameList];
    ASSERT_TRUE(areas.isArray());
    ASSERT_EQ(areas.size(), 2u);
    for (const Json::Value& area : areas)
        EXPECT_TRUE(HasEnglishText(area)) << area["LightName"].asString();
}

}  // namespace
