// The settings buttons open the desktop's own keyboard and mouse settings, chosen for the
// session's desktop.
#include "platform/dui/ButtonUI.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/SessionDesktop.h"

namespace {

using Vectors = std::vector<std::vector<std::string>>;

// Sends button clicks straight to the window's Notify and reads from a recording launcher which
// programs were asked for. The button is a bare local with just a name, because the route is
// chosen by name. The session's desktop is set before Open(), and the launcher must exist before
// the first click.
class DesktopRoutesTest : public shelltest::MainWindowFixture {
protected:
    void Click(const wchar_t* name)
    {
        CButtonUI button;
        button.SetName(name);
        TNotifyUI msg;
        msg.sType = L"click";
        msg.pSender = &button;
        window->Notify(msg);
    }
};

TEST_F(DesktopRoutesTest, TheNumberChoosesKeyboardOrMouseSettingsAndOtherNumbersNothing)
{
    testsupport::SessionDesktop desktop("XFCE");
    Open();
    testsupport::RecordingLauncher launcher;
    Click(L"windowdeviceset_0");
    Click(L"WindowDeviceSet_1");
    Click(L"windowdeviceset_2");
    Click(L"windowdeviceset");
    // Four clicks, two launches: 0 is the keyboard and 1 the mouse, in any case of letters, while
    // 2 and the name without an underscore add nothing.
    EXPECT_EQ(launcher.Launched(), (Vectors{{"xfce4-keyboard-settings"}, {"xfce4-mouse-settings"}}));
    // A number that is not there reads as 0, as for every numbered name.
    Click(L"windowdeviceset_");
    EXPECT_EQ(launcher.Launched().back(), (std::vector<std::string>{"xfce4-keyboard-settings"}));
}

TEST_F(DesktopRoutesTest, OnADesktopWithoutSettingsNothingStarts)
{
    testsupport::SessionDesktop desktop("i3");
    Open();
    testsupport::RecordingLauncher launcher;
    // Starts after Open(), so the text holds what the click reports and not the start-up's output.
    testing::internal::CaptureStderr();
    Click(L"windowdeviceset_1");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(launcher.Launched().empty());
    EXPECT_NE(err.find("no mouse settings"), std::string::npos) << err;
}

}  // namespace
