// Each check of the skin lint on a window that has one control for each finding and its twin
// that passes.
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/sdl/Offscreen.h"
#include "platform/win/Utf8.h"
#include "tests/platform/dui/sdl/FontFixtures.h"
#include "tests/skin/SkinLint.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Found = std::set<std::pair<std::string, std::string>>;  // control, kind

// The window's keys are keys of a device picture, as the program builds them.
class DeviceKeys : public IDialogBuilderCallback {
public:
    // Answers a single tag, DeviceKeyButton, and gives nullptr for the rest, so those are not made
    // by this callback.
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        return CDuiString(pstrClass) == L"DeviceKeyButton" ? CDeviceKeyButtonUI::CreateControl() : nullptr;
    }
};

// gtest makes a fresh fixture for each test: SetUp builds the window from lint.xml, and Lint then
// draws it and gathers the findings.
class SkinLintChecks : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(win::Utf8ToWide(testsupport::TestDataPath("skin-lint")).c_str());
        // The resource manager is one for the whole process, so it is released before this skin is
        // loaded and again in TearDown. An ASSERT that fails here skips the test body, but
        // TearDown still runs.
        CResourceManager::GetInstance()->Release();
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
        ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml"));
        DeviceKeys keys;
        CControlUI* root = CDialogBuilder().Create(L"XML/lint.xml", nullptr, &keys, &manager);
        ASSERT_NE(root, nullptr);
        manager.AttachDialog(root);
        manager.SetClientSize(manager.GetInitSize());
    }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }

    // Draws the window first, because the lint gets the picture and its drawing resources as well
    // as the controls. The result is a set, so two findings of one kind on the same control count
    // once.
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
        {"tight", "gap"},         {"chinese_groups", "language"}, {"named", "language"},
        {"key_crowded", "legend"}, {"key_unknown", "legend"}, {"cramped", "rows"},
        {"cut", "outside"},       {"key_6", "legend"},
    };
    // The whole sets are compared: a fault that is missed fails the test, and so does a twin that
    // is reported or a listed control with a second kind of finding.
    EXPECT_EQ(Lint("en"), expected);
}

// Each window finds the other language: Chinese anywhere in the English one; in the Chinese one
// English the language gives, but not a unit, an abbreviation, a name within Chinese, a key's
// legend (in kana too) or a stored name.
TEST_F(SkinLintChecks, EachWindowFindsTheOtherLanguage) {
    const struct {
        const char* control;
        bool inEnglish;
        bool inChinese;
    } cases[] = {
        {"chinese", true, false},  {"chinese_groups", true, false}, {"named", true, false},
        {"english", false, true},  {"english_groups", false, true}, {"units", false, false},
        {"stored", false, false},  {"stored_names", false, false},  {"languages", false, false},
        {"key_esc", false, false}, {"key_kana", false, false},
    };
    // Both runs lint the same window with the English texts SetUp loaded; what differs is the
    // language given to the lint.
    const Found english = Lint("en"), chinese = Lint("zh");
    for (const auto& c : cases) {
        EXPECT_EQ(english.count({c.control, "language"}) == 1, c.inEnglish) << c.control << " in the English window";
        EXPECT_EQ(chinese.count({c.control, "language"}) == 1, c.inChinese) << c.control << " in the Chinese window";
    }
    EXPECT_TRUE(chinese.count({"dim", "contrast"}));
}

TEST_F(SkinLintChecks, APopUpsRowsMayReachItsFrame) {
    const Found found = Lint("en", true);
    // The margin finding goes with the popup flag, while the outside and contrast findings below
    // stay.
    EXPECT_FALSE(found.count({"hugging", "margin"}));
    EXPECT_TRUE(found.count({"beyond", "outside"}));
    EXPECT_TRUE(found.count({"dim", "contrast"}));
}

TEST(SkinLintContrast, FollowsTheWcagFormula) {
    // Colours are 0xAARRGGBB. White on black gives (1 + 0.05) / (0 + 0.05) = 21, and a colour on
    // itself gives 1.
    EXPECT_NEAR(skinlint::ContrastRatio(0xFFFFFFFF, 0xFF000000), 21.0, 1e-9);
    EXPECT_NEAR(skinlint::ContrastRatio(0xFF777777, 0xFF777777), 1.0, 1e-9);
    EXPECT_NEAR(skinlint::ContrastRatio(0xFFE6E8EC, 0xFF24262C), 12.33, 0.01);
    // 4.5 is the WCAG AA minimum for normal text; this pair comes to about 3.7 and the next to
    // about 5.1.
    EXPECT_LT(skinlint::ContrastRatio(0xFF8A8F99, 0xFF33363F), 4.5) << "the muted text the palette replaced";
    EXPECT_GE(skinlint::ContrastRatio(0xFFA3A8B2, 0xFF33363F), 4.5) << "and its replacement";
}

}  // namespace
