// End to end: clicks as quick as a user's second click, real pointer events on the X server. The
// platform makes the second press of a quick pair a double click; the colour palette picks with it,
// and a menu open on the window closes on it. No window manager: one would move the focus from the
// menu to the window clicked, which closes the menu by itself; here only the click can.
#include <optional>
#include <vector>

#include <SDL_hints.h>

#include "panels/LightControlUI.h"
#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/MenuWnd.h"
#include "tests/e2e/ManagerWatch.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

// The double clicks and the releases the main window is handed, and the colours the palette
// reports, while it lives.
class PressWatch final : public e2etest::ManagerWatch {
public:
    PressWatch(CPaintManagerUI& manager, CColorPaletteUI& palette) : ManagerWatch(manager), palette_(palette) {}

    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override
    {
        if (uMsg == WM_LBUTTONDBLCLK)
            ++doubleClicks;
        if (uMsg == WM_LBUTTONUP)
            ++releases;
        return 0;
    }
    void Notify(TNotifyUI& msg) override
    {
        if (msg.pSender == &palette_ && msg.sType == DUI_MSGTYPE_COLORCHANGED)
            colours.push_back(palette_.GetSelectColor());
    }

    int doubleClicks = 0;
    int releases = 0;
    std::vector<DWORD> colours;

private:
    CColorPaletteUI& palette_;
};

class DoublePressEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // A slow build (the thread checker's) takes longer between the two clicks than a user would:
    // the pair stays a double click however long that is.
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "10000");
        EndToEndFixture::SetUp();
    }
    void TearDown() override
    {
        watch.reset();  // before the window it watches goes
        EndToEndFixture::TearDown();
        SDL_ResetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    }
    // The keyboard's colour palette, on its lighting tab opened with clicks, in the static mode
    // that shows it; watched from then on.
    void ShowPalette()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        board = window->Keyboards().front();
        CPaintManagerUI* pm = window->GetPaintManager();
        Click(pm->FindSubControlByName(board->GetOptionItem(), L"device_select"));
        ASSERT_TRUE(e2etest::PumpUntil([&] { return window->GetCurrentDevice() == board; }));
        Click(pm->FindSubControlByName(board->GetProfilePanel(), L"deng_Op_tab"));
        ASSERT_TRUE(e2etest::PumpUntil([&] { return board->GetFunctionPanel() == 1 && !pm->IsUpdateNeeded(); }));
        constexpr int kStatic = 6;
        if (board->GetLightInfo().SelectItem != kStatic)
            ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(board->GetLightPanel(), L"light_combo_modeSelect")),
                           kStatic);
        palette = dynamic_cast<CColorPaletteUI*>(pm->FindSubControlByName(board->GetLightPanel(), L"deng_Color_Pallet"));
        ASSERT_NE(palette, nullptr);
        watch.emplace(*pm, *palette);
    }
    // The light colour the keyboard's page holds, as the palette gives it.
    DWORD LightColour() const
    {
        const LightInfoRecord light = board->GetLightInfo();
        return 0xFF000000u | static_cast<DWORD>(light.Red) << 16 | static_cast<DWORD>(light.Green) << 8 | light.Blue;
    }

    CZelvaronUSBDevice* board = nullptr;
    CColorPaletteUI* palette = nullptr;
    std::optional<PressWatch> watch;
};

// Two places of the palette a little apart, the second clicked at once: both pick, the second's
// colour is the one kept, and it reaches the keyboard's light.
TEST_F(DoublePressEndToEndTest, TheSecondOfTwoQuickClicksOnThePaletteChoosesItsColour)
{
    ASSERT_NO_FATAL_FAILURE(ShowPalette());

    Click(palette, 0.2, 0.3);
    Click(palette, 0.3, 0.3);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return watch->colours.size() == 2 && releasesRead >= releasesAwaited; }))
        << "both clicks picked; double clicks " << watch->doubleClicks << ", colours picked " << watch->colours.size();
    EXPECT_EQ(watch->doubleClicks, 1) << "the second click came as a double click";
    EXPECT_NE(watch->colours[0], watch->colours[1]);
    EXPECT_EQ(palette->GetSelectColor(), watch->colours[1]);
    EXPECT_TRUE(e2etest::PumpUntil([&] { return LightColour() == watch->colours[1]; }))
        << "the keyboard's light takes the second colour";
}

// A menu opened on the first click of a quick pair closes on the second, a double click beside it.
TEST_F(DoublePressEndToEndTest, AQuickSecondClickOutsideAnOpenMenuClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(ShowPalette());

    Click(palette, 0.2, 0.3);
    // Once the window has handled the click (SDL reads it off the display before): a press
    // handled after the menu opened would be another press than the one under test.
    ASSERT_TRUE(e2etest::PumpUntil([&] { return watch->releases == 1; }));
    // The menu that click opens, away from the pointer.
    const RECT rc = palette->GetPos();
    POINT at{rc.right, rc.bottom};
    ::ClientToScreen(window->GetHWND(), &at);
    CMenuWnd menu;
    menu.Init(nullptr, L"<Menu width='120'><MenuElement name='first' text='First'/></Menu>", at, window->GetPaintManager());
    ASSERT_NE(menu.GetHWND(), nullptr);
    Click(palette, 0.3, 0.3);
    ASSERT_TRUE(e2etest::PumpUntil([&] { return menu.GetHWND() == nullptr && watch->doubleClicks == 1; }))
        << "the second click closed the menu; double clicks " << watch->doubleClicks;
    EXPECT_EQ(watch->doubleClicks, 1) << "the second click came as a double click";
}

}  // namespace
