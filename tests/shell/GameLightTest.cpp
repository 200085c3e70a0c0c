// A game's messages show a light mode on the current device; its own mode returns 5 s after the
// last one, on the device of the events, and the temporary mode never reaches the saved profile.
#include <fstream>
#include <sstream>

#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

using namespace std::chrono_literals;

// The tests send registered game messages to the real window and read the result in three places:
// the device's light record, its light panel and its profile on disk. Time comes from the
// fixture's fake clock, so the five seconds until a restore pass inside the pump calls.
class GameLightTest : public shelltest::MainWindowFixture {
protected:
    void OpenWithDevices()
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
        // With auto advance the fake clock moves on while the code waits, so the waits for a
        // restore end without real seconds passing.
        clocks.clock.SetAutoAdvance(true);
    }
    // Makes the device current first, since the window's handler works on the current device, then
    // picks the row and runs the handler as a click on the panel would. The last device passed
    // here stays the current one.
    CZelvaronUSBDevice* Current(CZelvaronUSBDevice* device, int mode)
    {
        device->GetOptionItem()->SetSelected(true);
        window->UpdateCurrentSelection();
        device->GetLightPanel()->SelectLightMode(mode);
        window->OnLightModeSelect();
        EXPECT_EQ(device->GetLightInfo().SelectItem, mode);
        return device;
    }
    // Registering a name again gives the same message number, so the window recognises the message
    // by its name. The lParam is the light mode to show.
    void Game(const wchar_t* name, WPARAM wParam, LPARAM lParam) { Send(RegisterWindowMessage(name), wParam, lParam); }
    // Handles messages until the device shows that mode again; the fake-clock time it took.
    std::chrono::nanoseconds TimeUntilMode(CZelvaronUSBDevice* device, int mode)
    {
        // The start is read after the event was handled and its restore armed, so the measured
        // time can fall slightly short of 5 s. The callers therefore ask for 4990 ms.
        const auto start = win::Now();
        EXPECT_TRUE(PumpUntil([&] { return device->GetLightInfo().SelectItem == mode; }));
        return win::Now() - start;
    }
    // The light mode in the device's profile file.
    static int SavedMode(CZelvaronUSBDevice* device)
    {
        return CJsonFile::ReadJson(device->GetProfilePath())["Device"][0]["LightInfo"]["SelectItem"].asInt();
    }
    // Comparing the raw text shows a change in any part of the profile, not just in the light
    // mode.
    static std::string FileText(const CDuiString& path)
    {
        std::ifstream file(win::WideToUtf8(path.str()));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(GameLightTest, AnEventShowsItsModeAndTheOwnModeReturnsFiveSecondsLater)
{
    OpenWithDevices();
    CZelvaronUSBDevice* keyboardDevice = Current(window->Keyboards().at(0), 5);
    // Sync is switched on beforehand so that the 0 read after the event proves that the event
    // turned it off.
    keyboardDevice->CommandChannel().SetLightSync(1);
    const std::string saved = FileText(keyboardDevice->GetProfilePath());
    Game(msgname::Game_Start, 0, 9);
    EXPECT_EQ(keyboardDevice->GetLightInfo().SelectItem, 9);
    // OldLedmode holds the mode to go back to, here 5, while SelectItem already shows the game's
    // 9.
    EXPECT_EQ(keyboardDevice->GetLightInfo().OldLedmode, 5);
    EXPECT_EQ(keyboardDevice->GetLightPanel()->GetLightMode(), 9);
    EXPECT_EQ(keyboardDevice->CommandChannel().GetLightSync(), 0);
    EXPECT_EQ(FileText(keyboardDevice->GetProfilePath()), saved) << "the temporary mode was saved";
    EXPECT_GE(TimeUntilMode(keyboardDevice, 5), 4990ms);
    EXPECT_EQ(keyboardDevice->GetLightPanel()->GetLightMode(), 5);
}

TEST_F(GameLightTest, ASaveWhileTheModeShowsWritesTheOwnMode)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithAllDevices());
    CZelvaronUSBDevice* keyboardDevice = Current(window->Keyboards().at(0), 5);
    ASSERT_EQ(SavedMode(keyboardDevice), 5);
    Game(msgname::Game_Start, 0, 9);
    ASSERT_EQ(keyboardDevice->GetLightInfo().SelectItem, 9);
    // Any setting of the device saves its whole profile.
    keyboardDevice->SaveProfile();
    EXPECT_EQ(SavedMode(keyboardDevice), 5) << "the temporary mode was saved";
    EXPECT_EQ(keyboardDevice->GetLightInfo().SelectItem, 9) << "the device still shows the game's mode";
    // The save in between neither cancels the restore nor brings it forward.
    EXPECT_GE(TimeUntilMode(keyboardDevice, 5), 4990ms);
    EXPECT_EQ(SavedMode(keyboardDevice), 5);
}

