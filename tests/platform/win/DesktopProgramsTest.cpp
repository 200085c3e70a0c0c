// The desktop's own programs: the vectors follow the session's desktop, are tried in order, and
// a desktop without one starts nothing and says so.
#include <gtest/gtest.h>

#include "platform/win/DesktopPrograms.h"
#include "platform/win/SpawnLauncher.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/SessionDesktop.h"

namespace {

using win::ArgumentVector;
using win::DesktopProgram;
using Vectors = std::vector<ArgumentVector>;

using testsupport::SessionDesktop;

// One row: the session's desktop names, separated by colons, the program asked for, and the
// vectors in the order they are to be tried. An empty list means that this desktop offers nothing.
struct CandidateCase {
    const char* desktops;
    DesktopProgram program;
    Vectors expected;
};

TEST(DesktopPrograms, TheSessionsDesktopChoosesTheVectors)
{
    const ArgumentVector onboard{"onboard"};
    const ArgumentVector florence{"florence"};
    // The rows also fix how names are matched: "kde" counts as "KDE", an unknown entry such as
    // "ubuntu" is passed over for the next one, and "::" holds only empty entries and gives
    // nothing. The on-screen keyboard differs from the settings: onboard and florence are offered
    // even on the unknown "i3", and GNOME puts its own gsettings call before them.
    const CandidateCase cases[] = {
        {"GNOME", DesktopProgram::KeyboardSettings, {{"gnome-control-center", "keyboard"}}},
        {"ubuntu:GNOME", DesktopProgram::MouseSettings, {{"gnome-control-center", "mouse"}}},
        {"KDE", DesktopProgram::KeyboardSettings, {{"systemsettings", "kcm_keyboard"}, {"kcmshell5", "kcm_keyboard"}}},
        {"kde", DesktopProgram::MouseSettings, {{"systemsettings", "kcm_mouse"}, {"kcmshell5", "kcm_mouse"}}},
        {"XFCE", DesktopProgram::MouseSettings, {{"xfce4-mouse-settings"}}},
        {"X-Cinnamon", DesktopProgram::KeyboardSettings, {{"cinnamon-settings", "keyboard"}}},
        {"MATE", DesktopProgram::KeyboardSettings, {{"mate-keyboard-properties"}}},
        {"LXQt", DesktopProgram::MouseSettings, {{"lxqt-config-input"}}},
        // The most specific entry that is known decides.
        {"Budgie:GNOME", DesktopProgram::KeyboardSettings,
         {{"budgie-control-center", "keyboard"}, {"gnome-control-center", "keyboard"}}},
        {"SomethingNew:XFCE", DesktopProgram::KeyboardSettings, {{"xfce4-keyboard-settings"}}},
        {"", DesktopProgram::KeyboardSettings, {}},
        {"i3", DesktopProgram::MouseSettings, {}},
        {"::", DesktopProgram::MouseSettings, {}},
        {"i3", DesktopProgram::OnScreenKeyboard, {onboard, florence}},
        {"GNOME", DesktopProgram::OnScreenKeyboard,
         {{"gsettings", "set", "org.gnome.desktop.a11y.applications", "screen-keyboard-enabled", "true"}, onboard, florence}},
    };
    for (const CandidateCase& c : cases)
        EXPECT_EQ(win::DesktopProgramCandidates(c.program, c.desktops), c.expected)
            << c.desktops << " program " << static_cast<int>(c.program);
}

TEST(DesktopPrograms, TheFirstVectorThatStartsEndsTheTries)
{
    // LaunchDesktopProgram takes no desktop name, so the session's desktop is fixed before the
    // call.
    SessionDesktop desktop("KDE");
    testsupport::RecordingLauncher launcher;
    EXPECT_TRUE(win::LaunchDesktopProgram(DesktopProgram::MouseSettings));
    // KDE has two mouse vectors; the first one started, so kcmshell5 must not appear in the
    // record.
    EXPECT_EQ(launcher.Launched(), (Vectors{{"systemsettings", "kcm_mouse"}}));
    // From here each start is refused, which sends the launch through the whole list and makes it
    // report on stderr.
    launcher.SetResult(false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(win::LaunchDesktopProgram(DesktopProgram::KeyboardSettings));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("keyboard settings"), std::string::npos) << err;
    // The record keeps refused starts too and still holds the earlier one: one mouse vector plus
    // two keyboard vectors make 3.
    EXPECT_EQ(launcher.Launched().size(), 3u) << "both keyboard vectors were tried";
}

TEST(DesktopPrograms, ADesktopWithoutSuchAProgramStartsNothingAndSaysSo)
{
    // With a null name there are no candidates, so the failure must come from the empty list and
    // not from a launcher that refused: the record stays empty.
    SessionDesktop desktop(nullptr);
    testsupport::RecordingLauncher launcher;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(win::LaunchDesktopProgram(DesktopProgram::MouseSettings));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no mouse settings"), std::string::npos) << err;
    EXPECT_TRUE(launcher.Launched().empty());
}

// The real launcher on a desktop whose programs are not installed here: none starts.
TEST(DesktopPrograms, WithTheRealLauncherAMissingProgramIsReportedNotStarted)
{
    SessionDesktop desktop("LXDE");
    win::SpawnLauncher spawn;
    // The launcher is a local object handed over by pointer, so it is taken off again on both ways
    // out of this test, before it is destroyed.
    win::SetProgramLauncher(&spawn);
    // A trial start decides whether the test can hold here: where lxinput does start, the launch
    // below would succeed and there would be no failure to report.
    if (win::LaunchProgram({"lxinput", "--version"})) {
        win::SetProgramLauncher(nullptr);
        GTEST_SKIP() << "lxinput is installed on this machine";
    }
    // Capturing begins after the trial start, so the text examined comes from LaunchDesktopProgram
    // alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(win::LaunchDesktopProgram(DesktopProgram::KeyboardSettings));
    const std::string err = testing::internal::GetCapturedStderr();
    win::SetProgramLauncher(nullptr);
    EXPECT_NE(err.find("\"LXDE\""), std::string::npos) << err;
}

}  // namespace
