// The secondary windows as the main window opens them over the virtual devices: settings with
// the firmware list and the language, about, and the colour picker of a DPI stage.
#include <gtest/gtest.h>

#include <fstream>
#include <json/value.h>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/UpdateInfoListItemUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/DPI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/RegisteredMessage.h"
#include "profile/JsonFile.h"
#include "shell/windows/AboutWnd.h"
#include "shell/windows/ColorSelectWnd.h"
#include "shell/windows/DataFolders.h"
#include "shell/windows/SetWnd.h"
#include "tests/shell/ModalScript.h"
#include "tests/shell/PageFixture.h"

namespace shelltest {
namespace {

// Gives null for a null handle and for a window of another class, so the scripts' conditions can
// ask again and again until the expected window is there.
template <class Window>
Window* WindowOf(HWND handle)
{
    return handle != nullptr ? dynamic_cast<Window*>(dui::WindowFromHandle(handle)) : nullptr;
}

// What one row of the firmware list shows, copied into plain values. The tests compare these after
// the settings window and its controls are gone.
struct Row {
    std::wstring name;
    std::wstring version;
    int state;
    bool checkEnabled;
    // The defaulted comparison covers the four fields, so a field added here takes part in the row
    // checks without further code.
    bool operator==(const Row&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It is found by argument-dependent
// lookup, so it has to stay in the namespace of Row.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << win::WideToUtf8(row.name) << " " << win::WideToUtf8(row.version) << " state " << row.state
               << (row.checkEnabled ? " enabled" : " disabled");
}

// The windows under test are modal: the call that opens one returns only after it has closed. Each
// test therefore prepares a script first, reads the controls inside the script's steps, and checks
// the copied values after the opening call has returned.
class SecondaryWindowsTest : public PageFixture {
protected:
    CSetWnd* Settings() const { return WindowOf<CSetWnd>(window->GetSettingsWindow()); }
    // The settings window is open and its "windowinit" has filled it.
    bool SettingsFilled() const { return Settings() != nullptr && Settings()->GetRowCount() > 0; }
    // Dereferences the settings window without a check, so it may be called only while that window
    // is open, as in a step that waited for SettingsFilled.
    CControlUI* InSettings(const wchar_t* name) const { return Settings()->GetPaintManager()->FindControl(name); }

    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        auto* list = dynamic_cast<CListUI*>(InSettings(L"device_update_list_info"));
        // A missing list ends the loop at once and gives an empty result, which then fails the
        // comparison with the expected rows.
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
            auto* row = dynamic_cast<CUpdateInfoListItemUI*>(list->GetItemAt(i));
            // The rows repeat the same control names, so the search is confined to the row; a
            // search of the whole window could not tell one row's check from another's.
            CControlUI* check = Settings()->GetPaintManager()->FindSubControlByName(row, L"check_name_select");
            CControlUI* version = Settings()->GetPaintManager()->FindSubControlByName(row, L"OldRev");
            rows.push_back({check->GetText().str(), version->GetText().str(), row->GetUpdateStatus(), check->IsEnabled()});
        }
        return rows;
    }
    // Where the State heading starts and where each row's state does.
    std::vector<std::pair<LONG, LONG>> StateColumn() const
    {
        CPaintManagerUI* pm = Settings()->GetPaintManager();
        // Positions are read just below, so the layout is brought up to date first; otherwise they
        // could be those from before the rows were added.
        pm->UpdateLayout();
        // The heading is looked up by its text id through a predicate, not by control name. If it
        // is not found, the column stays empty and the caller's size check fails.
        CControlUI* heading = pm->GetRoot()->FindControl(
            [](CControlUI* c) { return c->GetTextId() == L"setwnd_col_state_text" ? c : nullptr; }, UIFIND_ALL);
        std::vector<std::pair<LONG, LONG>> column;
        auto* list = dynamic_cast<CListUI*>(InSettings(L"device_update_list_info"));
        for (int i = 0; heading != nullptr && list != nullptr && i < list->GetCount(); ++i)
            column.emplace_back(heading->GetPos().left,
                                pm->FindSubControlByName(list->GetItemAt(i), L"update_status_text")->GetPos().left);
        return column;
    }
    // Takes a function instead of a handle, because the modal window does not exist yet when the
    // script is made. The function is asked while the script runs.
    ModalScript Script(std::function<HWND()> modal) { return ModalScript(window->GetHWND(), std::move(modal)); }
    ModalScript SettingsScript()
    {
        return Script([this] { return window->GetSettingsWindow(); });
    }
    static std::string UserFile(const wchar_t* name) { return win::WideToUtf8((GetUserDataFolder() + name).str()); }
};

TEST_F(SecondaryWindowsTest, SettingsListTheConnectedDevicesAndTheProgramWithTheirVersions)
{
    OpenWithDevices();
    std::vector<Row> rows;
    std::vector<std::pair<LONG, LONG>> states;
    {
        // The script has to exist before OpenSettings is called below, since that call does not
        // come back until a step has closed the window.
        ModalScript script = SettingsScript();
        script.Then([&] { return SettingsFilled(); }, [&] {
            rows = Rows();
            states = StateColumn();
            // A second request while it is open does nothing.
            HWND open = window->GetSettingsWindow();
            // Opening again from inside the step is a nested call. It must return at once and
            // leave the same handle in place, or a second modal loop would hold up the step.
            window->OpenSettings(true);
            EXPECT_EQ(window->GetSettingsWindow(), open);
            ::PostMessage(open, WM_CLOSE, 0, 0);
        });
        window->OpenSettings(true);
    }
    // The headset has a page but no model row: it is listed nowhere and leaves the program's row alone.
    // Each row shows its model's name in the window's language.
    const std::vector<Row> expected = {{L"Mouse", L"V0102", 7, false},
                                       {L"Keyboard", L"V0100", 7, false},
                                       {L"Mouse pad", L"V0100", 7, false},
                                       {L"KARVO Sela V2", L"V0100", 7, false}};
    EXPECT_EQ(rows, expected);
    // A fatal check, because an empty column would let the loop below pass without having compared
    // a single position.
    ASSERT_EQ(states.size(), expected.size());
    for (const auto& [header, state] : states)
        EXPECT_EQ(state, header) << "each row's state under the State heading";
    EXPECT_EQ(window->GetSettingsWindow(), nullptr);
    // The program is the last entry of the firmware list, just as its row is the last one shown.
    const DeviceModelInfo& program = window->GetFirmwareList().back();
    // The number 100 stored here is what the row shows as V0100: a V and four digits, padded with
    // zeros.
    EXPECT_EQ(program.Version, GetInstalledVersion());
    EXPECT_EQ(program.LinkState, 1);
    // The entry's DisplayName is not the text in the row's name column, so the two are checked
    // separately.
    EXPECT_EQ(program.DisplayName, L"AP");
}

TEST_F(SecondaryWindowsTest, WithoutDevicesOnlyTheProgramIsListedAndTheWindowOpensAgain)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    // Two rounds show that closing leaves the window ready to be opened again, with the list
    // holding one row and not the rows of both openings.
    for (int opening = 0; opening < 2; ++opening) {
        std::vector<Row> rows;
        {
            // The request below is sent, not posted, so it returns only after the script has
            // closed the window. By then the step has filled the rows.
            ModalScript script = SettingsScript();
            script.Then([&] { return SettingsFilled(); }, [&] {
                rows = Rows();
                ::PostMessage(window->GetSettingsWindow(), WM_CLOSE, 0, 0);
            });
            ::SendMessage(window->GetHWND(), WM_OPEN_SETTINGS, 0, 0);
        }
        EXPECT_EQ(rows, (std::vector<Row>{{L"KARVO Sela V2", L"V0100", 7, false}})) << "opening " << opening;
    }
}

