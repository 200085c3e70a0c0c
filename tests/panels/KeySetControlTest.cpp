#include "panels/KeySetControlUI.h"

#include <gtest/gtest.h>

#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "tests/support/SourceSkin.h"

namespace {

KeyAssignCode Code(uint8_t type, uint8_t p1, uint8_t p2, uint16_t keyId = 0, uint8_t extra = 0) {
    return KeyAssignCode{keyId, type, p1, p2, extra};
}

class KeySetPanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        manager.SetInitSize(600, 400);
        panel = static_cast<CKeySetControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/KeySetControl.xml", nullptr, nullptr, &manager, nullptr));
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
        panel->BindControls();
        panel->SetKeySetMode(1);
        panel->SetMacroNames({L"one", L"two"});
    }

    CControlUI* Find(const wchar_t* name) { return manager.FindSubControlByName(panel, name); }
    int Row(const wchar_t* combo) { return static_cast<CComboUI*>(Find(combo))->GetCurSel(); }
    int Page() { return static_cast<CTabLayoutUI*>(Find(L"function_switch_tablayout"))->GetCurSel(); }
    bool Modifier(int i) {
        CDuiString name;
        name.Format(L"key_ComBox_check_%d", i);
        return static_cast<COptionUI*>(Find(name))->IsSelected();
    }
    void Show(KeyAssignCode current, KeyAssignCode fallback = Code(0x20, 0, 0x29)) {
        panel->SetKeyCodes(KeyAssignRecord{current, fallback});
    }

    CPaintManagerUI manager;
    CKeySetControlUI* panel = nullptr;
};

TEST_F(KeySetPanel, KeyboardModeHidesDpiAndGunKey) {
    panel->ShowPanel(true);
    auto* functions = static_cast<CComboUI*>(Find(L"keyset_function_combo"));
    EXPECT_FALSE(functions->GetItemAt(panel->FindFunctionRow(4))->IsVisible());
    EXPECT_FALSE(functions->GetItemAt(panel->FindFunctionRow(10))->IsVisible());
    EXPECT_TRUE(functions->GetItemAt(panel->FindFunctionRow(6))->IsVisible());
}

TEST_F(KeySetPanel, DefaultCodeShowsFunctionZeroWhateverItsKeyId) {
    Show(Code(0x20, 0, 0x29, 7, 3), Code(0x20, 0, 0x29, 9, 0));
    EXPECT_EQ(Row(L"keyset_function_combo"), panel->FindFunctionRow(0));
    EXPECT_TRUE(Find(L"keyset_layout")->IsVisible());
}

TEST_F(KeySetPanel, KeyboardKeyWithModifier) {
    Show(Code(0x20, 0x40, 0x04));  // right Alt + A
    EXPECT_EQ(Page(), 6);
    EXPECT_TRUE(Modifier(3));
    EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetTextId(), L"keyboard_key_A");
    EXPECT_TRUE(Find(L"key_fictitious_keyboard")->IsVisible());
}

TEST_F(KeySetPanel, UnknownUsageEmptiesTheKeyAndClearsTheParameters) {
    Show(Code(0x20, 0, 0xF0));
    EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetText(), L"");
    EXPECT_EQ(panel->GetKeyCodes().Current.Param2, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Modifier(i));
}

TEST_F(KeySetPanel, CombinationWheelAndMacro) {
    Show(Code(0x20, 0x10, 0x06));
    EXPECT_EQ(Page(), 11);
    EXPECT_EQ(Row(L"keyset_combokey_combo"), 4);
    Show(Code(0x12, 0x35, 0xFF));  // wheel down, count 1
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Find(L"keyset_mousewheel_num_edit")->GetText(), L"1");
    EXPECT_EQ(Find(L"keyset_mousewheel_delay_edit")->GetText(), L"3");
    EXPECT_EQ(Row(L"keyset_mousewheel_combo"), 1);
    Show(Code(0x70, 5, 1));  // a macro beyond the list
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Row(L"keyset_macro_combo"), -1);
    Show(Code(0x71, 1, 7));
    EXPECT_EQ(Row(L"keyset_macro_combo"), 1);
    EXPECT_EQ(Row(L"keyset_macro_over_combo"), 4);
    EXPECT_TRUE(Find(L"keyset_macro_cycle_layout")->IsVisible());
}

TEST_F(KeySetPanel, UnknownTypeHidesThePanel) {
    Show(Code(0x99, 0, 0));
    EXPECT_FALSE(Find(L"keyset_layout")->IsVisible());
}

}  // namespace
