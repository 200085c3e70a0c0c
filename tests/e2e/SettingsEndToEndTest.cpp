// The settings window on the display: opened with a real click, a language chosen with the
// pointer and the keyboard, kept across a restart.
#include <climits>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "platform/dui/ComboUI.h"
#include "platform/dui/ResourceManager.h"
#include "shell/windows/SetWnd.h"
#include "tests/shell/ModalScript.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/EndToEndFixture.h"
#include <X11/keysym.h>

namespace {

class SettingsEndToEndTest : public e2etest::EndToEndFixture {
protected:
    CSetWnd* Settings() const
    {
        const HWND handle = window->GetSettingsWindow();
        return handle != nullptr ? dynamic_cast<CSetWnd*>(dui::WindowFromHandle(handle)) : nullptr;
    }
    bool SettingsShown() const
    {
        CSetWnd* settings = Settings();
        return settings != nullptr && settings->GetRowCount() > 0 && ::IsWindowVisible(settings->GetHWND()) &&
               !settings->GetPaintManager()->IsUpdateNeeded();
    }
    CControlUI* InSettings(const wchar_t* name) const { return Settings()->GetPaintManager()->FindControl(name); }
    // Started, with the devices' records read and nothing posted to the program's thread waiting:
    // a message posted now is the next one it handles, however slowly the machine runs it.
    void WaitUntilIdle()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
        ASSERT_TRUE(e2etest::PumpUntil([] {
            MSG waiting;
            return !PeekMessage(&waiting, nullptr, 1, WM_TIMER - 1, PM_NOREMOVE) &&
                   !PeekMessage(&waiting, nullptr, WM_TIMER + 1, UINT_MAX, PM_NOREMOVE);
        })) << "the posted messages are handled";
    }
    // A real click at the middle of a control of the settings window.
    void ClickInSettings(const wchar_t* name)
    {
        RECT window_rc;
        ::GetWindowRect(Settings()->GetHWND(), &window_rc);
        const RECT rc = InSettings(name)->GetPos();
        XTestFakeMotionEvent(input, -1, window_rc.left + (rc.left + rc.right) / 2, window_rc.top + (rc.top + rc.bottom) / 2, 0);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
    }
    void Press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(input, key);
        XTestFakeKeyEvent(input, code, True, 0);
        XTestFakeKeyEvent(input, code, False, 0);
        XFlush(input);
    }
    shelltest::ModalScript Script()
    {
        return shelltest::ModalScript(window->GetHWND(), [this] { return window->GetSettingsWindow(); });
    }
};

TEST_F(SettingsEndToEndTest, TheLanguageChosenInTheSettingsIsShownAndKeptAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    ASSERT_EQ(window->GetLanguageIndex(), 0);
    std::wstring titleAfterChoice;
    int listed = -1;
    {
        shelltest::ModalScript script = Script();
        script.Then([&] { return SettingsShown(); }, [&] {
                  listed = Settings()->GetRowCount();
                  ClickInSettings(L"Language_combox_info");
              })
            .Then(
                [&] {
                    auto* languages = dynamic_cast<CComboUI*>(InSettings(L"Language_combox_info"));
                    return languages->IsFocused() && languages->GetDropDownWindow() != nullptr &&
                           ::IsWindowVisible(languages->GetDropDownWindow()->GetHWND());
                },
                [&] {
                    Press(XK_Down);
                    Press(XK_Return);
                })
            .Then([&] { return window->GetLanguageIndex() == 1; }, [&] {
                titleAfterChoice = CResourceManager::GetInstance()->GetText(L"setwnd_title_text").str();
                ClickInSettings(L"closebtn");
            });
        Click(window->CaptionControl(CMainWnd::Caption::Set));
        // The click's handling runs the window's modal loop, and the script in it, to the end.
        ASSERT_TRUE(e2etest::PumpUntil([&] { return listed >= 0 && window->GetSettingsWindow() == nullptr; }))
            << "the click never opened the settings";
    }
    EXPECT_EQ(listed, 4) << "the mouse, keyboard and pad beside the program";
    EXPECT_EQ(titleAfterChoice, L"设置");
    EXPECT_EQ(window->GetSettingsWindow(), nullptr);

    Restart();
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    EXPECT_EQ(window->GetLanguageIndex(), 1);
    EXPECT_EQ(window->CaptionControl(CMainWnd::Caption::Set)->GetText(), L"设置");
    int selected = -1;
    std::wstring combo;
    {
        shelltest::ModalScript script = Script();
        script.Then([&] { return SettingsShown(); }, [&] {
            auto* languages = dynamic_cast<CComboUI*>(InSettings(L"Language_combox_info"));
            selected = languages->GetCurSel();
            combo = languages->GetText().str();
            ClickInSettings(L"laterbtn");
        });
        Click(window->CaptionControl(CMainWnd::Caption::Set));
        ASSERT_TRUE(e2etest::PumpUntil([&] { return selected >= 0 && window->GetSettingsWindow() == nullptr; }));
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(combo, L"简体中文");
}

// The tool waits five seconds for the answer: it asks once the program's thread has nothing else
// to do, as a script asks a program that has started.
TEST_F(SettingsEndToEndTest, ACompanionToolAskingForTheDevicesGetsTheTableBack)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilIdle());
    const std::string command = std::string("'") + SELA_SEND_PATH + "' --reply '{4695579F-999A-41d4-9FAF-EFFCE93EBF18}'";
    FILE* tool = ::popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    // The program answers on its own thread of messages while the tool waits.
    std::string output;
    const int descriptor = ::fileno(tool);
    ASSERT_TRUE(e2etest::PumpUntil([&] {
        pollfd watched{descriptor, POLLIN, 0};
        char buffer[8192];
        while (::poll(&watched, 1, 0) == 1) {
            const ssize_t got = ::read(descriptor, buffer, sizeof(buffer));
            if (got <= 0)
                return true;
            output.append(buffer, static_cast<size_t>(got));
        }
        return false;
    }));
    EXPECT_EQ(::pclose(tool), 0);
    EXPECT_EQ(output.rfind("5 2 3 0 2 4 12815 20719 2 12815 20571 1 12815 4100 3 3190 5680 7 0 ", 0), 0u) << output;
}

}  // namespace
