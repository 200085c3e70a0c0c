/*
 * Checks the magic voice panel twice: built from its skin, and bare without child controls. The
 * fixture builds the panel, attaches it to a paint manager and adds the notification counter last,
 * so only what the tests trigger is counted. The tests then call the setters and compare the
 * panel's getters with the state of the option controls. The setters must send no notification.
 */
#include "panels/MagicControlUI.h"

#include <gtest/gtest.h>

#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UINotify.h"
#include "tests/support/SourceSkin.h"

namespace {

struct Recorder : INotifyUI {
    void Notify(TNotifyUI&) override { ++count; }
    int count = 0;
};

class MagicPanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        manager.SetInitSize(600, 200);
        panel = static_cast<CMagicControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/MagicControl.xml", nullptr, nullptr, &manager, nullptr));
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
        manager.AddNotifier(&recorder);
    }

    COptionUI* Option(const wchar_t* name) {
        // The name has to exist in the skin, as the result of the search is used without a check.
        return static_cast<COptionUI*>(manager.FindSubControlByName(panel, name)->GetInterface(L"Option"));
    }
    bool Voice(int n) {
        CDuiString name;
        name.Format(L"magic_option_%d", n);
        return Option(name.GetData())->IsSelected();
    }
    bool ChoicesEnabled() { return manager.FindSubControlByName(panel, L"magic_option_layout")->IsEnabled(); }

    CPaintManagerUI manager;
    CMagicControlUI* panel = nullptr;
    Recorder recorder;
};

TEST_F(MagicPanel, BuildsFromItsSkinUnderThePageName) {
    EXPECT_EQ(panel->GetName(), L"MagicControlItem");
    EXPECT_FALSE(panel->IsMagicEnabled());
    EXPECT_EQ(panel->GetMagicType(), 0);
}

TEST_F(MagicPanel, EnablingTicksTheOptionAndEnablesTheChoices) {
    panel->SetMagicEnabled(true);
    EXPECT_TRUE(panel->IsMagicEnabled());
    EXPECT_TRUE(ChoicesEnabled());
    // A voice is chosen before disabling, to show that disabling greys the choices but does not
    // clear them.
    panel->SelectMagicType(3);
    panel->SetMagicEnabled(false);
    EXPECT_FALSE(panel->IsMagicEnabled());
    EXPECT_FALSE(ChoicesEnabled());
    EXPECT_TRUE(Voice(3)) << "the chosen voice stays chosen while disabled";
    EXPECT_EQ(recorder.count, 0);
}

// Voices 1 to 4 exclude one another. Values outside that range, here 0, 5 and -1, clear the choice
// and read back as 0.
TEST_F(MagicPanel, SelectMagicTypeShowsOneVoiceOrNone) {
    const struct {
        int choice;
        int shown;
    } cases[] = {{1, 1}, {4, 4}, {2, 2}, {0, 0}, {5, 0}, {-1, 0}};
    // Starting from voice 3 makes the first case prove that the earlier choice is cleared.
    panel->SelectMagicType(3);
    for (const auto& c : cases) {
        panel->SelectMagicType(c.choice);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(Voice(n), n == c.shown) << c.choice << " voice " << n;
        EXPECT_EQ(panel->GetMagicType(), c.shown);
    }
    EXPECT_EQ(recorder.count, 0);
}

// Without a skin there is no option to tick, so enabling leaves IsMagicEnabled false. The voice
// number still reads back as 2, so it does not depend on the option controls.
TEST(MagicPanelDetached, MissingControlsChangeNothing) {
    CMagicControlUI panel;
    panel.SetDeviceType(7);
    panel.SetMagicEnabled(true);
    panel.EnableMagicOptions(true);
    panel.SelectMagicType(2);
    EXPECT_FALSE(panel.IsMagicEnabled());
    EXPECT_EQ(panel.GetMagicType(), 2);
}

}  // namespace
