/*
 * Tests the key setting panel in both directions: a stored key code must set the right page, lists
 * and edits, and those controls must build the right code. The fixture loads the source skin,
 * attaches the panel, binds its controls and adds two macros. The single tests show a code and
 * read controls by their skin names. The parameterised tests drive the panel's setters, build a
 * code, then show that code on a reset panel and build it again. A current code equal to the key's
 * default counts as function 0, so both codes of a record affect the outcome.
 */
#include "panels/KeySetControlUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/UINotify.h"
#include "tests/support/SourceSkin.h"

namespace {

// Takes the type and parameters first because the tests vary those, then puts them in the struct's
// own order, where the key id leads. Code(0x70, 5, 1) becomes {0, 0x70, 5, 1, 0}.
KeyAssignCode Code(uint8_t type, uint8_t p1, uint8_t p2, uint16_t keyId = 0, uint8_t extra = 0) {
    return KeyAssignCode{keyId, type, p1, p2, extra};
}

// The panel's nested skin file, as the main window's control factory answers its tag.
class PanelFactory : public IDialogBuilderCallback {
public:
    explicit PanelFactory(CPaintManagerUI& manager) : manager_(manager) {}
    CControlUI* CreateControl(LPCTSTR tag) override {
        // The factory passes itself on as the callback, so tags inside the nested file are
        // answered here too. For another tag it makes nothing and returns null.
        return CDuiString(tag) == L"VirtualSetControlUI"
                   ? CDialogBuilder().Create(L"XML/CustomControlXML/VirtualSet.xml", nullptr, this, &manager_, nullptr)
                   : nullptr;
    }

private:
    // Held by reference, so the manager has to outlive the factory.
    CPaintManagerUI& manager_;
};

// The order in SetUp matters: the skin source is chosen before a file is loaded, and the panel is
// attached before its controls are bound. Tests then work through the panel's methods and check
// the controls behind them.
class KeySetPanel : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseSourceSkin();
        manager.SetInitSize(600, 400);
        panel = static_cast<CKeySetControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/KeySetControl.xml", nullptr, &panels, &manager, nullptr));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the panel
        // without checking it for null.
        ASSERT_NE(panel, nullptr);
        manager.AttachDialog(panel);
        panel->BindControls();
        panel->SetKeySetMode(1);
        // Two macros give valid macro rows 0 and 1. Tests that need a missing macro use a higher
        // number such as 5 or 9.
        panel->SetMacroNames({L"one", L"two"});
    }

    CControlUI* Find(const wchar_t* name) { return manager.FindSubControlByName(panel, name); }
    // Gives -1 when no row is selected. The cast is unchecked, so the name has to belong to a
    // combo in the skin.
    int Row(const wchar_t* combo) { return static_cast<CComboUI*>(Find(combo))->GetCurSel(); }
    // The tab index equals the function number: 3 is the wheel, 6 a keyboard key, 9 a macro and 11
    // a combination. The row in the function list is a separate number, which FindFunctionRow
    // supplies.
    int Page() { return static_cast<CTabLayoutUI*>(Find(L"function_switch_tablayout"))->GetCurSel(); }
    // Takes the same index as SelectComboKeyCheck, 0 to 4, and builds the control name from it,
    // such as key_ComBox_check_3.
    bool Modifier(int i) {
        CDuiString name;
        name.Format(L"key_ComBox_check_%d", i);
        return static_cast<COptionUI*>(Find(name))->IsSelected();
    }
    // The fallback is the key's default code, Esc unless a test gives another. A test that wants
    // to see a particular function must show a code that differs from it, or the panel turns to
    // function 0.
    void Show(KeyAssignCode current, KeyAssignCode fallback = Code(0x20, 0, 0x29)) {
        panel->SetKeyCodes(KeyAssignRecord{current, fallback});
    }

    CPaintManagerUI manager;
    // Declared after the manager because members are initialised in declaration order and the
    // factory takes a reference to it.
    PanelFactory panels{manager};
    CKeySetControlUI* panel = nullptr;
};

