// End to end: the ways a user quits (Alt+F4 to the window manager, the tray's "exit", SIGTERM
// from the session) under openbox with a tray. Applied key changes that wait to be written are
// asked about once at a user's exit, never at the session's end.
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/sdl/XEmbedTray.h"
#include "tests/shell/ModalScript.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"
#include <X11/keysym.h>

namespace {

using e2etest::PumpUntil;

enum class Way { AltF4, TrayExit, Sigterm };

class QuitEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    void StartDesktop() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::StartDesktop());
        tray = testsupport::StartTray(input);
        ASSERT_NE(tray, nullptr) << "trayer owns the tray selection";
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::SetUp());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        pm = window->GetPaintManager();
    }

    void ShowDevice(CZelvaronUSBDevice* device)
    {
        Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    }
    void OpenFunctionTab(CZelvaronUSBDevice* device, const wchar_t* tab, int panel)
    {
        Click(pm->FindSubControlByName(device->GetProfilePanel(), tab));
        ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == panel && !pm->IsUpdateNeeded(); }))
            << win::WideToUtf8(tab);
    }
    // The tray icon's menu, opened with a right click on the icon.
    HWND OpenTrayMenu()
    {
        sdl::XEmbedTray* host = program->XEmbedTrayHost();
        EXPECT_NE(host, nullptr) << "the icon is in the tray";
        if (host == nullptr)
            return nullptr;
        unsigned long icon = 0;
        EXPECT_TRUE(PumpUntil([&] {
            icon = host->IconWindow();
            return icon != 0 && Viewable(icon);
        }));
        const RECT docked = ScreenRect(icon);
        XTestFakeMotionEvent(input, -1, (docked.left + docked.right) / 2, (docked.top + docked.bottom) / 2, 0);
        XTestFakeButtonEvent(input, 3, True, 0);
        XTestFakeButtonEvent(input, 3, False, 0);
        XFlush(input);
        HWND menu = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            menu = FindWindow(L"DuiMenuWnd", nullptr);
            return menu != nullptr && Viewable(XWindowOf(menu));
        })) << "the tray menu opens";
        return menu;
    }
    void PressAltF4()
    {
        // The window has the keyboard once it was clicked (openbox: click to focus).
        Click(pm->FindSubControlByName(window->GetCurrentDevice()->GetOptionItem(), L"device_select"));
        MoveTo(window->FindControl(L"main_title"));
        const KeyCode alt = XKeysymToKeycode(input, XK_Alt_L);
        const KeyCode f4 = XKeysymToKeycode(input, XK_F4);
        XTestFakeKeyEvent(input, alt, True, 0);
        XTestFakeKeyEvent(input, f4, True, 0);
        XTestFakeKeyEvent(input, f4, False, 0);
        XTestFakeKeyEvent(input, alt, False, 0);
        XFlush(input);
    }
    // Tells the program to end the way given; it ends unless it asks first.
    void Quit(Way way)
    {
        switch (way) {
        case Way::AltF4: PressAltF4(); break;
        case Way::TrayExit:
            if (const HWND menu = OpenTrayMenu(); menu != nullptr)
                Click(ControlOf(menu, L"exit"));
            break;
        case Way::Sigterm: ::kill(::getpid(), SIGTERM); break;
        }
    }
    void WaitUntilEnded(HWND main)
    {
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(main); })) << "the main window closes";
        FinishProgram();
    }

    // A mouse button given a media function with the pointer: applied, not yet written.
    static constexpr int kKey = 2;
    static constexpr int kMedia = 2;

    void ApplyMediaKey()
    {
        rodent = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0));
        ASSERT_NE(rodent, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !rodent->GetKeyList().empty(); }));
        ASSERT_NO_FATAL_FAILURE(ShowDevice(rodent));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(rodent, L"key_Op_tab", 2));
        Click(rodent->GetKeyButton(kKey));
        ASSERT_TRUE(PumpUntil([&] { return rodent->GetSelectedKey() == kKey; }));
        CKeySetControlUI* panel = rodent->GetKeySetPanel();
        ASSERT_NE(panel, nullptr);
        ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(panel, L"keyset_function_combo")),
                       panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia));
        ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(panel, L"keyset_media_combo")), kMedia);
        ASSERT_EQ(rodent->GetKeyList()[kKey].Current.FunctionType, MediaKeyCodeTable[kMedia].FunctionType);
        ASSERT_TRUE(window->HasAppliedKeyChanges());
    }

    std::unique_ptr<testsupport::ChildProcess> tray;
    CPaintManagerUI* pm = nullptr;
    CZelvaronMouseDevice* rodent = nullptr;
};

TEST_F(QuitEndToEndTest, EscapeStaysAndTheSessionsEndAsksNothingAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ApplyMediaKey());
    const std::vector<uint8_t> table = mouse->KeyTable();

    const HWND main = window->GetHWND();
    const auto question = [] { return FindWindow(L"MsgWnd", nullptr); };
    bool escaped = false;
    {
        shelltest::ModalScript script(main, question);
        script.Then([&] { return question() != nullptr && Viewable(XWindowOf(question())); },
                    [&] {
                        Click(ControlOf(question(), L"MessageText"));
                        const KeyCode escape = XKeysymToKeycode(input, XK_Escape);
                        XTestFakeKeyEvent(input, escape, True, 0);
                        XTestFakeKeyEvent(input, escape, False, 0);
                        XFlush(input);
                        escaped = true;
                    });
        Quit(Way::AltF4);
        ASSERT_TRUE(PumpUntil([&] { return escaped && question() == nullptr; })) << "asked and escaped";
    }
    EXPECT_TRUE(::IsWindow(main)) << "Escape stays";
    EXPECT_TRUE(window->HasAppliedKeyChanges()) << "the change still waits";

    Quit(Way::Sigterm);
    ASSERT_NO_FATAL_FAILURE(WaitUntilEnded(main));
    EXPECT_EQ(mouse->KeyTable(), table) << "nothing new written at the session's end";
}

}  // namespace