TEST_F(SecondaryWindowsTest, UpdateTimeIsWrittenOnceWithTodaysDateAndKeptAfterwards)
{
    Open();
    clocks.clock.SetLocal(win::LocalTime{2024, 3, 7, 10, 0, 0, 0});
    clocks.clock.SetAutoAdvance(true);
    // Each call is one complete opening. Waiting for the filled list before closing makes sure
    // that the window's start-up work has been done.
    auto openAndClose = [&] {
        ModalScript script = SettingsScript();
        script.Then([&] { return SettingsFilled(); },
                    [&] { ::PostMessage(window->GetSettingsWindow(), WM_CLOSE, 0, 0); });
        window->OpenSettings(true);
    };
    openAndClose();
    const CDuiString path = GetUserDataFolder() + L"updatetime.config";
    // Month and day are written without leading zeros: 2024, 3, 7 becomes 2024-3-7.
    EXPECT_EQ(CJsonFile::ReadJson(path)["updatelasttime"]["value"].asString(), "2024-3-7");
    // The clock moves to another day, so a date rewritten by the second opening would show up in
    // the file.
    clocks.clock.SetLocal(win::LocalTime{2025, 12, 31, 10, 0, 0, 0});
    openAndClose();
    EXPECT_EQ(CJsonFile::ReadJson(path)["updatelasttime"]["value"].asString(), "2024-3-7");
    // A file without the date is replaced by one that has today's.
    std::ofstream(UserFile(L"updatetime.config")) << "{\"other\": 1";
    // The text just written lacks its closing brace, so it is not valid JSON, and it holds no date
    // either.
    openAndClose();
    const Json::Value fresh = CJsonFile::ReadJson(path);
    EXPECT_EQ(fresh["updatelasttime"]["value"].asString(), "2025-12-31");
    // Only the date is left: the member named other is not carried over from the replaced file.
    EXPECT_EQ(fresh.getMemberNames().size(), 1u);
}