// Several names are joined with a comma and a space, and an empty selection clears the heading.
// The getter and the control are both checked, so the stored heading and the displayed one cannot
// drift apart.
TEST_F(KeySetPanel, TheHeadingNamesTheKeysItEdits) {
    struct Case {
        std::vector<CDuiString> names;
        const wchar_t* heading;
    };
    const Case cases[] = {{{L"F2"}, L"F2"},
                          {{L"F2", L"F3"}, L"F2, F3"},
                          {{L"Button 4 · Forward button"}, L"Button 4 · Forward button"},
                          // A name that is also a text id is shown as it stands.
                          {{L"keyset_heading"}, L"keyset_heading"},
                          {{}, L""}};
    for (const Case& c : cases) {
        panel->ShowSelectionHeading(c.names);
        EXPECT_EQ(panel->GetSelectionHeading().str(), c.heading);
        EXPECT_EQ(Find(L"keyset_selection_heading")->GetText().str(), c.heading);
    }
}

// The second choice shows a tip while nothing is chosen; with no macros the macro choice says
// where macros are made.
TEST_F(KeySetPanel, AChoiceWithNothingChosenShowsItsTip) {
    auto* media = static_cast<CComboUI*>(Find(L"keyset_media_combo"));
    auto* macros = static_cast<CComboUI*>(Find(L"keyset_macro_combo"));
    const auto text = [](const wchar_t* id) { return CResourceManager::GetInstance()->GetText(id); };
    EXPECT_EQ(media->GetTipValue(), text(L"keyset_choose_tip"));
    EXPECT_EQ(macros->GetTipValue(), text(L"keyset_choose_tip")) << "two macros";
    // Removing the last row first leaves the index of the other unchanged. Once the list is empty
    // the tip has to change, and adding a macro has to bring the usual tip back.
    panel->RemoveMacroAt(1);
    panel->RemoveMacroAt(0);
    EXPECT_EQ(macros->GetTipValue(), text(L"keyset_macro_none_tip"));
    panel->AddMacroName(L"three");
    EXPECT_EQ(macros->GetTipValue(), text(L"keyset_choose_tip"));
}

// SetUp has put the panel in mode 1. The rows are hidden and not removed, so FindFunctionRow still
// finds functions 4 and 10; function 6 is checked to show that the rest of the list isn't hidden
// with them.
TEST_F(KeySetPanel, KeyboardModeHidesDpiAndGunKey) {
    panel->ShowPanel(true);
    auto* functions = static_cast<CComboUI*>(Find(L"keyset_function_combo"));
    EXPECT_FALSE(functions->GetItemAt(panel->FindFunctionRow(4))->IsVisible());
    EXPECT_FALSE(functions->GetItemAt(panel->FindFunctionRow(10))->IsVisible());
    EXPECT_TRUE(functions->GetItemAt(panel->FindFunctionRow(6))->IsVisible());
}

TEST_F(KeySetPanel, DefaultCodeShowsFunctionZeroWhateverItsKeyId) {
    // Key id and extra byte both differ between the two codes, 7 and 3 against 9 and 0. Type and
    // parameters agree, and that is enough for the panel to treat the key as unchanged from its
    // default.
    Show(Code(0x20, 0, 0x29, 7, 3), Code(0x20, 0, 0x29, 9, 0));
    EXPECT_EQ(Row(L"keyset_function_combo"), panel->FindFunctionRow(0));
    EXPECT_TRUE(Find(L"keyset_layout")->IsVisible());
}

TEST_F(KeySetPanel, KeyboardKeyWithModifier) {
    Show(Code(0x20, 0x40, 0x04));  // right Alt + A
    EXPECT_EQ(Page(), 6);
    // Right Alt selects check 3, the same check that builds 0x04 in a later test. The panel has
    // one check for both sides of a modifier, so the side is not kept when a code is built from
    // the checks.
    EXPECT_TRUE(Modifier(3));
    EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetTextId(), L"keyboard_key_A");
    EXPECT_TRUE(Find(L"key_fictitious_keyboard")->IsVisible());
}

// Showing a code can change the stored record. The usage 0xF0 has no key name here, so the panel
// sets Param2 to 0 in its current code, and a later build cannot send a usage the user never saw.
TEST_F(KeySetPanel, UnknownUsageEmptiesTheKeyAndClearsTheParameters) {
    Show(Code(0x20, 0, 0xF0));
    EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetText(), L"");
    EXPECT_EQ(panel->GetKeyCodes().Current.Param2, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Modifier(i));
}

