// End to end: a game's light (Game_Start from another program) is on the keyboard when the
// program ends, by SIGTERM, the tray's exit, Alt+F4 or the X server going away. The keyboard has
// the user's own light back in its memory, its profile holds the user's own, and so does the next
// start, which reads the keyboard's record. The X server going away ends the program as a quit
// does, with one line saying so and a status that is not 0.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Folders.h"
#include "profile/JsonFile.h"
#include "sim/KeyboardFirmware.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/ProgramProcessFixture.h"

namespace {

using testsupport::WaitOnDisplay;

enum class Way { Sigterm, TrayExit, AltF4, DisplayGone };

// The game's mode: a row of the keyboard's mode list other than the factory's.
constexpr int kGameMode = 9;

class GameLightExitEndToEndTest : public e2etest::ProgramProcessFixture, public ::testing::WithParamInterface<Way> {
protected:
    GameLightExitEndToEndTest() { withTray = GetParam() == Way::TrayExit; }

    // The program on the virtual keyboard alone, once its window is settled and it has read the
    // keyboard's record into the profile.
    void StartOnTheKeyboard()
    {
        ASSERT_NO_FATAL_FAILURE(Start("virtual:keyboard", "hid"));
        ASSERT_TRUE(WaitOnDisplay([&] { return (main = SettledMainWindow()) != 0; }))
            << "the main window shows: " << process->Errors();
        // The record read: the selector, then the record; the profile is saved right after.
        ASSERT_TRUE(WaitOnDisplay([&] { return Count(process->Errors(), "command 0x05 ") >= 2; }))
            << process->Errors();
    }
    // The mode code of the record the keyboard's memory file keeps for its profile 0.
    int ModeOnTheKeyboard() const
    {
        sim::KeyboardFirmware memory;
        memory.KeepMemoryIn(folders.StateHome() + "/" + win::kProductName, "keyboard");
        return memory.ProfileRecord(0).at(1);
    }
    // The light mode the keyboard's profile holds; -1 without one.
    int ModeInTheProfile() const
    {
        for (const auto& [name, bytes] : FilesUnder(folders.DataHome()))
            if (name.find("/keyboard/") != std::string::npos && name.ends_with(".Json"))
                if (const Json::Value light = CJsonFile::ReadJson(win::Utf8ToWide(name).c_str())["LightInfo"]; light.isObject())
                    return light["SelectItem"].asInt();
        return -1;
    }
    // Game_Start sent with the project's tool, as a game sends it: once the keyboard shows it.
    void StartTheGameLight(int own)
    {
        const std::string command = std::string("'") + SELA_SEND_PATH + "' Game_Start 0 " + std::to_string(kGameMode);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(WaitOnDisplay([&] { return ModeOnTheKeyboard() != own; })) << "the keyboard shows the game's light";
    }
    void End(Way way)
    {
        switch (way) {
        case Way::Sigterm: ASSERT_EQ(::kill(process->Pid(), SIGTERM), 0); break;
        case Way::TrayExit: ASSERT_NO_FATAL_FAILURE(ClickTrayExit(main)); break;
        case Way::AltF4: ASSERT_NO_FATAL_FAILURE(PressAltF4(main)); break;
        case Way::DisplayGone: KillServer(); break;
        }
    }

    unsigned long main = 0;
};

TEST_P(GameLightExitEndToEndTest, TheKeyboardAndItsProfileKeepTheUsersOwnLightThroughTheExitAndTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheKeyboard());
    const int ownMode = ModeInTheProfile();
    const int ownCode = ModeOnTheKeyboard();
    ASSERT_NE(ownMode, kGameMode);
    ASSERT_NO_FATAL_FAILURE(StartTheGameLight(ownCode));
    EXPECT_EQ(ModeInTheProfile(), ownMode) << "the profile never holds the game's light";

    // The game's light returns by itself five seconds after the event: the end comes well before.
    ASSERT_NE(ModeOnTheKeyboard(), ownCode);
    ASSERT_NO_FATAL_FAILURE(End(GetParam()));
    const std::optional<int> status = ExitStatus();
    const std::string errors = process->Errors();
    if (GetParam() == Way::DisplayGone) {
        EXPECT_TRUE(status.has_value() && *status != 0) << "it ends by itself, telling it failed: " << errors;
        EXPECT_EQ(Count(errors, "went away"), 1) << errors;
        EXPECT_EQ(Count(errors, "runtime error"), 0) << "nothing is used once it is gone: " << errors;
        ASSERT_NO_FATAL_FAILURE(StartDesktopAgain());
    } else {
        EXPECT_EQ(status, std::optional<int>(0)) << "it ends by itself: " << errors;
    }
    EXPECT_EQ(ModeOnTheKeyboard(), ownCode) << "the keyboard has the user's own light back" << errors;
    EXPECT_EQ(ModeInTheProfile(), ownMode);

    ASSERT_NO_FATAL_FAILURE(StartOnTheKeyboard());
    EXPECT_EQ(ModeInTheProfile(), ownMode) << "the start takes the user's own light";
    ASSERT_EQ(::kill(process->Pid(), SIGTERM), 0);
    EXPECT_EQ(ExitStatus(), std::optional<int>(0)) << process->Errors();
    EXPECT_EQ(ModeOnTheKeyboard(), ownCode);
    EXPECT_EQ(ModeInTheProfile(), ownMode);
}

std::string WayName(const ::testing::TestParamInfo<Way>& info)
{
    static const char* const names[] = {"Sigterm", "TrayExit", "AltF4", "DisplayGone"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, GameLightExitEndToEndTest,
                         ::testing::Values(Way::Sigterm, Way::TrayExit, Way::AltF4, Way::DisplayGone), WayName);

}  // namespace
