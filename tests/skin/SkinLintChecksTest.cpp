// Each check of the skin lint on a window that has one control for each finding and its twin
// that passes.
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/sdl/Offscreen.h"
#include "platform/win/Utf8.h"
#include "tests/platform/dui/sdl/FontFixtures.h"
#include "tests/skin/SkinLint.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Found = std::set<std::pair<std::string, std::string>>;  // control, kind

class SkinLintChecks : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(win::Utf8ToWide(testsupport::TestDataPath("skin-lint")).c_str());
        CResourceManager::GetInstance()->Release();
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
        CControlUI* root = CDialogBuilder().Create(L"XML/lint.xml", nullptr, nullptr, &manager);
        ASSERT_NE(root, nullptr);
        manager.AttachDialog(root);
        manager.SetClientSize(manager.GetInitSize());
    }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }

    Found Lint(const char* language, bool popup = false) {
        const sdl::Surface picture = sdl::RenderOffscreen(manager, drawing);
        Found found;
        for (const skinlint::Finding& finding :
             skinlint::Lint({"lint", language, &manager, &picture, &drawing, popup})) {
            EXPECT_EQ(finding.where, "lint");
            EXPECT_FALSE(finding.figure.empty()) << finding.Key();
            found.emplace(finding.control, finding.kind);
        }
        return found;
    }

    CPaintManagerUI manager;
    sdl::DrawingResources drawing{"", sdltest::DejaVuTable()};
};

TEST_F(SkinLintChecks, EachFaultIsFoundAndItsTwinPasses) {
    const Found expected = {
        {"dim", "contrast"},      {"enabled_muted", "contrast"}, {"narrow", "fit"},
        {"raw", "raw-id"},        {"chinese", "language"},       {"bare", "shape"},
        {"first", "overlap"},     {"beyond", "outside"},         {"hugging", "margin"},
        {"tight", "gap"},         {"chinese_groups", "language"},
    };
    EXPECT_EQ(Lint("en"), expected);
}

TEST_F(SkinLintChecks, ChineseIsAFindingOnlyInTheEnglishWindow) {
    const Found found = Lint("zh");
    EXPECT_FALSE(found.count({"chinese", "language"}));
    EXPECT_FALSE(found.count({"chinese_groups", "language"}));
    EXPECT_TRUE(found.count({"dim", "contrast"}));
}

TEST_F(SkinLintChecks, APopUpsRowsMayReachItsFrame) {
    const Found found = Lint("en", true);
    EXPECT_FALSE(found.count({"hugging", "margin"}));
    EXPECT_TRUE(found.count({"beyond", "outside"}));
    EXPECT_TRUE(found.count({"dim", "contrast"}));
}

TEST(SkinLintContrast, FollowsTheWcagFormula) {
    EXPECT_NEAR(skinlint::ContrastRatio(0xFFFFFFFF, 0xFF000000), 21.0, 1e-9);
    EXPECT_NEAR(skinlint::ContrastRatio(0xFF777777, 0xFF777777), 1.0, 1e-9);
    EXPECT_NEAR(skinlint::ContrastRatio(0xFFE6E8EC, 0xFF24262C), 12.33, 0.01);
    EXPECT_LT(skinlint::ContrastRatio(0xFF8A8F99, 0xFF33363F), 4.5) << "the muted text the palette replaced";
    EXPECT_GE(skinlint::ContrastRatio(0xFFA3A8B2, 0xFF33363F), 4.5) << "and its replacement";
}

}  // namespace