TEST_F(KeySetPanel, CombinationWheelAndMacro) {
    // The type is 0x20, as for a plain keyboard key. Modifier 0x10 with usage 0x06 matches row 4
    // of the combination table, so page 11 is chosen over page 6.
    Show(Code(0x20, 0x10, 0x06));
    EXPECT_EQ(Page(), 11);
    EXPECT_EQ(Row(L"keyset_combokey_combo"), 4);
    // Param1 holds two nibbles: 0x35 is delay 3 and speed 5. Param2 is a signed count in two's
    // complement, so 0xFF is -1, which shows as direction row 1 (down) and count 1.
    Show(Code(0x12, 0x35, 0xFF));  // wheel down, count 1
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Find(L"keyset_mousewheel_num_edit")->GetText(), L"1");
    EXPECT_EQ(Find(L"keyset_mousewheel_delay_edit")->GetText(), L"3");
    EXPECT_EQ(Row(L"keyset_mousewheel_combo"), 1);
    Show(Code(0x70, 5, 1));  // a macro beyond the list
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Row(L"keyset_macro_combo"), -1);
    // Type 0x71 is a macro with a repeat count: Param1 is macro 1 and Param2 is 7 repeats. It maps
    // to play mode row 4, the row that shows the cycle edit. Under type 0x70 Param2 is the mode
    // row itself.
    Show(Code(0x71, 1, 7));
    EXPECT_EQ(Row(L"keyset_macro_combo"), 1);
    EXPECT_EQ(Row(L"keyset_macro_over_combo"), 4);
    EXPECT_TRUE(Find(L"keyset_macro_cycle_layout")->IsVisible());
}

// With a type that maps to no function the layout is hidden, so there are no controls on view that
// describe some other code.
TEST_F(KeySetPanel, UnknownTypeHidesThePanel) {
    Show(Code(0x99, 0, 0));
    EXPECT_FALSE(Find(L"keyset_layout")->IsVisible());
}

// What the user set in the panel, the code it builds and what the edits show afterwards.
struct BuildCase {
    // Also becomes part of the gtest name, so names must stay distinct after punctuation and
    // spaces turn into underscores.
    const char* name;
    int function;
    // Runs after the function row is chosen and uses the panel's setters, as if the user had
    // worked the controls.
    std::function<void(CKeySetControlUI&)> controls;
    KeyAssignCode built;
    // Edit name and expected text. Filled where a typed value is out of range and must be replaced
    // by the one used; left empty where there is nothing to check beyond the code.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> shown;
};

// Gives a code key id 12 and extra byte 5, the two values ExpectCode looks for. Non-zero values
// show that a build carries them over and doesn't leave them at zero.
KeyAssignCode Params(uint8_t type, uint8_t p1, uint8_t p2) { return Code(type, p1, p2, 12, 5); }

