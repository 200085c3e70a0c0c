// The macro editor from the window on the virtual keyboard and mouse: its buttons and menu
// through the routing, recordings from injected key and mouse events, the key lists of every
// profile after a deletion, and the macro image the devices get once a key plays a macro.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <filesystem>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/KeySetControlUI.h"
#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ListTextElementUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/input/Input.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/platform/win/ScopedVariable.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

// Drives the macro editor by sending control notifications and menu messages to an open main
// window, then checks the outcome in the lists, in the .mac and profile files, and in the memory
// of the simulated devices. Each test first calls Keyboard() or Mouse(), because the control
// lookups search inside the device currently shown. Answers for message boxes and paths for file
// dialogs are queued before the click that asks for them. Input for recordings comes from the
// injector, and pending messages are pumped before the recorded rows are counted.
class MacroForwardersTest : public shelltest::MainWindowFixture {
protected:
    // The injector becomes the input backend before the base fixture is set up, so it is already
    // in place when the window opens.
    void SetUp() override
    {
        input::InstallBackend(&injector);
        MainWindowFixture::SetUp();
        clocks.clock.SetAutoAdvance(true);
        PlugAll();
        Open();
        // Plugged devices fill in asynchronously, so the messages are pumped until both have a key
        // list and a profile file that reads as JSON. Tests index straight into the key list and
        // copy the profile file, and would fail on a device that is only half loaded.
        ASSERT_TRUE(PumpUntil([&] {
            auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
            auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().front());
            return !keyboard->GetKeyList().empty() && !mouse->GetKeyList().empty() &&
                   !CJsonFile::ReadJson(keyboard->GetProfilePath()).isNull() &&
                   !CJsonFile::ReadJson(mouse->GetProfilePath()).isNull();
        }));
    }
    // Runs in the reverse order of SetUp. The injector is a member of the fixture, so the backend
    // pointer has to be cleared before the fixture is destroyed, yet only after the base teardown
    // has finished with it.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        input::InstallBackend(nullptr);
    }

    // Makes the first device of the list current and returns it as its concrete type. The check is
    // an EXPECT because gtest's fatal assertions need a function returning void; a mismatch is
    // reported but the test goes on.
    template <typename Device>
    Device& Show(const std::vector<CZelvaronUSBDevice*>& list)
    {
        CZelvaronUSBDevice* device = list.front();
        window->ShowDeviceOption(device->GetModelIndex(), true, true);
        window->UpdateCurrentSelection();
        EXPECT_EQ(window->GetCurrentDevice(), device);
        return *dynamic_cast<Device*>(device);
    }
    CZelvaronKeyboardDevice& Keyboard() { return Show<CZelvaronKeyboardDevice>(window->Keyboards()); }
    CZelvaronMouseDevice& Mouse() { return Show<CZelvaronMouseDevice>(window->Mice()); }
    CMacroControlUI& Editor() { return *window->GetCurrentDevice()->GetMacroPanel(); }
    // The search starts at the current device, so the same name finds the keyboard's control or
    // the mouse's, depending on which was shown last. For that reason the list accessors below
    // look their control up again on every call instead of keeping a pointer.
    CControlUI* Control(const wchar_t* name)
    {
        return window->GetPaintManager()->FindSubControlByName(window->GetCurrentDevice(), name);
    }
    CListUI& Names() { return *static_cast<CListUI*>(Control(L"macro_name_list")); }
    CListUI& Actions() { return *static_cast<CListUI*>(Control(L"macro_action_list")); }
    CComboUI& MacroCombo() { return *static_cast<CComboUI*>(Control(L"keyset_macro_combo")); }

    void Click(const wchar_t* name) { NotifyAndHandle(L"click", Control(name)); }
    // Sends the click from a temporary button that has nothing but the name of the key, such as
    // key_10 for index 10. The button is gone when this returns, so the notification must be
    // handled within the call.
    void ClickKey(int index)
    {
        CButtonUI button;
        CDuiString name;
        name.Format(L"key_%d", index);
        button.SetName(name);
        NotifyAndHandle(L"click", &button);
    }
    void Menu(const wchar_t* item)
    {
        // The command travels as a pointer in WPARAM and is not deleted here, so it outlives this
        // call. The copy below takes at most 255 characters and pads shorter names with zeros.
        auto* command = new MenuCmd();
        std::wcsncpy(command->szName, item, 255);
        Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(command));
    }
    // Takes evdev codes and adds 8 to get X11 keycodes, so KEY_A, 30, is injected as 38. One tap
    // yields two events, press and release, and the pump delivers them before the caller looks at
    // the list.
    void Tap(unsigned evdev)
    {
        injector.Key(evdev + 8, true);
        injector.Key(evdev + 8, false);
        win::PumpPendingMessages();
    }
    // Adds a macro with the user's confirmation and gives it the events, saved.
    void AddMacroWith(const std::vector<Json::Value>& events)
    {
        // The click asks its question at once, so the answer has to be waiting. 1 accepts and 0
        // declines.
        box.QueueAnswer(1);
        Click(L"macro_btn_name_add");
        // A new macro is appended, so the last row is the one just added. Its user data is the
        // base name of its .mac file.
        const CDuiString guid = Names().GetItemAt(Names().GetCount() - 1)->GetUserData();
        Json::Value file;
        for (const Json::Value& event : events)
            file["Events"].append(event);
        // The steps go directly to disk, not through the editor, so tests that need them loaded
        // send an itemselect for the name list afterwards. With no events the file has no "Events"
        // member at all. A failed assertion here leaves only this helper, not the calling test.
        ASSERT_EQ(CJsonFile::WriteJson(Editor().GetMacroFolder() + guid + L".mac", file), 0);
    }
    // Delay is a string of digits while Button and Type are numbers, and the comparisons in the
    // tests depend on that difference.
    static Json::Value Event(const char* action, int button, int type, const char* delay)
    {
        Json::Value event;
        event["Action"] = action;
        event["Button"] = button;
        event["Type"] = type;
        event["Delay"] = delay;
        return event;
    }
    // Reads from disk rather than from the action list, so a match proves that the step was saved
    // and not merely displayed. A row must be selected in the name list.
    Json::Value SelectedFile()
    {
        return CJsonFile::ReadJson(Editor().GetMacroFolder() + Names().GetItemAt(Names().GetCurSel())->GetUserData() +
                                   L".mac");
    }
    // Binds key index to macro row.
    void AssignMacro(int key, int row)
    {
        ClickKey(key);
        CKeySetControlUI& panel = *window->GetCurrentDevice()->GetKeySetPanel();
        auto* functions = static_cast<CComboUI*>(Control(L"keyset_function_combo"));
        // The row is looked up by function id, so the helper does not depend on the order of the
        // combo. Selecting a row is followed by an explicit itemselect, here and for the macro, so
        // that the routing sees the choice. The function is chosen before the macro it takes as
        // its parameter.
        functions->SelectItem(panel.FindFunctionRow(CKeySetControlUI::kFunctionMacro), false, false);
        NotifyAndHandle(L"itemselect", functions);
        MacroCombo().SelectItem(row, false, false);
        NotifyAndHandle(L"itemselect", &MacroCombo());
    }

    input::Injector injector;
    testsupport::ScriptedMsgBox box;
    testsupport::ScriptedFileDialog dialogs;
};

