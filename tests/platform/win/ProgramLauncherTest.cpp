// Starting another program: the vector reaches the installed launcher as it stands; nothing
// starts without one.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/win/ProgramLauncher.h"
#include "tests/support/RecordingLauncher.h"

namespace {

TEST(ProgramLauncher, WithoutALauncherNothingStartsAndOneLineSaysSo) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(win::LaunchProgram({"onboard"}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("onboard"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(ProgramLauncher, TheVectorReachesTheLauncherUnchangedAndItsResultIsReturned) {
    testsupport::RecordingLauncher launcher;
    // Shell characters are just bytes of an argument.
    const std::vector<std::string> argv{"gnome-control-center", "keyboard; rm -rf ~", "$HOME"};
    EXPECT_TRUE(win::LaunchProgram(argv));
    launcher.SetResult(false);
    EXPECT_FALSE(win::LaunchProgram({"onboard"}));
    EXPECT_EQ(launcher.Launched(), (std::vector<std::vector<std::string>>{argv, {"onboard"}}));
}

TEST(ProgramLauncher, AnEmptyVectorOrProgramNameIsRefusedBeforeTheLauncher) {
    testsupport::RecordingLauncher launcher;
    EXPECT_FALSE(win::LaunchProgram({}));
    EXPECT_FALSE(win::LaunchProgram({"", "x"}));
    EXPECT_TRUE(launcher.Launched().empty());
}

}  // namespace