const std::vector<BuildCase>& BuildCases() {
    // A function-local static is built on the first call, so the suite instantiation doesn't
    // depend on the order in which globals are initialised.
    static const std::vector<BuildCase> cases = {
        {"mouse right", 1, [](CKeySetControlUI& p) { p.SelectMouseKeyRow(2); }, Params(0x10, 0x02, 0), {}},
        {"swing right 3", 2,
         [](CKeySetControlUI& p) {
             // Row 1 is a swing to the right, marked by the top bit of Param2: 0x80 plus count 3
             // gives 0x83. Delay 2 and speed 5 share Param1 as 0x25.
             p.SelectSwingRow(1);
             p.SetSwingCountText(L"3");
             p.SetSwingDelayText(L"2");
             p.SetSwingSpeedText(L"5");
         },
         Params(0x11, 0x25, 0x83), {}},
        {"swing left 127", 2,
         [](CKeySetControlUI& p) {
             // The upper limits: 127 is the largest count that leaves the direction bit clear, and
             // 15 the largest value a nibble can hold. Row 0 adds no bit, so Param2 is 0x7F.
             p.SelectSwingRow(0);
             p.SetSwingCountText(L"127");
             p.SetSwingDelayText(L"0");
             p.SetSwingSpeedText(L"15");
         },
         Params(0x11, 0x0F, 0x7F), {}},
        {"swing count below 1", 2,
         [](CKeySetControlUI& p) {
             // Three clamps at once: count -4 becomes 1, delay 99 becomes 15 and an empty speed
             // reads as 0. That gives 0xF0 and 0x80 + 1 = 0x81.
             p.SelectSwingRow(1);
             p.SetSwingCountText(L"-4");
             p.SetSwingDelayText(L"99");
             p.SetSwingSpeedText(L"");
         },
         Params(0x11, 0xF0, 0x81),
         {{L"keyset_mouseswing_num_edit", L"1"}, {L"keyset_mouseswing_delay_edit", L"15"},
          {L"keyset_mouseswing_speed_edit", L"0"}}},
        {"wheel down 1", 3,
         [](CKeySetControlUI& p) {
             p.SelectWheelRow(1);
             p.SetWheelCountText(L"1");
             p.SetWheelDelayText(L"3");
             p.SetWheelSpeedText(L"5");
         },
         Params(0x12, 0x35, 0xFF), {}},
        {"wheel down 3", 3,
         [](CKeySetControlUI& p) {
             // The wheel marks its direction differently from the swing: a downward count is
             // negated, so 3 becomes 256 - 3 = 253, or 0xFD.
             p.SelectWheelRow(1);
             p.SetWheelCountText(L"3");
             p.SetWheelDelayText(L"1");
             p.SetWheelSpeedText(L"1");
         },
         Params(0x12, 0x11, 0xFD), {}},
        {"wheel up 129 clamped", 3,
         [](CKeySetControlUI& p) {
             // 129 is cut to 127, because a larger byte would have its top bit set and read as a
             // downward count. Delay 16 becomes 15, and text that isn't a number reads as 0.
             p.SelectWheelRow(0);
             p.SetWheelCountText(L"129");
             p.SetWheelDelayText(L"16");
             p.SetWheelSpeedText(L"abc");
         },
         Params(0x12, 0xF0, 0x7F),
         {{L"keyset_mousewheel_num_edit", L"127"}, {L"keyset_mousewheel_delay_edit", L"15"},
          {L"keyset_mousewheel_speed_edit", L"0"}}},
        {"wheel down 0 clamped", 3,
         [](CKeySetControlUI& p) {
             // The count is raised to 1 before it is negated, giving 0xFF. Negating 0 would leave
             // 0, and the direction would be lost.
             p.SelectWheelRow(1);
             p.SetWheelCountText(L"0");
             p.SetWheelDelayText(L"2");
             p.SetWheelSpeedText(L"2");
         },
         Params(0x12, 0x22, 0xFF), {{L"keyset_mousewheel_num_edit", L"1"}}},
        {"dpi loop", 4, [](CKeySetControlUI& p) { p.SelectDpiRow(2); }, Params(0x13, 3, 0), {}},
        {"fire 80 ms 2", 5,
         [](CKeySetControlUI& p) {
             p.SetFireIntervalText(L"80");
             p.SetFireCountText(L"2");
         },
         Params(0x14, 80, 2), {}},
        {"fire interval 5", 5,
         [](CKeySetControlUI& p) {
             // The interval has a lower limit of 10, unlike the shot count, whose lower limit is
             // 1. Both have 255 as their upper limit, as a parameter is one byte.
             p.SetFireIntervalText(L"5");
             p.SetFireCountText(L"3");
         },
         Params(0x14, 10, 3), {{L"keyset_mousefire_interval_edit", L"10"}}},
        {"fire interval 256, no shots", 5,
         [](CKeySetControlUI& p) {
             p.SetFireIntervalText(L"256");
             p.SetFireCountText(L"0");
         },
         Params(0x14, 255, 1), {{L"keyset_mousefire_interval_edit", L"255"}, {L"keyset_mousefire_num_edit", L"1"}}},
        {"fire shots 300", 5,
         [](CKeySetControlUI& p) {
             // A number too long for an integer type still has to end at the upper limit and not
             // wrap round to some small value.
             p.SetFireIntervalText(L"99999999999999999999");
             p.SetFireCountText(L"300");
         },
         Params(0x14, 255, 255),
         {{L"keyset_mousefire_interval_edit", L"255"}, {L"keyset_mousefire_num_edit", L"255"}}},
        {"captured A with Shift", 6,
         [](CKeySetControlUI& p) {
             // A captured key arrives in two parts: its code is stored as the current one, and its
             // name goes into the edit. The build takes the usage 0x04 from the stored code and
             // the modifier from check 2, which gives 0x02.
             p.SetCurrentKeyCode(Params(0x20, 0, 0x04));
             p.SetKeyboardKeyText(L"keyboard_key_A");
             p.SelectComboKeyCheck(2);
         },
         Params(0x20, 0x02, 0x04), {{L"keyset_keyboard_text_edit", L"keyboard_key_A"}}},
        {"captured Right Ctrl alone", 6,
         [](CKeySetControlUI& p) {
             // A modifier alone has no usage, so the edit is empty and Param2 stays 0. The
             // captured 0x10 is replaced by 0x01, the value check 1 builds.
             p.SetCurrentKeyCode(Params(0x20, 0x10, 0));
             p.SetKeyboardKeyText(L"");
             p.SelectComboKeyCheck(1);
         },
         Params(0x20, 0x01, 0), {}},
        {"media play", 7, [](CKeySetControlUI& p) { p.SelectMediaRow(1); }, Params(0x30, 0xCD, 0x00), {}},
        {"media calculator", 7, [](CKeySetControlUI& p) { p.SelectMediaRow(16); }, Params(0x30, 0x92, 0x01), {}},
        {"system sleep", 8, [](CKeySetControlUI& p) { p.SelectSystemRow(1); }, Params(0x40, 0x02, 0), {}},
        {"macro 1 mode 2", 9,
         [](CKeySetControlUI& p) {
             p.SelectMacroRow(1);
             p.SelectMacroModeRow(2);
         },
         Params(0x70, 1, 2), {}},
        {"macro 0 repeated 7", 9,
         [](CKeySetControlUI& p) {
             // Mode row 4 changes the type from 0x70 to 0x71, and Param2 then carries the repeat
             // count in place of the mode. The count is kept within 1 to 255, as the next two
             // cases show.
             p.SelectMacroRow(0);
             p.SelectMacroModeRow(4);
             p.SetMacroCycleText(L"7");
         },
         Params(0x71, 0, 7), {}},
        {"macro repeated 999", 9,
         [](CKeySetControlUI& p) {
             p.SelectMacroRow(1);
             p.SelectMacroModeRow(4);
             p.SetMacroCycleText(L"999");
         },
         Params(0x71, 1, 255), {{L"keyset_macro_cycle_edit", L"255"}}},
        {"macro repeated 0", 9,
         [](CKeySetControlUI& p) {
             p.SelectMacroRow(1);
             p.SelectMacroModeRow(4);
             p.SetMacroCycleText(L"0");
         },
         Params(0x71, 1, 1), {{L"keyset_macro_cycle_edit", L"1"}}},
        {"gun key 4", 10, [](CKeySetControlUI& p) { p.SelectGunKeyRow(3); }, Params(0x72, 3, 0), {}},
        {"combination copy", 11, [](CKeySetControlUI& p) { p.SelectComboKeyRow(4); }, Params(0x20, 0x10, 0x06), {}},
        {"default", 0, [](CKeySetControlUI&) {}, Params(0x20, 0, 0x29), {}},
    };
    return cases;
}