TEST_F(MacroForwardersTest, AddingAsksFirstAndKeepsTheKeyPanelsMacroListInStep)
{
    Keyboard();
    // The combo may already have rows, so its count is noted first. The same number later serves
    // as the index of the row the new macro receives.
    const int before = MacroCombo().GetCount();
    box.QueueAnswer(0);
    Click(L"macro_btn_name_add");
    EXPECT_EQ(Names().GetCount(), 0);
    box.QueueAnswer(1);
    Click(L"macro_btn_name_add");
    ASSERT_EQ(Names().GetCount(), 1);
    EXPECT_EQ(box.Texts(), (std::vector<std::wstring>{L"message_text_28", L"message_text_28"}));
    EXPECT_EQ(MacroCombo().GetCount(), before + 1);
    // The list's own selection showed the new macro.
    EXPECT_EQ(Names().GetCurSel(), 0);
    EXPECT_TRUE(Control(L"macro_action_layout")->IsEnabled());

    // A name with a space is refused and the edit field returns to the stored name, macro_1. The
    // accepted rename below must also show up in the combo row that already exists.
    Control(L"macro_edit_macroname")->SetText(L"a b");
    Click(L"macro_btn_name_edit");
    EXPECT_EQ(box.Texts().back(), L"message_text_34");
    EXPECT_EQ(Control(L"macro_edit_macroname")->GetText(), L"macro_1");
    Control(L"macro_edit_macroname")->SetText(L"jump");
    Click(L"macro_btn_name_edit");
    EXPECT_EQ(MacroCombo().GetItemAt(before)->GetText(), L"jump");
}