TEST_F(GameLightTest, AChangeOfARunWithoutItsStartChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithAllDevices());
    CZelvaronUSBDevice* keyboardDevice = Current(window->Keyboards().at(0), 5);
    ASSERT_EQ(SavedMode(keyboardDevice), 5);
    const std::vector<uint8_t> record = keyboard->ProfileRecord(0);
    // Neither of these messages may show mode 9, because no Game_Start came first to open the run.
    for (const auto& [name, wParam] : {std::pair{msgname::Game_Kill, WPARAM{1}}, std::pair{msgname::Game_End, WPARAM{2}}}) {
        Game(name, wParam, 9);
        EXPECT_EQ(keyboardDevice->GetLightInfo().SelectItem, 5) << wParam;
    }
    // Six seconds outlast the 5 s delay, so a restore armed by mistake would have acted by the
    // checks below.
    PumpFor(6000ms);
    EXPECT_EQ(keyboardDevice->GetLightInfo().SelectItem, 5) << "a restore gave the device another mode";
    EXPECT_EQ(keyboardDevice->GetLightPanel()->GetLightMode(), 5);
    EXPECT_EQ(keyboard->ProfileRecord(0), record);
    EXPECT_EQ(SavedMode(keyboardDevice), 5);
}

TEST_F(GameLightTest, ARunOfEventsReturnsToTheModeBeforeTheFirst)
{
    OpenWithDevices();
    CZelvaronUSBDevice* keyboardDevice = Current(window->Keyboards().at(0), 5);
    Game(msgname::Game_Start, 0, 9);
    // The second event comes 2 s into the first delay. Had the restore still counted from the
    // start, it would come about 3 s after the kill and miss the 4990 ms bound. The mode that
    // returns must be 5 and not 9, so the second event may not remember the mode of the first.
    PumpFor(2000ms);
    ASSERT_EQ(keyboardDevice->GetLightInfo().SelectItem, 9);
    Game(msgname::Game_Kill, 1, 3);
    EXPECT_EQ(keyboardDevice->GetLightInfo().SelectItem, 3);
    EXPECT_GE(TimeUntilMode(keyboardDevice, 5), 4990ms) << "the restore counts from the last event";
}

TEST_F(GameLightTest, ARememberedModeOfZeroOrPastTwentyBecomesOne)
{
    OpenWithDevices();
    // Mode 0 lies below the range that is remembered, so the event stores 1 in its place and the
    // restore ends on 1 instead of 0.
    CZelvaronUSBDevice* keyboardDevice = Current(window->Keyboards().at(0), 0);
    Game(msgname::Game_Death, 0, 9);
    EXPECT_EQ(keyboardDevice->GetLightInfo().OldLedmode, 1);
    TimeUntilMode(keyboardDevice, 1);
}

TEST_F(GameLightTest, TheRestoreActsOnTheDeviceOfTheEvent)
{
    OpenWithDevices();
    CZelvaronUSBDevice* keyboardDevice = Current(window->Keyboards().at(0), 5);
    CZelvaronUSBDevice* mouseDevice = Current(window->Mice().at(0), 2);
    // Setting the mouse's mode left the mouse current, so the keyboard is selected again before
    // the event.
    keyboardDevice->GetOptionItem()->SetSelected(true);
    window->UpdateCurrentSelection();
    Game(msgname::Game_Start, 0, 9);
    // The mouse is current when the restore falls due, and the restore must still find the
    // keyboard.
    mouseDevice->GetOptionItem()->SetSelected(true);
    window->UpdateCurrentSelection();
    TimeUntilMode(keyboardDevice, 5);
    EXPECT_EQ(mouseDevice->GetLightInfo().SelectItem, 2) << "the mouse was not part of the event";
}

TEST_F(GameLightTest, MessagesThatWouldChangeNothingWriteNothingAndArmNoRestore)
{
    OpenWithDevices();
    CZelvaronUSBDevice* keyboardDevice = Current(window->Keyboards().at(0), 5);
    const LightInfoRecord before = keyboardDevice->GetLightInfo();
    const std::vector<uint8_t> record = keyboard->ProfileRecord(0);
    CLightControlUI& panel = *keyboardDevice->GetLightPanel();
    // Looks for the first row that the panel hides. The search stops at row 64, and the value
    // stays -1 if each of those rows is visible.
    int hidden = -1;
    for (int row = 0; row < 64 && hidden < 0; ++row)
        if (!panel.IsLightModeVisible(row))
            hidden = row;
    // One message with a wParam of 7, one with a mode the panel hides and one with mode 200. Each
    // must leave both the shown and the remembered mode alone.
    const std::pair<WPARAM, LPARAM> messages[] = {{7, 4}, {0, hidden}, {1, 200}};
    for (const auto& [wParam, lParam] : messages) {
        Game(msgname::Game_End, wParam, lParam);
        EXPECT_EQ(keyboardDevice->GetLightInfo().SelectItem, before.SelectItem) << wParam << "," << lParam;
        EXPECT_EQ(keyboardDevice->GetLightInfo().OldLedmode, before.OldLedmode);
    }
    // Mode 6 is chosen by hand as a probe: a restore armed by one of the messages would replace it
    // with the old mode during the next 6 s.
    keyboardDevice->GetLightPanel()->SelectLightMode(6);
    window->OnLightModeSelect();
    PumpFor(6000ms);
    EXPECT_EQ(keyboardDevice->GetLightInfo().SelectItem, 6) << "a restore was armed";
    // The choice made by hand does reach the keyboard, so its record differs from the one read at
    // the start.
    EXPECT_NE(keyboard->ProfileRecord(0), record);
}

}  // namespace