class KeySetBuild : public KeySetPanel, public ::testing::WithParamInterface<BuildCase> {
protected:
    // Built by the panel from controls set after choosing the function for a key that had the
    // media code "mute"; the default is Esc.
    KeyAssignCode Build(const BuildCase& c) {
        // Starts from a media code so that a build which ignores the controls gives 0x30, 0xE2 and
        // fails, except where media is the answer, and there the parameters differ.
        Show(Params(0x30, 0xE2, 0x00), Params(0x20, 0, 0x29));
        panel->SelectFunctionRow(panel->FindFunctionRow(c.function));
        c.controls(*panel);
        return panel->GetKeyCodeFromPanel().Current;
    }
    // Key id and extra byte are compared with fixed values and not with the expected code, so this
    // suits codes made by Params and no others.
    static void ExpectCode(const KeyAssignCode& actual, const KeyAssignCode& expected) {
        EXPECT_EQ(actual.FunctionType, expected.FunctionType);
        EXPECT_EQ(actual.Param1, expected.Param1);
        EXPECT_EQ(actual.Param2, expected.Param2);
        EXPECT_EQ(actual.KeyId, 12) << "the key id stays the current code's";
        EXPECT_EQ(actual.Extra, 5) << "the extra byte stays the current code's";
    }
};

