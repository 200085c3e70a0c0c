// Each device page of the skin, built as the device manager builds it with its panels, against
// the bound of what one skin build may make: a page near the bound would lose controls to it.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/dui/ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "tests/support/DevicePage.h"
#include "tests/support/SourceSkin.h"

namespace {

constexpr int kBuildBound = 2000;   // controls and include copies of one build

class SkinPageSize : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(SkinPageSize, IsUnderAHalfOfWhatOneBuildMayMake) {
    testsupport::UseSourceSkin();
    CPaintManagerUI manager;
    testsupport::PageControlFactory factory(manager);
    CControlUI* page = CDialogBuilder().Create(GetParam(), nullptr, &factory, &manager);
    ASSERT_NE(page, nullptr);
    int controls = 0;
    page->FindControl(
        [&](CControlUI*) -> CControlUI* {
            ++controls;
            return nullptr;
        },
        UIFIND_ALL);
    std::printf("%ls: %d controls\n", GetParam(), controls);
    EXPECT_GT(controls, 20);
    EXPECT_LT(controls, kBuildBound / 2);
    delete page;
}

INSTANTIATE_TEST_SUITE_P(DevicePages, SkinPageSize,
                         ::testing::Values(L"XML/DeviceXml/keyboarddevice.xml", L"XML/DeviceXml/mousedevice.xml",
                                           L"XML/DeviceXml/mousepaddevice.xml", L"XML/DeviceXml/hs6533device.xml"));

}  // namespace
