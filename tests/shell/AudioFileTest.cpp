// "AudioFile.json": the music-light styles the main window loads at start, the style window's
// save into the user's file, the reset to the default file, and what is kept when a file is bad.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the main window against a user's "AudioFile.json" and checks what is on disk and in the
// window after opening, saving and resetting. Open() is where a missing or unusable file is
// replaced by the default, so the user file and the program's folder must be in place before it.
// Raw text is compared where the file must stay untouched, parsed documents where only the content
// counts. The derived MusicSettingsTest drives the same save through the style window, whose modal
// loop holds the test's thread until the window closes.
class AudioFileTest : public shelltest::MainWindowFixture {
protected:
    fs::path UserFile() const { return fs::path(folders.DataHome()) / "KARVO Sela V2" / "AudioFile.json"; }
    void WriteUserFile(const std::string& text) const
    {
        fs::create_directories(UserFile().parent_path());
        // The temporary stream truncates an older file and closes at the end of the statement, so
        // the text is on disk before the window reads it.
        std::ofstream(UserFile()) << text;
    }
    // Gives the text exactly as stored, so a rewrite with equal content but another layout still
    // shows. A missing file reads as an empty string.
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    Json::Value UserDocument() const { return CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(UserFile().string()))); }
    static Json::Value DefaultDocument()
    {
        return CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/AudioFile.json"))));
    }
    // The program's folder as a copy of res/ without the default "AudioFile.json".
    void UseProgramWithoutDefaultAudioFile()
    {
        const fs::path program = fs::path(folders.Root()) / "program";
        // No overwrite option is given, so the copy throws if the folder already holds these
        // files: call this once per test root.
        fs::copy(testsupport::SourcePath("res"), program, fs::copy_options::recursive);
        fs::remove(program / "DefaultData" / "AudioFile.json");
        // The instance path is a static setting, so it has to be changed before Open() for the
        // window to look in this folder.
        CPaintManagerUI::SetInstancePath(win::Utf8ToWide(program.string() + "/").c_str());
    }
};

TEST_F(AudioFileTest, WithoutAUserFileTheDefaultIsCopiedAndItsStylesLoaded)
{
    Open();
    EXPECT_EQ(UserDocument(), DefaultDocument());
    const AudioLightInfo styles = window->LoadAudioLightInfo();
    EXPECT_EQ(styles.names[2], CDuiString(L"第三组"));
    EXPECT_EQ(styles.colours[1], (AudioLightInfo::Rgb{0, 9, 0}));
    // A backup is made only of a file that gets replaced, and here there was none.
    EXPECT_FALSE(fs::exists(UserFile().string() + ".bak"));
}

TEST_F(AudioFileTest, AUserFileThatDoesNotServeIsReplacedByTheDefaultAndKept)
{
    // Three ways to be unusable: JSON cut off in the middle, a valid object without "Device", and
    // an empty file.
    const char* const files[] = {"{ \"Device\": ", "{\"Other\": 1}", ""};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        WriteUserFile(text);
        // Removes the backup of the previous round, so that the one read below comes from this
        // text. Removing a missing file is no error.
        fs::remove(UserFile().string() + ".bak");
        Open();
        EXPECT_EQ(UserDocument(), DefaultDocument());
        EXPECT_EQ(Read(UserFile().string() + ".bak"), text);
        Close();
    }
}

TEST_F(AudioFileTest, AUserFileWithoutStylesKeepsItsContentAndGivesTheDefaultRecord)
{
    // "Device" is present, so the file counts as usable although it holds no styles; compare
    // {"Other": 1} above, which is replaced.
    WriteUserFile(R"({"Device": {"Volume": 3}, "Other": [1, 2]})");
    const std::string before = Read(UserFile());
    Open();
    EXPECT_EQ(Read(UserFile()), before);
    EXPECT_EQ(window->LoadAudioLightInfo(), AudioLightInfo{});
}

