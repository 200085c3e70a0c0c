// A quick second press reaches the toolkit as a double click. The controls that act on a press act
// on it too; a list row still opens on it; a menu closes on it outside and chooses on it inside.
#include <algorithm>
#include <string>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/MenuWnd.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/SliderUI.h"
#include "tests/platform/dui/DoublePressFixture.h"

namespace {

using duitest::kLeftButton;
using duitest::kMiddleButton;
using duitest::kRightButton;

class DoublePressTest : public duitest::DoublePressFixture {
protected:
    template <class T>
    static T* Named(T* control, LPCTSTR name) {
        control->SetName(name);
        return control;
    }
    // A palette 60 pixels high with its brightness bar.
    static void BuildPalette(CContainerUI& rows, int barHeight) {
        auto* palette = Named(new CColorPaletteUI, L"palette");
        palette->SetFixedHeight(60);
        palette->SetBarHeight(barHeight);
        rows.Add(palette);
    }
    CColorPaletteUI* Palette() { return static_cast<CColorPaletteUI*>(window.Find(L"palette")); }
    // Two points of the palette, each as fractions of its width and height.
    std::pair<POINT, POINT> PalettePoints(std::pair<double, double> first, std::pair<double, double> second) {
        const RECT rc = Palette()->GetPos();
        return {Within(rc, first.first, first.second), Within(rc, second.first, second.second)};
    }
    std::wstring PaletteColour() { return std::to_wstring(Palette()->GetSelectColor()); }
    CListUI* List() { return static_cast<CListUI*>(window.Find(L"list")); }
    // A list of three rows of 30 pixels.
    static void BuildList(CContainerUI& rows) {
        auto* list = Named(new CListUI, L"list");
        for (const wchar_t* name : {L"zero", L"one", L"two"}) {
            auto* row = Named(new CListLabelElementUI, name);
            row->SetFixedHeight(30);
            list->Add(row);
        }
        rows.Add(list);
    }
    std::pair<POINT, POINT> Rows01() {
        return {Centre(List()->GetItemAt(0)->GetPos()), Centre(List()->GetItemAt(1)->GetPos())};
    }
    std::wstring Selected() { return std::to_wstring(List()->GetCurSel()); }
    // Two controls side by side, built by `make`.
    template <class T>
    static void BuildPair(CContainerUI& rows, T* (*make)()) {
        auto* line = new CHorizontalLayoutUI;
        line->SetFixedHeight(30);
        line->Add(Named(make(), L"left"));
        line->Add(Named(make(), L"right"));
        rows.Add(line);
    }
    std::pair<POINT, POINT> LeftRight() {
        return {Centre(window.Find(L"left")->GetPos()), Centre(window.Find(L"right")->GetPos())};
    }
    std::wstring LastSender(const std::wstring& type) {
        for (auto it = window.recorder.records.rbegin(); it != window.recorder.records.rend(); ++it)
            if (it->type == type) return it->sender;
        return L"";
    }
    // The notifications of rows and lists, in order.
    std::vector<std::wstring> ItemEvents() {
        std::vector<std::wstring> items;
        for (const std::wstring& event : window.recorder.Events())
            if (event.starts_with(L"item")) items.push_back(event);
        return items;
    }
    std::size_t Count(const std::wstring& event) {
        const std::vector<std::wstring> events = window.recorder.Events();
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
    }
};

TEST_F(DoublePressTest, EachPressOfAQuickPairActsOnTheControlItLandsOn) {
    const std::vector<duitest::PressCase> cases = {
        {"two colours of the palette", kLeftButton, [](CContainerUI& rows) { BuildPalette(rows, 10); },
         [this] { return PalettePoints({0.1, 0.2}, {0.6, 0.5}); }, [this] { return PaletteColour(); }},
        {"the brightness bar and the field of the palette", kLeftButton, [](CContainerUI& rows) { BuildPalette(rows, 20); },
         [this] { return PalettePoints({0.3, 0.95}, {0.3, 0.1}); }, [this] { return PaletteColour(); }},
        {"two rows of a list", kLeftButton, BuildList, [this] { return Rows01(); }, [this] { return Selected(); }},
        {"two rows of a list, right button", kRightButton, BuildList, [this] { return Rows01(); },
         [this] { return Selected(); }},
        {"two places of a slider", kLeftButton,
         [](CContainerUI& rows) {
             auto* slider = Named(new CSliderUI, L"slider");
             slider->SetFixedHeight(20);
             slider->SetThumbSize(SIZE{10, 10});
             rows.Add(slider);
         },
         [this] {
             const RECT rc = window.Find(L"slider")->GetPos();
             return std::pair{Within(rc, 0.2, 0.5), Within(rc, 0.8, 0.5)};
         },
         [this] { return std::to_wstring(static_cast<CSliderUI*>(window.Find(L"slider"))->GetValue()); }},
        {"two buttons", kLeftButton, [](CContainerUI& rows) { BuildPair<CButtonUI>(rows, [] { return new CButtonUI; }); },
         [this] { return LeftRight(); }, [this] { return LastSender(L"click"); }},
        {"two options of a group (tabs)", kLeftButton,
         [](CContainerUI& rows) {
             BuildPair<COptionUI>(rows, [] {
                 auto* option = new COptionUI;
                 option->SetGroup(L"tabs");
                 return option;
             });
         },
         [this] { return LeftRight(); },
         [this] { return std::wstring(static_cast<COptionUI*>(window.Find(L"left"))->IsSelected() ? L"left" : L"right"); }},
    };
    ExpectBothPressesAct(cases);
}

// Both presses pick, each with its own notification.
TEST_F(DoublePressTest, ThePaletteReportsTheColourOfEachPress) {
    BuildPalette(Rows(), 10);
    Layout();
    CColorPaletteUI* palette = Palette();
    const RECT rc = palette->GetPos();
    Press(kLeftButton, WM_LBUTTONDOWN, Within(rc, 0.0, 0.0));
    EXPECT_EQ(palette->GetSelectColor(), 0xFFFF0000u) << "hue 0 at full saturation";
    Press(kLeftButton, WM_LBUTTONDBLCLK, Within(rc, 1.0, 0.0));
    EXPECT_EQ(palette->GetSelectColor(), 0xFFFF0004u) << "hue 359";
    EXPECT_EQ(Count(L"colorchanged:palette"), 2u);
}

// The pair's first press selects one row; the second selects the row it lands on and opens it, as a
// double click on a row always has. On the row already selected it only opens it, as before.
TEST_F(DoublePressTest, AQuickPairOnTwoRowsSelectsTheSecondAndOpensIt) {
    BuildList(Rows());
    Layout();
    const auto [zero, one] = Rows01();
    QuickPair(kLeftButton, zero, one);
    EXPECT_EQ(ItemEvents(),
              (std::vector<std::wstring>{L"itemclick:zero", L"itemselect:list", L"itemclick:one", L"itemselect:list",
                                         L"itemactivate:one"}));
    window.recorder.records.clear();
    QuickPair(kLeftButton, one, one);
    EXPECT_EQ(ItemEvents(), (std::vector<std::wstring>{L"itemclick:one", L"itemactivate:one"}));
    EXPECT_EQ(List()->GetCurSel(), 1);
}

// A right press selects the row under it and focuses it; the second of a quick pair too.
TEST_F(DoublePressTest, ARightDoubleClickIsARightPress) {
    BuildList(Rows());
    Layout();
    const auto [zero, one] = Rows01();
    QuickPair(kRightButton, zero, one);
    EXPECT_EQ(List()->GetCurSel(), 1);
    EXPECT_TRUE(List()->GetItemAt(1)->IsFocused());
    EXPECT_EQ(Count(L"itemclick:one"), 1u);
}

class MenuDoublePressTest : public DoublePressTest {
protected:
    void Open() {
        menu.Init(nullptr, L"<Menu width='120'><MenuElement name='first' text='First'/><MenuElement name='second' text='Second'/></Menu>",
                  POINT{250, 150}, window.GetPaintManager());
        ASSERT_NE(menu.GetHWND(), nullptr);
        win::PumpPendingMessages();
    }
    CMenuWnd menu;
};

// A press anywhere on the window the menu was opened for closes it, whichever button and whether or
// not it is the second press of a quick pair; nothing is chosen.
TEST_F(MenuDoublePressTest, EveryPressOnTheOwnerClosesTheMenu) {
    struct Case {
        const char* what;
        duitest::ButtonMessages button;
        UINT press;
    };
    const Case cases[] = {
        {"left press", kLeftButton, WM_LBUTTONDOWN},     {"left double click", kLeftButton, WM_LBUTTONDBLCLK},
        {"right press", kRightButton, WM_RBUTTONDOWN},   {"right double click", kRightButton, WM_RBUTTONDBLCLK},
        {"middle press", kMiddleButton, WM_MBUTTONDOWN}, {"middle double click", kMiddleButton, WM_MBUTTONDBLCLK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Open());
        Press(c.button, c.press, POINT{10, 100});
        EXPECT_EQ(menu.GetHWND(), nullptr);
    }
    EXPECT_EQ(Count(L"menu"), 0u);
}

// The menu opened by a click on a button, the pair's second press beside the button closes it.
TEST_F(MenuDoublePressTest, TheSecondPressOfAPairBesideTheButtonThatOpenedTheMenuClosesIt) {
    window.onNotify = [this](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"go_btn") Open();
    };
    const RECT go = window.Find(L"go_btn")->GetPos();
    Press(kLeftButton, WM_LBUTTONDOWN, Centre(go));
    ASSERT_NE(menu.GetHWND(), nullptr);
    Press(kLeftButton, WM_LBUTTONDBLCLK, POINT{go.left + 5, go.bottom + 5});
    EXPECT_EQ(menu.GetHWND(), nullptr);
}

// An item pressed as the second press of a quick pair is chosen.
TEST_F(MenuDoublePressTest, AnItemTakesTheSecondPressOfAPair) {
    ASSERT_NO_FATAL_FAILURE(Open());
    menu.GetPaintManager()->UpdateLayout();
    const RECT second = menu.GetPaintManager()->FindControl(L"second")->GetPos();
    Press(kLeftButton, WM_LBUTTONDBLCLK, Centre(second), menu.GetHWND());
    EXPECT_EQ(window.menuChoice, L"second");
    EXPECT_EQ(menu.GetHWND(), nullptr);
}

}  // namespace