TEST_F(SecondaryWindowsTest, ChoosingALanguageAppliesAndKeepsItAndReopeningShowsIt)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    // The test chooses entry 1, so it has to start from 0 for the choice to be a change.
    ASSERT_EQ(window->GetLanguageIndex(), 0);
    std::wstring title;
    {
        ModalScript script = SettingsScript();
        script.Then([&] { return SettingsFilled(); }, [&] {
                  auto* combo = dynamic_cast<CComboUI*>(InSettings(L"Language_combox_info"));
                  ASSERT_NE(combo, nullptr);
                  EXPECT_EQ(combo->GetCount(), 2);
                  EXPECT_EQ(combo->GetCurSel(), 0);
                  // Selecting the entry is the whole user action. The next step waits until the
                  // main window reports index 1, which shows that the choice has travelled from
                  // the combo to its owner.
                  combo->SelectItem(1);
              })
            .Then([&] { return window->GetLanguageIndex() == 1; }, [&] {
                // The language is in force for the open window too.
                title = CResourceManager::GetInstance()->GetText(L"setwnd_title_text").str();
                EXPECT_EQ(Settings()->GetLanguageIndex(), 1);
                ::PostMessage(window->GetSettingsWindow(), WM_CLOSE, 0, 0);
            });
        window->OpenSettings(false);
    }
    EXPECT_EQ(title, L"设置");
    // This asks for the stored choice, whereas GetLanguageIndex gives the one in force.
    EXPECT_EQ(window->ReadLanguageIndex(), 1) << "the choice is kept for the next start";
    // Starts at -1, which is neither entry, so a step that did not run cannot pass for a
    // selection.
    int selected = -1;
    {
        ModalScript script = SettingsScript();
        script.Then([&] { return SettingsFilled(); }, [&] {
            selected = dynamic_cast<CComboUI*>(InSettings(L"Language_combox_info"))->GetCurSel();
            ::PostMessage(window->GetSettingsWindow(), WM_CLOSE, 0, 0);
        });
        window->OpenSettings(true);
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(window->GetLanguageIndex(), 1);
}