TEST_P(KeySetBuild, TheControlsBuildTheCodeAndClampedEditsShowTheValueUsed) {
    const BuildCase& c = GetParam();
    const KeyAssignCode built = Build(c);
    ExpectCode(built, c.built);
    // Building also stores the result, so the panel's record must match the returned code without
    // a further call.
    ExpectCode(panel->GetKeyCodes().Current, c.built);
    for (const auto& [edit, text] : c.shown)
        EXPECT_EQ(Find(edit)->GetText(), CDuiString(text)) << std::wstring(edit);
}

TEST_P(KeySetBuild, ShowingTheCodeSetsControlsThatBuildItAgain) {
    const BuildCase& c = GetParam();
    const KeyAssignCode built = Build(c);
    // Clears what the first build left behind. The modifier check and the key name are cleared by
    // separate calls, so if the second Show failed to set a control, the rebuilt code would come
    // out different.
    panel->ResetPanel();
    panel->SelectComboKeyCheck(-1);
    panel->SetKeyboardKeyText(L"");
    Show(built, Params(0x20, 0, 0x29));
    EXPECT_EQ(Page(), c.function);
    EXPECT_EQ(Row(L"keyset_function_combo"), panel->FindFunctionRow(c.function));
    ExpectCode(panel->GetKeyCodeFromPanel().Current, c.built);
    for (const auto& [edit, text] : c.shown)
        EXPECT_EQ(Find(edit)->GetText(), CDuiString(text)) << std::wstring(edit);
}

INSTANTIATE_TEST_SUITE_P(Functions, KeySetBuild, ::testing::ValuesIn(BuildCases()),
                         [](const ::testing::TestParamInfo<BuildCase>& info) {
                             // gtest accepts letters, digits and underscores in these names. "fire
                             // interval 256, no shots" becomes fire_interval_256__no_shots. The
                             // cast is needed because isalnum has undefined behaviour for negative
                             // char values.
                             std::string name;
                             for (const char* ch = info.param.name; *ch != '\0'; ++ch)
                                 name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
                             return name;
                         });

TEST_F(KeySetPanel, AFunctionWhoseListHasNoRowSelectedKeepsTheCurrentCode) {
    const KeyAssignCode media = Code(0x30, 0xE2, 0x00, 3);
    // Functions whose code comes from a list row. Swing, wheel, fire and keyboard key are left out
    // of this loop.
    for (int function : {1, 4, 7, 8, 9, 10, 11}) {
        // Shown again on each pass, since the previous build may have changed the current code and
        // the rows.
        Show(media);
        panel->SelectFunctionRow(panel->FindFunctionRow(function));
        panel->SelectMouseKeyRow(-1);
        panel->SelectDpiRow(-1);
        panel->SelectMediaRow(-1);
        panel->SelectSystemRow(-1);
        panel->SelectMacroRow(-1);
        panel->SelectGunKeyRow(-1);
        panel->SelectComboKeyRow(-1);
        const KeyAssignCode built = panel->GetKeyCodeFromPanel().Current;
        EXPECT_TRUE(KeyAssignCode::IsSameAssignment(built, media)) << "function " << function;
    }
}

// The edit's text is what tells whether a usage belongs to the keyboard page. Showing the wheel
// code must drop the name A, or the build would take the wheel's 0xFF as a key. With the edit
// empty and check 0 chosen, the code comes out as 0x20, 0, 0.
TEST_F(KeySetPanel, SwitchingToKeyboardKeyWithoutCaptureTakesNoUsageFromAnotherFunction) {
    Show(Code(0x20, 0, 0x04));  // A: the edit names it
    Show(Code(0x12, 0x35, 0xFF));  // then a wheel code, whose second parameter is no usage
    panel->SelectFunctionRow(panel->FindFunctionRow(6));
    panel->SelectComboKeyCheck(0);
    const KeyAssignCode built = panel->GetKeyCodeFromPanel().Current;
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(built, Code(0x20, 0, 0)));
    EXPECT_EQ(panel->GetKeyboardKeyText(), L"");
    EXPECT_TRUE(Find(L"key_fictitious_keyboard")->IsVisible());
}

TEST_F(KeySetPanel, AKeyboardCodeKeepsItsUsageUntilTheKeyEditIsEmptied) {
    Show(Code(0x20, 0x01, 0x06));  // Ctrl + C
    EXPECT_TRUE(Modifier(1));
    // Changing the modifier alone replaces Param1, 0x01 by 0x04, and leaves the usage 0x06.
    // Emptying the edit afterwards drops the usage to 0 and keeps the modifier.
    panel->SelectComboKeyCheck(3);
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(panel->GetKeyCodeFromPanel().Current, Code(0x20, 0x04, 0x06)));
    panel->SetKeyboardKeyText(L"");
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(panel->GetKeyCodeFromPanel().Current, Code(0x20, 0x04, 0)));
}