TEST_F(AudioFileTest, WithoutADefaultFileTheUserFileIsLeftAsItIs)
{
    // With no default to copy, there is nothing to put in place of the unreadable file, so it is
    // neither replaced nor emptied.
    UseProgramWithoutDefaultAudioFile();
    WriteUserFile("not json");
    Open();
    EXPECT_EQ(Read(UserFile()), "not json");
    EXPECT_EQ(window->LoadAudioLightInfo(), AudioLightInfo{});

    // Nor does a reset write over it.
    window->ResetAudioFile();
    EXPECT_EQ(Read(UserFile()), "not json");
}

TEST_F(AudioFileTest, SavingSetsTheDeviceMemberAndKeepsTheRestOfTheFile)
{
    WriteUserFile(R"({"Device": {"Volume": 3}, "Other": [1, 2]})");
    Open();
    AudioLightInfo styles;
    styles.style = 3;
    styles.names[0] = L"Rock";
    styles.colours[3] = {1, 2, 3};
    // The first call puts the styles into the window's audio document and the second writes that
    // document to the file, so the order matters.
    window->SaveAudioLightInfo(styles);
    window->SaveAudioFile();
    const Json::Value document = UserDocument();
    EXPECT_EQ(document["Other"], CJsonFile::ParseJson("[1, 2]"));
    EXPECT_EQ(document["Device"]["Volume"].asInt(), 3);
    // Name keys count from 1 while the array counts from 0, so names[0] is "nStyleName1". Colour
    // keys keep the array's index: colours[3] = {1, 2, 3} gives "nStyleB3" = 3.
    EXPECT_EQ(document["Device"]["AudioLightInfo"]["nStyleName1"].asString(), "Rock");
    EXPECT_EQ(document["Device"]["AudioLightInfo"]["nStyleB3"].asInt(), 3);
    EXPECT_EQ(window->LoadAudioLightInfo(), styles);

    // A file that no longer reads, or is no object, is kept and gets the audio document alone.
    for (const char* text : {"[1, 2]", "{ broken"}) {
        SCOPED_TRACE(text);
        WriteUserFile(text);
        // The window still holds the styles saved above, so this call alone can rebuild the file,
        // whatever the text on disk has become.
        window->SaveAudioFile();
        EXPECT_EQ(Read(UserFile().string() + ".bak"), text);
        EXPECT_EQ(UserDocument().getMemberNames(), std::vector<std::string>{"Device"});
        EXPECT_EQ(UserDocument()["Device"], window->GetAudioDocument());
    }
}

TEST_F(AudioFileTest, TheResetBringsTheDefaultStylesBack)
{
    Open();
    AudioLightInfo styles;
    styles.names[1] = L"Pop";
    window->SaveAudioLightInfo(styles);
    window->SaveAudioFile();
    window->ResetAudioFile();
    EXPECT_EQ(UserDocument(), DefaultDocument());
    // The reset also renews what the window holds, so the default name is back without opening
    // again.
    EXPECT_EQ(window->LoadAudioLightInfo().names[1], CDuiString(L"第二组"));
}