TEST_F(MacroForwardersTest, DeletingAMacroRenumbersTheKeysOfEveryProfile)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    // Rows 0 to 4 get key usages 4 to 8, so each macro can be recognised by its usage in the
    // device image.
    for (int i = 0; i < 5; ++i)
        AddMacroWith({Event("down", 4 + i, 10, "20"), Event("up", 4 + i, 10, "20")});
    // Keys 10, 11 and 12 play macros 1, 2 and 4, in this profile and in a second one.
    std::vector<KeyAssignRecord> keys = keyboard.GetKeyList();
    // 0x70 is the macro function and the parameter after it is the macro's zero-based row. The
    // key's own id is carried over unchanged.
    for (auto [key, macro] : {std::pair{10, 1}, std::pair{11, 2}, std::pair{12, 4}})
        keys[key].Current = KeyAssignCode{keys[key].Current.KeyId, 0x70, static_cast<uint8_t>(macro), 0, 0};
    keyboard.SetKeyList(keys);
    // The second profile is made by copying this profile's file, so the bindings must be on disk
    // before the copy is taken.
    keyboard.SaveProfile();
    const CDuiString folder = keyboard.GetUserDataDir();
    const CDuiString other = folder + L"2026_01_01_00_00_00_001.Json";
    Json::Value list = CJsonFile::ReadJson(folder + L"ProfileList.ini");
    list["profilelist"][1]["profileName"] = "second";
    list["profilelist"][1]["profileUUID"] = "2026_01_01_00_00_00_001";
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"ProfileList.ini", list), 0);
    ASSERT_EQ(CJsonFile::WriteJson(other, CJsonFile::ReadJson(keyboard.GetProfilePath())), 0);

    Names().SelectItem(2, false, false);
    // Two answers are needed because key 11 plays the macro being deleted: the first is for the
    // deletion itself, the second for the keys that use it.
    box.QueueAnswer(1);
    box.QueueAnswer(1);
    Click(L"macro_btn_name_sub");
    const std::vector<std::wstring> texts = box.Texts();
    // The five additions have already recorded their own questions, so only the last two texts
    // belong to the deletion.
    const std::vector<std::wstring> asked(texts.end() - 2, texts.end());
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"message_text_4", L"message_text_2"}));
    EXPECT_EQ(Names().GetCount(), 4);

    // With row 2 gone, key 10 keeps macro 1 because it lies before the gap, key 11 loses its macro
    // and returns to its default, and key 12 moves from 4 to 3 because its macro slid up one row.
    const auto check = [&](const std::vector<KeyAssignRecord>& after, const char* where) {
        EXPECT_EQ(after[10].Current.Param1, 1) << where;
        EXPECT_TRUE(KeyAssignCode::IsSameAssignment(after[11].Current, after[11].Default)) << where;
        EXPECT_EQ(after[12].Current.FunctionType, 0x70) << where;
        EXPECT_EQ(after[12].Current.Param1, 3) << where;
    };
    check(keyboard.GetKeyList(), "current profile");
    keyboard.Profile().LoadOtherProfile(other);
    check(keyboard.Profile().GetOtherKeyList(), "other profile");
    // The device got the macros the keys now name: the old macro 4 (usage 8), not the deleted 2.
    const std::vector<uint8_t> image = this->keyboard->Memory(sim::Region::MacroImage, 0, 256);
    // Delay 20 is 0x14 0x00 in little-endian order, 0x8A is key type 10 with the 0x80 bit set for
    // "down", and the last byte is the usage: 4 + 4 = 8 for row 4, and 4 + 2 = 6 for the deleted
    // row 2.
    const std::vector<uint8_t> kept = {0x14, 0x00, 0x8A, 0x08};
    const std::vector<uint8_t> deleted = {0x14, 0x00, 0x8A, 0x06};
    EXPECT_NE(std::search(image.begin(), image.end(), kept.begin(), kept.end()), image.end());
    EXPECT_EQ(std::search(image.begin(), image.end(), deleted.begin(), deleted.end()), image.end());
}