TEST_F(SecondaryWindowsTest, AnUpdateProgressClosesTheSettingsUnlessARowIsBusy)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    // The number of a registered message is handed out by Windows at run time for its name. Asking
    // with the same name gives the number the main window listens for.
    const UINT progress = RegisterWindowMessage(msgname::WM_UPDATE_PROGRESS_MSG);
    // Starts as false, so the test also fails if the window closes too early and the second step
    // is not reached.
    bool stayedOpen = false;
    {
        ModalScript script = SettingsScript();
        script.Then([&] { return SettingsFilled(); }, [&] {
                  auto* list = dynamic_cast<CListUI*>(InSettings(L"device_update_list_info"));
                  // Status 5 makes the row busy. It is set before the two messages are posted, so
                  // both are handled with the busy row in place.
                  dynamic_cast<CUpdateInfoListItemUI*>(list->GetItemAt(0))->SetUpdateStatus(5);
                  ::PostMessage(window->GetHWND(), progress, 1, 0);
                  ::PostMessage(window->GetSettingsWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
              })
            .Then([&] {
                // Both the forwarded progress and Alt+F4 are refused while the row is busy.
                stayedOpen = window->GetSettingsWindow() != nullptr;
                auto* list = dynamic_cast<CListUI*>(InSettings(L"device_update_list_info"));
                // With status 8 the row no longer holds the window open, and the same progress
                // message that was refused before now closes it.
                dynamic_cast<CUpdateInfoListItemUI*>(list->GetItemAt(0))->SetUpdateStatus(8);
                ::PostMessage(window->GetHWND(), progress, 1, 0);
            });
        window->OpenSettings(true);
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(window->GetSettingsWindow(), nullptr);
    // The progress message goes to the main window, which passes it on; only the settings close,
    // and the main window stays.
    EXPECT_TRUE(::IsWindow(window->GetHWND()));
}

TEST_F(SecondaryWindowsTest, TheCaptionButtonOpensTheSettingsBesideTheWindowAndAltF4ClosesOnlyThem)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    RECT main{};
    RECT settings{};
    ASSERT_TRUE(PumpUntil([&] { return Visible(); }));
    {
        ModalScript script = SettingsScript();
        script.Then([&] { return SettingsFilled(); }, [&] {
            // Read together: the display policy may still scale the main window as it shows.
            ::GetWindowRect(window->GetHWND(), &main);
            ::GetWindowRect(window->GetSettingsWindow(), &settings);
            ::PostMessage(window->GetSettingsWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        // The notification is built by hand around the window's own settings button, because the
        // caption buttons answer to the control itself. Notify returns only when the script has
        // closed the settings.
        TNotifyUI click;
        click.sType = DUI_MSGTYPE_CLICK;
        click.pSender = window->CaptionControl(CMainWnd::Caption::Set);
        ASSERT_NE(click.pSender, nullptr);
        window->Notify(click);
    }
    // At the main window's scale, which the display policy has set by now.
    const CDPI& dpi = *window->GetPaintManager()->GetDPIObj();
    const int width = settings.right - settings.left;
    // The rectangles are in screen pixels and the window's constants in unscaled units, so each
    // constant passes through Scale before the comparison.
    EXPECT_EQ(width, dpi.Scale(CSetWnd::kWidth));
    // The right edge lies 30 units inside the main window's. At a scale of 1, with the main window
    // ending at 1500, the settings end at 1470 and start one width to the left of that.
    EXPECT_EQ(settings.left, main.right - width - dpi.Scale(30));
    EXPECT_EQ(settings.top, main.top + dpi.Scale(60));
    EXPECT_EQ(window->GetSettingsWindow(), nullptr);
    EXPECT_TRUE(::IsWindow(window->GetHWND()));
    EXPECT_TRUE(Visible());
}

TEST_F(SecondaryWindowsTest, TheMenusOpenTheAboutWindowWithTheVersionLineAndTheSettings)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    std::wstring line;
    std::wstring after;
    std::wstring readable;
    std::wstring readableAfter;
    {
        // The script watches the about window here, so its steps run against that window and not
        // the settings.
        ModalScript script = Script([this] { return window->GetAboutWindow(); });
        script.Then([&] {
                  CAboutWnd* about = WindowOf<CAboutWnd>(window->GetAboutWindow());
                  line = about->GetPaintManager()->FindControl(L"software_ver_label")->GetText().str();
                  readable = about->GetPaintManager()->FindControl(L"software_ver_readable")->GetText().str();
                  ::SendMessage(window->GetHWND(), WM_LANGUAGE_CHANGED, 1, 0);
              })
            .Then([&] {
                // The window is looked up again by its handle in this step; no pointer is carried
                // over from the first one.
                CAboutWnd* about = WindowOf<CAboutWnd>(window->GetAboutWindow());
                after = about->GetPaintManager()->FindControl(L"software_ver_label")->GetText().str();
                readableAfter = about->GetPaintManager()->FindControl(L"software_ver_readable")->GetText().str();
                ::PostMessage(window->GetAboutWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
            });
        window->OnMenuCommand(L"ABOUT_menu");
    }
    EXPECT_EQ(line, L"V0100");
    EXPECT_EQ(after, line) << "the line keeps the text it was given";
    // Both texts come from the number 100: the label shows it as V0100, the readable line as 1.00
    // behind a translated word.
    EXPECT_EQ(readable, L"Version 1.00");
    EXPECT_EQ(readableAfter, L"\u7248\u672C 1.00") << "the version a user reads follows the language";
    EXPECT_EQ(window->GetAboutWindow(), nullptr);
    bool opened = false;
    {
        ModalScript script = SettingsScript();
        // No wait for the list is needed, as this step only notes that the menu entry opened the
        // window and then closes it.
        script.Then([&] {
            opened = true;
            ::PostMessage(window->GetSettingsWindow(), WM_CLOSE, 0, 0);
        });
        window->OnMenuCommand(L"setwnd_menu");
    }
    EXPECT_TRUE(opened);
}

TEST_F(SecondaryWindowsTest, ExitClosesAnOpenAboutWindow)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    // Kept because the main window is expected to be destroyed, after which its handle can still
    // be passed to IsWindow.
    const HWND main = window->GetHWND();
    {
        ModalScript script = Script([this] { return window->GetAboutWindow(); });
        // The step posts only the program's exit command and no close for the about window. That
        // OpenAbout returns at all shows the exit has ended the modal window first.
        script.Then([&] { ASSERT_TRUE(PostExitCommand(main)); });
        window->OpenAbout();
    }
    EXPECT_EQ(window->GetAboutWindow(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(main); }));
}

TEST_F(SecondaryWindowsTest, TheAboutWindowClosesFromItsCaptionAsFromItsCloseButton)
{
    Open();
    clocks.clock.SetAutoAdvance(true);
    // The same round is run for both buttons, each with a newly opened window.
    for (const wchar_t* name : {L"captionclosebtn", L"closebtn"}) {
        bool closing = false;
        {
            ModalScript script = Script([this] { return window->GetAboutWindow(); });
            script.Then([&] {
                const HWND about = window->GetAboutWindow();
                TNotifyUI click;
                click.sType = DUI_MSGTYPE_CLICK;
                click.pSender = WindowOf<CAboutWnd>(about)->GetPaintManager()->FindControl(name);
                // If the skin has no control of that name, no click is sent, closing stays false,
                // and the check after the script reports the name.
                if (click.pSender != nullptr)
                    WindowOf<CAboutWnd>(about)->Notify(click);
                MSG pending{};
                // A working button posts WM_CLOSE, which is then waiting in the queue. PM_NOREMOVE
                // leaves it there, so the window still closes by the button's own message.
                closing = ::PeekMessage(&pending, about, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != 0;
                // Closed here all the same, so a button that does nothing fails instead of hanging.
                if (!closing)
                    ::PostMessage(about, WM_CLOSE, 0, 0);
            });
            window->OpenAbout();
        }
        EXPECT_TRUE(closing) << win::WideToUtf8(name);
        EXPECT_EQ(window->GetAboutWindow(), nullptr);
        EXPECT_TRUE(::IsWindow(window->GetHWND()));
    }
}

// Looks for three neighbouring bytes at any offset, so the tests need not know where the record
// keeps a stage's colour.
bool HasTriple(const std::vector<uint8_t>& bytes, uint8_t red, uint8_t green, uint8_t blue)
{
    // Written as i + 2 < size because size() - 2 would wrap around for fewer than two bytes. For
    // four bytes i takes 0 and 1, the two places where a triple fits.
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == red && bytes[i + 1] == green && bytes[i + 2] == blue)
            return true;
    return false;
}

// Starts each test with the mouse's page as the current one, so that a click on a stage's colour
// button opens the picker for that mouse.
class DpiColorTest : public SecondaryWindowsTest {
protected:
    void SetUp() override
    {
        SecondaryWindowsTest::SetUp();
        OpenWithDevices();
        page = ShownDevice(window->Mice());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // page without checking it again.
        ASSERT_NE(page, nullptr);
        MakeCurrent(page);
    }
    CZelvaronMouseDevice* Mouse() const { return dynamic_cast<CZelvaronMouseDevice*>(page); }
    CColorSelectWnd* Picker() const { return WindowOf<CColorSelectWnd>(window->GetColorWindow()); }
    CControlUI* InPicker(const wchar_t* name) const { return Picker()->GetPaintManager()->FindControl(name); }
    // Hands the picker a notification as if one of its own controls had raised it. The picker must
    // be open, and an unknown name fails here before anything is sent.
    void PickerNotify(const wchar_t* type, const wchar_t* name)
    {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = InPicker(name);
        ASSERT_NE(msg.pSender, nullptr) << win::WideToUtf8(name);
        Picker()->Notify(msg);
    }
    // The picker is open and its "windowinit" has shown the colour it was given.
    bool PickerShowsColour() const { return Picker() != nullptr && !InPicker(L"color_edit_r")->GetText().IsEmpty(); }
};

TEST_F(DpiColorTest, ThePickedColourGoesToTheStageItsButtonTheProfileAndTheDevice)
{
    // Read before the picker opens, as the colour it starts with is compared with this value
    // later.
    const DWORD before = Mouse()->GetDpiColor(1);
    std::wstring shownRed;
    {
        ModalScript script = Script([this] { return window->GetColorWindow(); });
        script.Then([&] { return PickerShowsColour(); }, [&] {
            shownRed = InPicker(L"color_edit_r")->GetText().str();
            InPicker(L"color_edit_r")->SetText(L"18");
            InPicker(L"color_edit_g")->SetText(L"52");
            InPicker(L"color_edit_b")->SetText(L"86");
            // The edits were filled by code, so leaving the last field is imitated to make the
            // picker take over the three numbers before OK is clicked.
            PickerNotify(DUI_MSGTYPE_KILLFOCUS, L"color_edit_b");
            PickerNotify(DUI_MSGTYPE_CLICK, L"okbtn");
        });
        Click(L"DPI_color_option_1");
    }
    // Red sits in bits 16 to 23 of the colour, so it is shifted down and masked before being
    // compared with the decimal text.
    EXPECT_EQ(shownRed, std::to_wstring((before >> 16) & 0xFF));
    EXPECT_EQ(window->GetColorWindow(), nullptr);
    // The edits take decimal numbers: 18, 52 and 86 are 0x12, 0x34 and 0x56, and the top byte is
    // 0xFF.
    EXPECT_EQ(Mouse()->GetDpiColor(1), 0xFF123456u);
    const std::vector<DpiStageRecord> stages = Mouse()->GetDpiStages();
    ASSERT_GT(stages.size(), 1u);
    EXPECT_EQ(stages[1].StageColorR, 0x12);
    EXPECT_EQ(stages[1].StageColorG, 0x34);
    EXPECT_EQ(stages[1].StageColorB, 0x56);
    // The record arrives at the virtual mouse some time after the picker has closed, so messages
    // are pumped until it is there.
    EXPECT_TRUE(PumpUntil([&] { return HasTriple(mouse->ProfileRecord(0), 0x12, 0x34, 0x56); }))
        << "the record with the new colour reaches the mouse";
    // Loading the profile again replaces what is in memory, so the check below sees what was
    // stored.
    Mouse()->ReloadProfile();
    EXPECT_EQ(Mouse()->GetDpiStages()[1].StageColorG, 0x34) << "the profile keeps it";
}

TEST_F(DpiColorTest, ACancelledPickerChangesNothing)
{
    const DWORD before = Mouse()->GetDpiColor(2);
    const std::vector<uint8_t> record = mouse->ProfileRecord(0);
    {
        ModalScript script = Script([this] { return window->GetColorWindow(); });
        script.Then([&] { return PickerShowsColour(); }, [&] {
            InPicker(L"color_edit_r")->SetText(L"1");
            // The changed red is committed first, so the cancel has a real change to discard.
            PickerNotify(DUI_MSGTYPE_KILLFOCUS, L"color_edit_r");
            PickerNotify(DUI_MSGTYPE_CLICK, L"closebtn");
        });
        Click(L"DPI_color_option_2");
    }
    EXPECT_EQ(Mouse()->GetDpiColor(2), before);
    // Gives a wrongly sent record time to arrive. Compared at once, the old record could match
    // merely because nothing had been delivered yet.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(mouse->ProfileRecord(0), record);
}

TEST(InstalledVersionTest, TheVersionsDotsAreRemovedAndTheRestReadAsANumber)
{
    // 2.1.10 loses its dots and is read as 2110. 1.0-beta becomes 10-beta and gives 0, not 10, as
    // the whole rest has to be a number. Eleven nines do not fit an int and give 0 too.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"2.1.10", 2110}, {L"1.0.5", 105}, {L"7", 7}, {L"", 0}, {L"1.0-beta", 0}, {L"99999999999", 0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ParseInstalledVersion(text), number) << win::WideToUtf8(text);
    EXPECT_EQ(GetInstalledVersion(), 100) << "the build's own version, 1.0.0";
}

}  // namespace
}  // namespace shelltest