TEST_F(KeySetPanel, AMacroChosenBeforeAPlayModePlaysInTheFirstMode) {
    Show(Code(0x70, 9, 1));  // a macro beyond the list: neither macro nor play mode selected
    EXPECT_EQ(Row(L"keyset_macro_over_combo"), -1);
    panel->SelectMacroRow(1);
    // With no play mode selected the build uses mode 0 and the list shows it, so what is displayed
    // matches the code. The missing macro number 9 is replaced by the chosen row.
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(panel->GetKeyCodeFromPanel().Current, Code(0x70, 1, 0)));
    EXPECT_EQ(Row(L"keyset_macro_over_combo"), 0);
    EXPECT_FALSE(Find(L"keyset_macro_cycle_layout")->IsVisible());
}

TEST_F(KeySetPanel, DefaultAndCurrentCodesAreShownAgainOnRequest) {
    Show(Code(0x10, 0x02, 0), Code(0x10, 0x01, 0));
    panel->ApplyDefaultCode();
    EXPECT_EQ(Page(), 0);
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(panel->GetKeyCodeFromPanel().Current, Code(0x10, 0x01, 0)));
    // Storing a code leaves the controls alone, so the page stays at 0 until ApplyCurrentCode is
    // called. Parameter 0x04 is row 1 of the mouse key table.
    panel->SetCurrentKeyCode(Code(0x10, 0x04, 0));
    EXPECT_EQ(Page(), 0) << "a stored code is not shown";
    panel->ApplyCurrentCode();
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Row(L"keyset_mousekey_combo"), 1);
}

TEST_F(KeySetPanel, ShowingAndResettingRaiseNoSelectionNotifications) {
    // Filling the controls from code must not look like user input; otherwise whoever listens for
    // selections would react to a key merely being shown.
    struct Recorder : INotifyUI {
        void Notify(TNotifyUI& msg) override { types.push_back(msg.sType.str()); }
        std::vector<std::wstring> types;
    } recorder;
    manager.AddNotifier(&recorder);
    Show(Code(0x71, 1, 7));
    Show(Code(0x20, 0x40, 0x04));
    Show(Code(0x12, 0x35, 0xFF));
    panel->ResetPanel();
    panel->SelectComboKeyCheck(2);
    // The recorder is a local and goes out of scope before the fixture's manager, so it has to be
    // taken off the list first.
    manager.RemoveNotifier(&recorder);
    EXPECT_TRUE(recorder.types.empty()) << ::testing::PrintToString(recorder.types);
}

TEST_F(KeySetPanel, ResetPanelSelectsTheFirstRowsAndTheInitialTexts) {
    // Macro 1 with mode 3 moves both macro lists off row 0, so the reset has something to undo
    // there.
    Show(Code(0x70, 1, 3));
    panel->ResetPanel();
    for (const wchar_t* combo : {L"keyset_mousekey_combo", L"keyset_mousedpi_combo", L"keyset_media_combo",
                                 L"keyset_system_combo", L"keyset_macro_combo", L"keyset_macro_over_combo",
                                 L"keyset_gunkey_combo", L"keyset_combokey_combo"})
        EXPECT_EQ(Row(combo), 0) << std::wstring(combo);
    EXPECT_EQ(panel->GetFireIntervalText(), L"50");
    EXPECT_EQ(panel->GetFireCountText(), L"2");
    EXPECT_EQ(panel->GetMacroCycleText(), L"1");
}

