// End to end: the keyboard focus under a real window manager: Tab and Shift+Tab over every kind
// of control of the keyboard's lighting panel, the focus frame on the display, the keys a
// focused slider and option take.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/LightControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TabOrder.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

constexpr unsigned long kAccent = 0xFF7A2E;

class KeyboardFocusEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    // The tab stops of the keyboard's lighting panel, in the order Tab takes them, the panel shown
    // with clicks.
    std::vector<CControlUI*> LightingStops()
    {
        board = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
        ShowDevice(board);
        OpenFunctionTab(board, L"deng_Op_tab", 1);
        std::vector<CControlUI*> stops;
        if (HasFatalFailure())
            return stops;
        for (CControlUI* stop : dui::TabStops(*window->GetPaintManager()->GetRoot()))
            for (CControlUI* up = stop; up != nullptr; up = up->GetParent())
                if (up == board->GetLightPanel()) {
                    stops.push_back(stop);
                    break;
                }
        return stops;
    }
    std::string Focused() const
    {
        CControlUI* focus = window->GetPaintManager()->GetFocus();
        return focus != nullptr ? win::WideToUtf8(focus->GetName().GetData()) : "(none)";
    }
    static std::string NameOf(CControlUI* control) { return win::WideToUtf8(control->GetName().GetData()); }

    CZelvaronKeyboardDevice* board = nullptr;
};

TEST_F(KeyboardFocusEndToEndTest, TabAndShiftTabReachEveryControlOfThePanelInReadingOrder)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    const std::vector<CControlUI*> stops = LightingStops();
    ASSERT_FALSE(stops.empty());
    std::set<std::wstring> kinds;
    for (CControlUI* stop : stops)
        kinds.insert(stop->GetClass());
    for (const wchar_t* kind : {L"ComboUI", L"SliderUI", L"OptionUI", L"ButtonUI", L"EditUI"})
        EXPECT_EQ(kinds.count(kind), 1u) << win::WideToUtf8(kind) << " among the panel's tab stops";
    // The panel's two columns, each from the top, the left one first.
    std::vector<CControlUI*> named;
    for (const wchar_t* name : {L"light_combo_modeSelect", L"deng_light_slider", L"deng_speed_slider", L"deng_FXL_check",
                                L"deng_FXR_check", L"deng_edit_R", L"deng_edit_G", L"deng_edit_B", L"deng_colordp_btn",
                                L"color_option_0", L"color_option_3"})
        named.push_back(window->GetPaintManager()->FindSubControlByName(board->GetLightPanel(), name));
    std::vector<CControlUI*> inOrder;
    for (CControlUI* stop : stops)
        if (std::find(named.begin(), named.end(), stop) != named.end())
            inOrder.push_back(stop);
    EXPECT_EQ(inOrder, named) << "in reading order";

    CControlUI* red = window->GetPaintManager()->FindSubControlByName(board->GetLightPanel(), L"deng_edit_R");
    const auto at = std::find(stops.begin(), stops.end(), red);
    ASSERT_NE(at, stops.end());
    ASSERT_EQ(board->GetLightPanel()->IsSevenColor(), 1) << "the factory wave is in many colours";
    const std::vector<uint8_t> record = keyboard->ProfileRecord(0);
    Click(red);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return red->IsFocused(); }));
    // Back to the panel's first control, then on to its last.
    for (auto back = at; back != stops.begin(); --back) {
        TypeKey(XK_Tab, {XK_Shift_L});
        ASSERT_TRUE(e2etest::PumpUntil([&] { return (*(back - 1))->IsFocused(); }))
            << "Shift+Tab goes to " << NameOf(*(back - 1)) << ", not " << Focused();
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        TypeKey(XK_Tab);
        ASSERT_TRUE(e2etest::PumpUntil([&] { return stops[i]->IsFocused(); }))
            << "Tab goes to " << NameOf(stops[i]) << ", not " << Focused();
    }
    // Passing through the colour edits typed nothing: the light stays as it was.
    EXPECT_EQ(board->GetLightPanel()->IsSevenColor(), 1);
    EXPECT_EQ(keyboard->ProfileRecord(0), record) << "nothing written to the keyboard";
}

TEST_F(KeyboardFocusEndToEndTest, AControlTabReachesIsFramedAndTakesItsKeys)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    const std::vector<CControlUI*> stops = LightingStops();
    auto* slider = dynamic_cast<CSliderUI*>(window->GetPaintManager()->FindSubControlByName(board->GetLightPanel(), L"deng_light_slider"));
    ASSERT_NE(slider, nullptr);
    const auto at = std::find(stops.begin(), stops.end(), slider);
    ASSERT_TRUE(at != stops.end() && at + 1 != stops.end());
    // The slider clicked on its thumb (which leaves its value), Tab to the next control and
    // Shift+Tab back.
    const RECT thumb = slider->GetThumbRect();
    const RECT whole = slider->GetPos();
    Click(slider, double((thumb.left + thumb.right) / 2 - whole.left) / (whole.right - whole.left));
    ASSERT_TRUE(e2etest::PumpUntil([&] { return slider->IsFocused(); }));
    TypeKey(XK_Tab);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return (*(at + 1))->IsFocused(); }));
    TypeKey(XK_Tab, {XK_Shift_L});
    ASSERT_TRUE(e2etest::PumpUntil([&] { return slider->IsFocused(); }));
    CPaintManagerUI* pm = slider->GetManager();
    const RECT rc = slider->GetPos();
    EXPECT_TRUE(e2etest::PumpUntil([&] {
        return !pm->IsUpdateNeeded() && ScreenPixel(OnScreen(pm, POINT{rc.left, (rc.top + rc.bottom) / 2})) == kAccent;
    })) << "the focus frame is drawn";

    const int before = slider->GetValue();
    const bool up = before < slider->GetMaxValue();
    TypeKey(up ? XK_Right : XK_Left);
    const int after = before + (up ? 1 : -1) * slider->GetChangeStep();
    EXPECT_TRUE(e2etest::PumpUntil([&] { return slider->GetValue() == after && board->GetLightInfo().Light == after; }))
        << "an arrow moves the slider a step, and the device takes it";

    // An option of a group: Space on it selects it.
    auto* left = dynamic_cast<COptionUI*>(window->GetPaintManager()->FindSubControlByName(board->GetLightPanel(), L"deng_FXL_check"));
    auto* right = dynamic_cast<COptionUI*>(window->GetPaintManager()->FindSubControlByName(board->GetLightPanel(), L"deng_FXR_check"));
    ASSERT_TRUE(left != nullptr && right != nullptr);
    COptionUI* option = left->IsSelected() ? right : left;
    while (!option->IsFocused()) {
        const std::string from = Focused();
        TypeKey(XK_Tab);
        ASSERT_TRUE(e2etest::PumpUntil([&] { return Focused() != from; })) << "Tab moves on from " << from;
    }
    TypeKey(XK_space);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return option->IsSelected(); })) << "Space selects the option";
    (option == left ? right : left)->SetFocus();
    TypeKey(XK_Return);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return !option->IsSelected(); })) << "Enter selects the other";
}

}  // namespace