TEST_F(MacroForwardersTest, ACancelledSecondQuestionChangesNothing)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    AddMacroWith({Event("down", 4, 10, "20")});
    std::vector<KeyAssignRecord> keys = keyboard.GetKeyList();
    keys[10].Current = KeyAssignCode{keys[10].Current.KeyId, 0x70, 0, 0, 0};
    // The binding is set in memory without saving the profile, and that is enough for the second
    // question to appear.
    keyboard.SetKeyList(keys);
    // The configuration is kept as raw text, so that even a rewrite with different formatting
    // would show up as a change.
    const std::string config = CJsonFile::readjsonFile(Editor().GetMacroFolder() + L"macro.config");
    box.QueueAnswer(1);
    box.QueueAnswer(0);
    Click(L"macro_btn_name_sub");
    EXPECT_EQ(Names().GetCount(), 1);
    EXPECT_EQ(keyboard.GetKeyList()[10].Current.FunctionType, 0x70);
    EXPECT_EQ(CJsonFile::readjsonFile(Editor().GetMacroFolder() + L"macro.config"), config);
}

TEST_F(MacroForwardersTest, DeletingAMacroNoKeyUsesAsksOnceAndWritesNothingToTheDevice)
{
    Keyboard();
    AddMacroWith({Event("down", 4, 10, "20")});
    // Key tables (0x09) and macro images (0x15) written to the keyboard.
    const auto writes = [&] {
        const auto packets = keyboard->ReceivedPackets();
        return std::count_if(packets.begin(), packets.end(),
                             [](const auto& received) { return received.packet.Command() == 0x09 || received.packet.Command() == 0x15; });
    };
    const auto before = writes();
    // The addition has already asked once, so the number of calls is compared with this starting
    // point.
    const std::size_t asked = box.Calls().size();
    box.QueueAnswer(1);
    Click(L"macro_btn_name_sub");
    EXPECT_EQ(Names().GetCount(), 0);
    ASSERT_EQ(box.Calls().size(), asked + 1);
    EXPECT_EQ(box.Texts().back(), L"message_text_4");
    EXPECT_EQ(writes(), before);
}

TEST_F(MacroForwardersTest, AnImportedFileNameMayHaveTenCharactersBeforeItsExtension)
{
    Mouse();
    const std::string root = folders.Root() + "/";
    // The two names are ten and eleven letters long, one on each side of the limit. Both files
    // exist and hold an empty JSON object, so the length is what separates them.
    for (const char* name : {"abcdefghij.mac", "abcdefghijk.mac"})
        ASSERT_EQ(CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(root + name)), Json::Value(Json::objectValue)), 0);
    dialogs.QueuePath(win::Utf8ToWide(root + "abcdefghijk.mac"));
    Click(L"macro_btn_import");
    // The refusal shows one message and adds no row. The later import of the shorter name succeeds
    // without queuing an answer.
    EXPECT_EQ(box.Texts(), std::vector<std::wstring>{L"message_text_32"});
    EXPECT_EQ(Names().GetCount(), 0);
    dialogs.QueuePath(win::Utf8ToWide(root + "abcdefghij.mac"));
    const int before = MacroCombo().GetCount();
    Click(L"macro_btn_import");
    ASSERT_EQ(Names().GetCount(), 1);
    EXPECT_EQ(MacroCombo().GetCount(), before + 1);
    EXPECT_EQ(dialogs.Calls().back().description, L"Macro Files(*.mac)");

    dialogs.QueuePath(win::Utf8ToWide(root + "out.mac"));
    Click(L"macro_btn_export");
    EXPECT_TRUE(CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(root + "out.mac"))).isObject());
}

// The export suggests the macro's name in the user's home; a name typed without an extension is
// written with ".mac", so that the import's filter shows it.
TEST_F(MacroForwardersTest, ExportSuggestsTheMacrosNameAndAddsTheExtension)
{
    Mouse();
    const std::string home = folders.Root() + "/home";
    // HOME has to point into the test's own folder before the export is clicked, because the
    // suggested path is built from it.
    const wintest::ScopedVariable homeVariable("HOME", home.c_str());
    std::filesystem::create_directories(home);
    AddMacroWith({Event("down", 4, 10, "20")});
    dialogs.QueuePath(win::Utf8ToWide(home + "/mine"));
    Click(L"macro_btn_export");
    EXPECT_EQ(dialogs.Calls().back().start, win::Utf8ToWide(home + "/") + Editor().GetSelectedMacroName().str());
    // The file must exist only under the extended name; a copy left under the bare name typed in
    // the dialog would be an error.
    EXPECT_FALSE(std::filesystem::exists(home + "/mine"));
    EXPECT_EQ(CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(home + "/mine.mac")))["Events"].size(), 1u);
}