// Filling the list selects nothing, hence row -1 at the start. An empty new name and the index -1
// are ignored, so the count and the name "two" survive; removing row 0 moves the later names up by
// one.
TEST_F(KeySetPanel, MacroRowsFollowTheMacroList) {
    EXPECT_EQ(panel->GetMacroCount(), 2);
    EXPECT_EQ(panel->GetMacroRow(), -1);
    panel->AddMacroName(L"media_play");
    panel->RenameMacroAt(0, L"first");
    panel->RenameMacroAt(1, L"");
    panel->RenameMacroAt(-1, L"none");
    panel->RemoveMacroAt(-1);
    auto* macros = static_cast<CComboUI*>(Find(L"keyset_macro_combo"));
    ASSERT_EQ(panel->GetMacroCount(), 3);
    EXPECT_EQ(macros->GetItemAt(0)->GetText(), L"first");
    EXPECT_EQ(macros->GetItemAt(1)->GetText(), L"two");
    EXPECT_EQ(macros->GetItemAt(2)->GetText(), L"media_play") << "a macro name is not a language id";
    panel->RemoveMacroAt(0);
    EXPECT_EQ(panel->GetMacroCount(), 2);
    EXPECT_EQ(macros->GetItemAt(0)->GetText(), L"two");
}

TEST_F(KeySetPanel, ButtonsModifiersAndLayoutsFollowTheirSetters) {
    panel->ShowPanel(true);
    panel->EnableButtons(false);
    for (const wchar_t* button : {L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave"})
        EXPECT_FALSE(Find(button)->IsEnabled()) << std::wstring(button);
    // The button for the default key isn't in the group that EnableButtons switches, so it stays
    // usable while the others are off.
    EXPECT_TRUE(Find(L"key_butt_keydefalut")->IsEnabled());
    panel->EnableButtons(true);
    EXPECT_TRUE(Find(L"key_butt_keysave")->IsEnabled());
    panel->SelectComboKeyCheck(4);
    EXPECT_EQ(panel->GetComboKeyCheck(), 4);
    // Passing -1 clears the modifier choice, and the getter reports that state with the same
    // value.
    panel->SelectComboKeyCheck(-1);
    EXPECT_EQ(panel->GetComboKeyCheck(), -1);
    panel->SelectFunctionPage(9);
    panel->ShowMacroCycleLayout(true);
    EXPECT_TRUE(Find(L"keyset_macro_cycle_layout")->IsVisible());
    panel->ShowVirtualKeyboard(true);
    EXPECT_TRUE(Find(L"key_fictitious_keyboard")->IsVisible());
    EXPECT_EQ(Find(L"key_fictitious_keyboard")->GetToolTip(), L"keyset_virtual_keyboard_tip");
    EXPECT_EQ(panel->GetFunctionType(panel->FindFunctionRow(9)), 9);
    EXPECT_EQ(panel->GetFunctionType(-1), -1);
    panel->SelectFunctionPage(7);
    EXPECT_EQ(Page(), 7);
}

// The middle step selects a real row, 2, so the final -1 proves that the selection was cleared and
// not just left unset from the start.
TEST_F(KeySetPanel, ARowTheListLacksSelectsNone) {
    Show(Code(0x72, 9, 0));
    EXPECT_EQ(Page(), 10);
    EXPECT_EQ(Row(L"keyset_gunkey_combo"), -1);
    Show(Code(0x72, 2, 0));
    EXPECT_EQ(Row(L"keyset_gunkey_combo"), 2);
    Show(Code(0x72, 9, 0));
    EXPECT_EQ(Row(L"keyset_gunkey_combo"), -1) << "no stale row from the previous key";
}

// Without the skin's child controls, binding finds nothing. Setters must cope with that and
// getters report -1 or empty text. The build then returns the default code, 0x10 with 0x01, and
// not the current one with 0x02.
TEST(KeySetPanelWithoutSkin, SettersDoNothingAndGettersReadEmpty) {
    CPaintManagerUI manager;
    auto* panel = new CKeySetControlUI();
    manager.AttachDialog(panel);
    panel->BindControls();
    panel->SetKeyCodes(KeyAssignRecord{Code(0x10, 0x02, 0), Code(0x10, 0x01, 0)});
    panel->SelectMouseKeyRow(1);
    panel->SetFireIntervalText(L"5");
    panel->ResetPanel();
    EXPECT_EQ(panel->GetMouseKeyRow(), -1);
    EXPECT_EQ(panel->GetFireIntervalText(), L"");
    EXPECT_EQ(panel->GetMacroCount(), 0);
    EXPECT_EQ(panel->GetComboKeyCheck(), -1);
    EXPECT_EQ(panel->FindFunctionRow(1), -1);
    EXPECT_TRUE(KeyAssignCode::IsSameAssignment(panel->GetKeyCodeFromPanel().Current, Code(0x10, 0x01, 0)))
        << "no function row reads as the default function";
}

}  // namespace