// The style window, opened from the lighting panel's button, edited and confirmed.
class MusicSettingsTest : public AudioFileTest {
protected:
    // Finds the paint manager that draws the given window, or null while the window has none.
    static CPaintManagerUI* ManagerOf(HWND window)
    {
        for (CPaintManagerUI* manager : CPaintManagerUI::GetPaintManagers())
            if (manager->GetPaintWindow() == window)
                return manager;
        return nullptr;
    }
    // Presses and releases at the control's centre, for example x = 30 for a control from 10 to
    // 50. The control must exist and be laid out, or the point misses it. SendMessage returns
    // after handling, so the click is done when this returns.
    static void Click(HWND window, CControlUI* control)
    {
        const RECT rc = control->GetPos();
        const LPARAM at = MAKELPARAM(static_cast<WORD>((rc.left + rc.right) / 2), static_cast<WORD>((rc.top + rc.bottom) / 2));
        ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(window, WM_LBUTTONUP, 0, at);
    }
    // Clicks "music_setting_btn"; once the style window runs its modal loop, `edit` works in it.
    void OpenStyleWindow(const std::function<void(HWND, CPaintManagerUI&)>& edit)
    {
        bool edited = false;
        // The click below does not return before the style window closes, so `edit` has to run
        // from a message dispatched inside the modal loop. `edit` must therefore close the window
        // itself, or the test hangs.
        const HWND helper = CreateMessageWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message != WM_APP)
                return 0;
            const HWND styles = window->GetMusicWindow();
            CPaintManagerUI* manager = styles != nullptr ? ManagerOf(styles) : nullptr;
            // Too early: the window, its tree or its layout is not ready. The message is posted
            // again to retry on a later turn; after `edit` has run nothing is posted, so it runs
            // once.
            if (manager == nullptr || manager->GetRoot() == nullptr || manager->IsUpdateNeeded()) {
                ::PostMessage(self, WM_APP, 0, 0);
                return 0;
            }
            edited = true;
            edit(styles, *manager);
            return 0;
        });
        ::PostMessage(helper, WM_APP, 0, 0);
        CButtonUI button;
        button.SetName(L"music_setting_btn");
        NotifyFrom(L"click", &button);
        DestroyWindow(helper);
        EXPECT_TRUE(edited);
        EXPECT_EQ(window->GetMusicWindow(), nullptr);
    }
};

// The music window shows the music light, so the sound is captured while it is open.
TEST_F(MusicSettingsTest, TheSoundIsCapturedWhileTheMusicWindowIsOpen)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    // Past the start-up step that names the window the producers' target.
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(window->IsAudioCaptureRunning());
    bool capturing = false;
    OpenStyleWindow([&](HWND styles, CPaintManagerUI& manager) {
        // Noted in a local because this state exists only inside the modal loop; it is checked
        // after the window has closed.
        capturing = window->IsAudioCaptureRunning();
        Click(styles, manager.FindControl(L"closebtn"));
    });
    EXPECT_TRUE(capturing);
    EXPECT_FALSE(window->IsAudioCaptureRunning());
}

TEST_F(MusicSettingsTest, AConfirmedStyleWindowIsSavedIntoTheUserFile)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    OpenStyleWindow([](HWND styles, CPaintManagerUI& manager) {
        Click(styles, manager.FindControl(L"audio_select_tab4"));
        // The value is set before the notification is sent by hand, so the handler finds 7 on the
        // slider.
        static_cast<CSliderUI*>(manager.FindControl(L"audio_g_slider"))->SetValue(7);
        TNotifyUI changed;
        changed.sType = L"valuechanged";
        changed.pSender = manager.FindControl(L"audio_g_slider");
        manager.SendNotify(changed);
        Click(styles, manager.FindControl(L"okbtn"));
    });
    const Json::Value saved = UserDocument()["Device"]["AudioLightInfo"];
    // Tabs count from 1 and styles from 0, so "audio_select_tab4" is style 3. Only its green was
    // edited; red and the names keep the default's values.
    EXPECT_EQ(saved["nAudioStyle"].asInt(), 3);
    EXPECT_EQ(saved["nStyleG3"].asInt(), 7);
    EXPECT_EQ(saved["nStyleR3"].asInt(), 9);
    EXPECT_EQ(saved["nStyleName1"].asString(), "第一组");
    EXPECT_EQ(window->LoadAudioLightInfo().style, 3);
}

TEST_F(MusicSettingsTest, ACancelledStyleWindowChangesNothing)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    const std::string before = Read(UserFile());
    OpenStyleWindow([](HWND styles, CPaintManagerUI& manager) {
        // Picks another style first, so that closing has a change to discard.
        Click(styles, manager.FindControl(L"audio_select_tab2"));
        Click(styles, manager.FindControl(L"closebtn"));
    });
    EXPECT_EQ(Read(UserFile()), before);
    EXPECT_EQ(window->LoadAudioLightInfo().style, 0);
}

}  // namespace