TEST_F(MacroForwardersTest, TheRecordButtonRecordsTypedKeysUntilStopSavesThem)
{
    Keyboard();
    AddMacroWith({});
    Click(L"macro_btn_starredio");
    // The injector runs only while a recording is on, which is why it is checked again after the
    // stop. The device selection is disabled for the same period, so the user cannot switch away
    // in the middle of a recording.
    ASSERT_TRUE(injector.Running());
    EXPECT_TRUE(window->IsMacroRecording());
    EXPECT_FALSE(window->FindControl(L"device_select_layout")->IsEnabled());
    Tap(KEY_A);
    Tap(KEY_LEFTCTRL);
    ASSERT_EQ(Actions().GetCount(), 4);
    Click(L"macro_btn_stopredio");
    EXPECT_FALSE(injector.Running());
    EXPECT_FALSE(window->IsMacroRecording());
    EXPECT_TRUE(window->FindControl(L"device_select_layout")->IsEnabled());
    const Json::Value events = SelectedFile()["Events"];
    ASSERT_EQ(events.size(), 4u);
    // What is stored is the HID usage and not the injected code: KEY_A, 30, becomes 0x04. A's
    // press and release fill entries 0 and 1, so entry 2 is the press of Ctrl, which is saved with
    // type 9.
    EXPECT_EQ(events[0]["Button"], Json::Value(0x04));
    EXPECT_EQ(events[2]["Type"], Json::Value(9));
    // Keys typed after the stop go nowhere.
    Tap(KEY_B);
    EXPECT_EQ(Actions().GetCount(), 4);
}

TEST_F(MacroForwardersTest, StoppingWithoutARecordingDoesNothing)
{
    Keyboard();
    AddMacroWith({Event("down", 4, 10, "20")});
    // The file's text is compared before and after, since a stop that saved anyway would rewrite
    // the macro.
    const std::string before = CJsonFile::readjsonFile(Editor().GetMacroFolder() +
                                                       Names().GetItemAt(0)->GetUserData() + L".mac");
    // What the device manager does when a device leaves.
    window->StopMacroRecord();
    EXPECT_EQ(CJsonFile::readjsonFile(Editor().GetMacroFolder() + Names().GetItemAt(0)->GetUserData() + L".mac"),
              before);
    EXPECT_FALSE(Control(L"macro_btn_stopredio")->IsVisible());
}

