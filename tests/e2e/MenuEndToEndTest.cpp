// The macro row's menu on the display, under a window manager, opened with a real double click on
// an action row: every item's text fits its row at the window's scale in both languages, and the
// menu closes on Escape and on a click outside it.
#include <optional>
#include <string>

#include "devicelink/WindowMessages.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/MenuUI.h"
#include "tests/support/ScriptedMsgBox.h"
// Last: they bring Xlib.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

using e2etest::PumpUntil;

struct Screen {
    const char* name;
    const char* mode;
    int percent;  // the window's scale on it
};

class MenuEndToEndTest : public e2etest::WindowManagerFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        screenMode = GetParam().mode;
        WindowManagerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        ASSERT_EQ(window->GetPaintManager()->GetDPIObj()->GetScale(), GetParam().percent);
        ASSERT_NO_FATAL_FAILURE(AddAMacroWithAnAction());
    }
    // The keyboard's macro tab with a macro of one action, each added with a click.
    void AddAMacroWithAnAction()
    {
        auto* keyboard = window->Keyboards().front();
        ASSERT_NO_FATAL_FAILURE(ShowDevice(keyboard));
        pm = window->GetPaintManager();
        Click(pm->FindSubControlByName(keyboard->GetProfilePanel(), L"macro_Op_tab"));
        ASSERT_TRUE(PumpUntil([&] { return keyboard->GetFunctionPanel() == 3; }));
        CMacroControlUI* editor = keyboard->GetMacroPanel();
        ASSERT_NE(editor, nullptr);
        actions = static_cast<CListUI*>(pm->FindSubControlByName(editor, L"macro_action_list"));
        names = static_cast<CListUI*>(pm->FindSubControlByName(editor, L"macro_name_list"));
        ASSERT_NE(actions, nullptr);
        ASSERT_NE(names, nullptr);
        // The question before a macro is added is answered yes.
        box.emplace();
        box->QueueAnswer(1);
        Click(pm->FindSubControlByName(editor, L"macro_btn_name_add"));
        ASSERT_TRUE(PumpUntil([&] { return editor->GetSelectedMacroIndex() == 0; })) << "a click adds a macro";
        Click(pm->FindSubControlByName(editor, L"macro_inset_moveleftkey_btn"));
        ASSERT_TRUE(PumpUntil([&] { return actions->GetCount() >= 1; })) << "a click adds an action";
    }
    // A double click on the first action row, until its menu is on the display.
    HWND OpenTheRowsMenu()
    {
        // The window has the keyboard again once a menu it opened has gone: a click on the macro's
        // name gives it back, as a user's would, far enough from the row that the double click
        // counts its own clicks.
        Click(names->GetItemAt(0));
        EXPECT_TRUE(PumpUntil([&] {
            const sdl::ScreenWindow* shown = program->Screen()->WindowOf(window->GetHWND());
            return shown != nullptr && SDL_GetKeyboardFocus() == shown->Window();
        })) << "the main window has the keyboard";
        MoveTo(actions->GetItemAt(0), 0.3);
        if (HasFatalFailure())
            return nullptr;
        AwaitRelease();
        for (int click = 0; click < 2; ++click) {
            XTestFakeButtonEvent(input, 1, True, 0);
            XTestFakeButtonEvent(input, 1, False, 0);
        }
        XFlush(input);
        HWND menu = nullptr;
        const bool opened = PumpUntil([&] {
            menu = FindWindow(L"DuiMenuWnd", nullptr);
            CPaintManagerUI* shown = menu != nullptr ? MenuManager(menu) : nullptr;
            return shown != nullptr && Viewable(XWindowOf(menu)) && !shown->IsUpdateNeeded();
        });
        EXPECT_TRUE(opened) << "a double click on the row opens its menu";
        return opened ? menu : nullptr;
    }
    static CPaintManagerUI* MenuManager(HWND menu)
    {
        auto* shown = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(menu));
        return shown != nullptr ? shown->GetPaintManager() : nullptr;
    }
    // Each item whose text, measured as the menu draws it, does not fit between the menu's text
    // padding on its row, or whose row the menu's window cuts off.
    static std::string CutItems(HWND menu)
    {
        CPaintManagerUI* shown = MenuManager(menu);
        auto* list = static_cast<CMenuUI*>(shown->GetRoot()->GetInterface(L"Menu"));
        if (list == nullptr || shown->GetRenderTarget() == nullptr)
            return "no menu drawn";
        RECT client;
        ::GetClientRect(menu, &client);
        const TListInfoUI& info = *list->GetListInfo();
        const RECT pad = shown->GetDPIObj()->Scale(info.rcTextPadding);
        std::string cut;
        for (CControlUI* item : shown->FindSubControlsByClass(list, L"MenuElementUI")) {
            const RECT rc = item->GetPos();
            const SIZE needs = shown->GetRenderTarget()->MeasureText(item->GetText(), shown->GetFontInfo(info.nFont));
            if (pad.left + needs.cx + pad.right > rc.right - rc.left || rc.right > client.right)
                cut += "\n  \"" + win::WideToUtf8(item->GetText().str()) + "\" needs " + std::to_string(needs.cx) +
                       " px on a row of " + std::to_string(rc.right - rc.left) + " px in a menu " +
                       std::to_string(client.right) + " px wide";
        }
        return cut;
    }
    void TypeEscape()
    {
        const KeyCode escape = XKeysymToKeycode(input, XK_Escape);
        XTestFakeKeyEvent(input, escape, True, 0);
        XTestFakeKeyEvent(input, escape, False, 0);
        XFlush(input);
    }

    std::optional<testsupport::ScriptedMsgBox> box;
    CPaintManagerUI* pm = nullptr;
    CListUI* actions = nullptr;
    CListUI* names = nullptr;
};

TEST_P(MenuEndToEndTest, EveryItemFitsInBothLanguages)
{
    for (const int language : {0, 1}) {
        // As the settings window changes it.
        ::SendMessage(window->GetHWND(), WM_LANGUAGE_CHANGED, static_cast<WPARAM>(language), 0);
        const HWND menu = OpenTheRowsMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(CutItems(menu), "") << "language " << language;
        ::SendMessage(menu, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([] { return FindWindow(L"DuiMenuWnd", nullptr) == nullptr; }));
    }
}

TEST_P(MenuEndToEndTest, EscapeOrAClickOutsideClosesIt)
{
    HWND menu = OpenTheRowsMenu();
    ASSERT_NE(menu, nullptr);
    TypeEscape();
    EXPECT_TRUE(PumpUntil([] { return FindWindow(L"DuiMenuWnd", nullptr) == nullptr; })) << "Escape closes the menu";

    menu = OpenTheRowsMenu();
    ASSERT_NE(menu, nullptr);
    // A point of the desktop beside the program's window, away from the menu.
    const RECT main = ScreenRect(XWindowOf(window->GetHWND()));
    const RECT shown = ScreenRect(XWindowOf(menu));
    const POINT outside{main.left > 8 ? main.left / 2 : main.left + 4, main.top > 8 ? main.top / 2 : main.bottom - 4};
    ASSERT_FALSE(PtInRect(&shown, outside));
    ClickAt(outside);
    EXPECT_TRUE(PumpUntil([] { return FindWindow(L"DuiMenuWnd", nullptr) == nullptr; }))
        << "a click at " << outside.x << "," << outside.y << " closes the menu";
}

INSTANTIATE_TEST_SUITE_P(AtEachScale, MenuEndToEndTest,
                         ::testing::Values(Screen{"At100", "1366x768x24", 100}, Screen{"At150", "1920x1080x24", 150}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
