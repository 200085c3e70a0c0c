// The headset's and the mouse pad's rows of the shipped light-mode list: one row per mode the
// light engine dispatches on, each with a device code and an English name.
#include <gtest/gtest.h>

#include <set>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr int kPadRow = 2;
constexpr int kHeadsetRow = 3;
constexpr int kModeCount = 9;

Json::Value ShippedModes(int row) {
    const Json::Value lights =
        CJsonFile::ReadJson(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/default_light.json")).c_str());
    return lights["DefaultLightName"][row];
}

TEST(HeadsetPadLightModes, RowsListTheEngineModesWithDistinctCodes) {
    for (int row : {kPadRow, kHeadsetRow}) {
        const Json::Value modes = ShippedModes(row);
        ASSERT_TRUE(modes.isArray()) << row;
        ASSERT_EQ(modes.size(), static_cast<unsigned>(kModeCount)) << row;
        std::set<int> codes;
        for (const Json::Value& mode : modes)
            codes.insert(mode["value"].asInt());
        EXPECT_EQ(codes.size(), static_cast<std::size_t>(kModeCount)) << row;
        // Modes 5 (effect list), 6 and 7 (the flows, dark until a pattern is set) are not offered.
        for (int mode = 0; mode < kModeCount; ++mode)
            EXPECT_EQ(modes[mode]["visible"].asBool(), mode < 5 || mode == 8) << row << " mode " << mode;
    }
    EXPECT_EQ(ShippedModes(kPadRow), ShippedModes(kHeadsetRow));
}

TEST(HeadsetPadLightModes, EveryModeNameHasAnEnglishText) {
    CPaintManagerUI::SetResourcePath(win::Utf8ToWide(testsupport::SourcePath("res/skin")).c_str());
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
    for (const Json::Value& mode : ShippedModes(kHeadsetRow)) {
        const std::wstring id = win::Utf8ToWide(mode["LightName"].asString());
        const CDuiString text = CResourceManager::GetInstance()->GetText(id.c_str());
        EXPECT_NE(std::wstring(text.GetData()), id);
        EXPECT_FALSE(text.IsEmpty()) << mode["LightName"].asString();
    }
}

}  // namespace