TEST_F(MacroForwardersTest, OnlyTheProgramsOwnHookFeedsARecording)
{
    Keyboard();
    AddMacroWith({});
    const UINT keyMessage = RegisterWindowMessage(L"WM_HOOK_KEY_KBMACRO_MSG");
    const UINT mouseMessage = RegisterWindowMessage(L"WM_HOOK_KEY_MSMACRO_MSG");
    KBDLLHOOKSTRUCT key;
    key.scanCode = 0x1E;
    MOUSEHOOKSTRUCTEX button;
    // Outside a recording, and during one from anyone but the hooks, such messages are ignored.
    Send(keyMessage, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
    Click(L"macro_btn_starredio");
    Send(keyMessage, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
    Send(mouseMessage, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&button));
    Send(RegisterWindowMessage(L"WM_HOOK_KEY_KBMACROLATER_MSG"), WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(Actions().GetCount(), 0);
    // The mouse hook library's own events are taken.
    injector.Button(3, true, 5000, 5000);
    injector.Button(3, false, 5000, 5000);
    win::PumpPendingMessages();
    ASSERT_EQ(Actions().GetCount(), 2);
    // An action row keeps its event in its user data, which ParseEvent turns back into JSON.
    EXPECT_EQ(macrorow::ParseEvent(Actions().GetItemAt(0)->GetUserData())["Button"], Json::Value(0x02));
    Click(L"macro_btn_stopredio");
}

TEST_F(MacroForwardersTest, MenuItemsInsertStepsAndStartRecordings)
{
    Mouse();
    AddMacroWith({Event("down", 4, 10, "20")});
    NotifyAndHandle(L"itemselect", &Names());
    Actions().SelectItem(0, false, false);
    // The click goes in as a press and a release after the selected row 0, so the file then holds
    // the key step, the middle press and the middle release. The middle button's 0x04 equals the
    // usage of the key step, so the positions matter in these checks.
    Menu(L"middle_click");
    Json::Value events = SelectedFile()["Events"];
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["Button"], Json::Value(0x04));
    EXPECT_EQ(events[1]["Action"], Json::Value("down"));
    EXPECT_EQ(events[2]["Action"], Json::Value("up"));
    Menu(L"no_such_item");
    EXPECT_EQ(SelectedFile()["Events"].size(), 3u);

    // The fixed-delay option turns "recorded" into a fixed-delay recording after the selection.
    static_cast<COptionUI*>(Control(L"macro_check_time"))->Selected(true, false);
    // Row 0 is selected again to fix the insertion point. The tapped B then lands in entries 1 and
    // 2 and pushes the middle click to 3 and 4, which makes five events.
    Actions().SelectItem(0, false, false);
    Menu(L"redio_later_record_time");
    EXPECT_EQ(Editor().GetDelayMode(), CMacroControlUI::kDelayFixed);
    Tap(KEY_B);
    Click(L"macro_btn_stopredio");
    events = SelectedFile()["Events"];
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1]["Button"], Json::Value(0x05));
    EXPECT_EQ(events[2]["Button"], Json::Value(0x05));
    EXPECT_EQ(events[3]["Button"], Json::Value(0x04));

    // This item switches to the mode without delays, and the stop click ends it before the test
    // finishes.
    Menu(L"macro_action_edit");
    EXPECT_EQ(Editor().GetDelayMode(), CMacroControlUI::kDelayNone);
    Click(L"macro_btn_stopredio");
}

TEST_F(MacroForwardersTest, TheMoveButtonsAreMatchedCaseAndAllAndSaveAtOnce)
{
    Mouse();
    AddMacroWith({});
    NotifyAndHandle(L"itemselect", &Names());
    Control(L"mouse_y_up_edit")->SetText(L"300");
    // The 300 typed into the field is stored as 255 in Button, with type 5 for the move. No save
    // button is clicked, so finding the event in the file shows that the insertion saved itself.
    Click(L"macro_inset_moveupkey_btn");
    Json::Value events = SelectedFile()["Events"];
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["Type"], Json::Value(5));
    EXPECT_EQ(events[0]["Button"], Json::Value(255));
    // The same name in capitals must not match, so the file still holds one event. A temporary
    // button is used because no control in the window has this name.
    CButtonUI other;
    other.SetName(L"MACRO_INSET_MOVEUPKEY_BTN");
    NotifyAndHandle(L"click", &other);
    EXPECT_EQ(SelectedFile()["Events"].size(), 1u);
}

TEST_F(MacroForwardersTest, AnAssignedMacroReachesTheKeyboardAndTheMouse)
{
    struct Target {
        bool keyboard;
        int key;
    };
    // Both devices go through the same steps, but with a key index of their own: 10 on the
    // keyboard and 3 on the mouse.
    for (const Target& target : {Target{true, 10}, Target{false, 3}}) {
        if (target.keyboard)
            Keyboard();
        else
            Mouse();
        window->SelectFunctionTab(2);
        AddMacroWith({Event("down", 0x1E, 10, "300"), Event("up", 0x1E, 10, "40")});
        AssignMacro(target.key, Names().GetCount() - 1);
        // The assignment has to be complete before this click, since the image read afterwards
        // must contain the assigned macro.
        Click(L"key_butt_prosave");
        const std::vector<uint8_t> image = target.keyboard ? this->keyboard->Memory(sim::Region::MacroImage, 0, 256)
                                                           : this->mouse->MacroImage(256);
        // Delay 300 little-endian, "down" key type, usage 0x1E; then 40, "up".
        const std::vector<uint8_t> steps = {0x2C, 0x01, 0x8A, 0x1E, 0x28, 0x00, 0x0A, 0x1E};
        // The steps are searched for anywhere in the first 256 bytes, so the check does not depend
        // on where the image places the macro.
        EXPECT_NE(std::search(image.begin(), image.end(), steps.begin(), steps.end()), image.end())
            << (target.keyboard ? "keyboard" : "mouse");
    }
}

}  // namespace
