// Key assignment from the window on the virtual keyboard and mouse: the panel's buttons and
// combos through the routing, the key table on the device, the mouse's last left button, and
// single-key capture from injected key events.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <optional>

#include "devicelink/WindowMessages.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/KeyTables.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/input/Input.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/SessionDesktop.h"
#include "tests/support/ScriptedMsgBox.h"

namespace {

// The second to fourth values are the function type and its two parameters, the three bytes the
// device's key table holds for a key. The left and middle buttons differ in the first parameter,
// 0x01 against 0x04.
constexpr KeyAssignCode kLeftButton{0, 0x10, 0x01, 0x00, 0};
constexpr KeyAssignCode kMiddleButton{0, 0x10, 0x04, 0x00, 0};

bool Same(const KeyAssignCode& a, const KeyAssignCode& b) { return KeyAssignCode::IsSameAssignment(a, b); }

// A test picks a device, clicks a key and works the panel's controls by name. A change first goes
// into the device's key list and stays pending, and the write button then sends the table to the
// virtual device. The tests compare both sides, so they can tell a stored change from a written
// one.
class KeyAssignmentTest : public shelltest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Key tables and macros go out in blocking exchanges: the clock follows the waits.
        clocks.clock.SetAutoAdvance(true);
        ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
        // The key lists come with each device's connect sequence.
        ASSERT_TRUE(PumpUntil([&] {
            // These locals are the window's device objects and hide the fixture's members of the
            // same names, which are the virtual devices. Tests that need both write this->keyboard
            // or this->mouse for the virtual one.
            auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
            auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().front());
            // The profile files are waited for as well as the key lists, so no test starts while a
            // connect sequence is still to write one.
            return !keyboard->GetKeyList().empty() && !mouse->GetKeyList().empty() &&
                   !CJsonFile::ReadJson(keyboard->GetProfilePath()).isNull() &&
                   !CJsonFile::ReadJson(mouse->GetProfilePath()).isNull();
        }));
    }

    // Makes the device current and shows its key page.
    template <typename Device>
    Device& ShowKeyPage(const std::vector<CZelvaronUSBDevice*>& list)
    {
        EXPECT_FALSE(list.empty());
        CZelvaronUSBDevice* device = list.front();
        window->ShowDeviceOption(device->GetModelIndex(), true, true);
        // Showing the option is followed by an update of the selection, and the next check makes
        // sure that the device is now current. Panel() depends on that.
        window->UpdateCurrentSelection();
        EXPECT_EQ(window->GetCurrentDevice(), device);
        // Tab 2 is the key page. On tab 1, the lighting page, a key click selects nothing for
        // assignment.
        window->SelectFunctionTab(2);
        return *dynamic_cast<Device*>(device);
    }
    CZelvaronKeyboardDevice& Keyboard() { return ShowKeyPage<CZelvaronKeyboardDevice>(window->Keyboards()); }
    CZelvaronMouseDevice& Mouse() { return ShowKeyPage<CZelvaronMouseDevice>(window->Mice()); }
    // Follows the current device, so after a change from Keyboard() to Mouse() the same call gives
    // the other device's panel.
    CKeySetControlUI& Panel() { return *window->GetCurrentDevice()->GetKeySetPanel(); }

    void ClickNamed(const wchar_t* name)
    {
        // A temporary button with nothing but the name is enough, because the routing goes by the
        // sender's name. It also works when the panel's own button is disabled.
        CButtonUI button;
        button.SetName(name);
        NotifyAndHandle(L"click", &button);
    }
    void ClickKey(int index)
    {
        CDuiString name;
        name.Format(L"key_%d", index);
        ClickNamed(name);
    }
    // Each page has a panel of its own: the current device's control of that name.
    CControlUI* PanelControl(const wchar_t* name)
    {
        return window->GetPaintManager()->FindSubControlByName(&Panel(), name);
    }
    // Chooses a row as the user does: the row, then the combo's selection notification.
    void Choose(const wchar_t* combo, int row)
    {
        CComboUI* list = static_cast<CComboUI*>(PanelControl(combo)->GetInterface(L"Combo"));
        ASSERT_NE(list, nullptr);
        list->SelectItem(row, false, false);
        NotifyAndHandle(L"itemselect", list);
    }
    // The combo's row is looked up from the function's number, so the tests do not depend on the
    // order of the rows.
    void ChooseFunction(int function) { Choose(L"keyset_function_combo", Panel().FindFunctionRow(function)); }
    // Tells whether a change is pending, since that is when save, cancel and write are enabled. A
    // mixed state fails the test and returns false.
    bool ButtonsEnabled()
    {
        bool all = true;
        bool none = true;
        for (const wchar_t* name : {L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave"}) {
            const bool enabled = PanelControl(name)->IsEnabled();
            all = all && enabled;
            none = none && !enabled;
        }
        EXPECT_TRUE(all || none) << "the three buttons go together";
        return all;
    }

    // The key's three bytes in the device's key table.
    template <typename Device, typename Firmware>
    std::array<uint8_t, 3> TableEntry(Device& device, const Firmware& firmware, int key)
    {
        // The key's index is not its place in the table: the map gives the position, and each
        // position takes three bytes. Position 7, for example, is read from bytes 21, 22 and 23. A
        // key without a position makes at() throw.
        const int position = device.GetKeyPositionMap().at(key);
        const std::vector<uint8_t> table = firmware.KeyTable();
        return {table.at(3 * position), table.at(3 * position + 1), table.at(3 * position + 2)};
    }
    // The same order as in TableEntry, so the two arrays can be compared directly.
    static std::array<uint8_t, 3> Bytes(const KeyAssignCode& code) { return {code.FunctionType, code.Param1, code.Param2}; }

    testsupport::ScriptedMsgBox box;
};

TEST_F(KeyAssignmentTest, AKeyboardKeyTakesAMediaFunctionShowsItAndWritesIt)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    constexpr int kKey = 10;
    ClickKey(kKey);
    ASSERT_EQ(keyboard.GetSelectedKey(), kKey);
    const std::array<uint8_t, 3> before = TableEntry(keyboard, *this->keyboard, kKey);

    ChooseFunction(CKeySetControlUI::kFunctionMedia);
    Choose(L"keyset_media_combo", 2);
    // The combo's rows follow MediaKeyCodeTable, so row 2 stands for entry 2.
    const KeyAssignCode media = MediaKeyCodeTable[2];
    EXPECT_TRUE(Same(keyboard.GetKeyList()[kKey].Current, media));
    EXPECT_TRUE(ButtonsEnabled()) << "a stored change is pending";
    EXPECT_FALSE(window->IsDeviceSelectionEnabled());
    CResourceManager* texts = CResourceManager::GetInstance();
    const std::wstring tip = keyboard.GetKeyButton(kKey)->GetUserToolText().GetData();
    // The text ids of the media functions start at entry 30 of the table, so row 2 has its name at
    // entry 32.
    const std::wstring name = texts->GetText(KeyTextIdTable[30 + 2]).GetData();
    ASSERT_FALSE(name.empty());
    // The tooltip must end with the function's name and have something before it, so the name
    // alone is not enough.
    EXPECT_TRUE(tip.size() > name.size() && tip.ends_with(name)) << tip;
    EXPECT_EQ(TableEntry(keyboard, *this->keyboard, kKey), before) << "nothing written before the write";

    // The write button sends the table and also ends the pending change: the buttons go off and
    // the device selection is free again.
    ClickNamed(L"key_butt_prosave");
    EXPECT_EQ(TableEntry(keyboard, *this->keyboard, kKey), Bytes(media));
    EXPECT_FALSE(ButtonsEnabled());
    EXPECT_TRUE(window->IsDeviceSelectionEnabled());
    EXPECT_TRUE(box.Calls().empty()) << "the key page's macro list is there";
    const Json::Value profile = CJsonFile::ReadJson(keyboard.GetProfilePath());
    ASSERT_FALSE(profile.isNull());
}

// The panel's heading names the key the user clicked last, in the language in force.
TEST_F(KeyAssignmentTest, ThePanelHeadingNamesTheSelectedKey)
{
    struct Case {
        bool mouse;
        std::vector<int> clicks;
        const wchar_t* english;
        const wchar_t* chinese;
    };
    // The cases with two clicks show that the last key counts. The mouse headings number buttons
    // from 1, so key 3 is button 4 and key 10 is button 11.
    const Case cases[] = {{false, {2}, L"F2", L"F2"},
                          {false, {2, 3}, L"F3", L"F3"},
                          {true, {3}, L"Button 4 · Forward button", L"按键 4 · 前进键"},
                          {true, {4, 10}, L"Button 11 · Rapid fire", L"按键 11 · 连发"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.english));
        if (c.mouse)
            Mouse();
        else
            Keyboard();
        for (int key : c.clicks)
            ClickKey(key);
        EXPECT_EQ(Panel().GetSelectionHeading().str(), c.english);
        ::SendMessage(window->GetHWND(), WM_LANGUAGE_CHANGED, 1, 0);
        // The heading has to change with the language message alone, as no key is clicked again. A
        // wParam of 1 gives Chinese and 0 gives English.
        EXPECT_EQ(Panel().GetSelectionHeading().str(), c.chinese);
        ::SendMessage(window->GetHWND(), WM_LANGUAGE_CHANGED, 0, 0);
        // Ends the key's edit so that the next case can change the device with nothing pending.
        ClickNamed(L"key_butt_keycancel");
    }
}

TEST_F(KeyAssignmentTest, CancelShowsTheStoredCodeAgainAndEndsThePendingChange)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    ClickKey(5);
    ChooseFunction(CKeySetControlUI::kFunctionMedia);
    Choose(L"keyset_media_combo", 4);
    // A row moved without its notification is not stored; cancel brings back the stored one.
    Panel().SelectMediaRow(7);
    ClickNamed(L"key_butt_keycancel");
    // Cancel goes back to row 4, which the notification had already stored, and not to the key's
    // code from before the edit.
    EXPECT_EQ(Panel().GetMediaRow(), 4);
    EXPECT_TRUE(Same(keyboard.GetKeyList()[5].Current, MediaKeyCodeTable[4]));
    EXPECT_FALSE(ButtonsEnabled());
    EXPECT_TRUE(window->IsDeviceSelectionEnabled());
}

TEST_F(KeyAssignmentTest, DefaultIsStoredAndWrittenOnAKeyboardButOnlyShownOnAMouse)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    ClickKey(9);
    const KeyAssignCode keyboardDefault = keyboard.GetKeyList()[9].Default;
    ChooseFunction(CKeySetControlUI::kFunctionMedia);
    Choose(L"keyset_media_combo", 1);
    ClickNamed(L"key_butt_prosave");
    ASSERT_EQ(TableEntry(keyboard, *this->keyboard, 9), Bytes(MediaKeyCodeTable[1]));
    // On a keyboard this one click both stores the default and writes it to the device, so the
    // table is checked without a further write.
    ClickNamed(L"key_butt_keydefalut");
    EXPECT_TRUE(Same(keyboard.GetKeyList()[9].Current, keyboardDefault));
    EXPECT_EQ(TableEntry(keyboard, *this->keyboard, 9), Bytes(keyboardDefault));
    // The buttons stay enabled although the table is already written.
    EXPECT_TRUE(ButtonsEnabled()) << "the default counts as a change";

    CZelvaronMouseDevice& mouse = Mouse();
    ClickKey(2);
    // A copy taken before the change. Its Default is compared at the end, after the list itself
    // has changed.
    const KeyAssignRecord stored = mouse.GetKeyList()[2];
    ChooseFunction(CKeySetControlUI::kFunctionMouse);
    Choose(L"keyset_mousekey_combo", 1);
    ClickNamed(L"key_butt_prosave");
    const std::array<uint8_t, 3> written = TableEntry(mouse, *this->mouse, 2);
    ASSERT_EQ(written, Bytes(kMiddleButton));
    ClickNamed(L"key_butt_keydefalut");
    // On a mouse the click changes what the panel shows. The list and the table both still hold
    // the middle button.
    EXPECT_TRUE(Same(mouse.GetKeyList()[2].Current, kMiddleButton)) << "shown, not stored";
    EXPECT_EQ(TableEntry(mouse, *this->mouse, 2), written);
    EXPECT_TRUE(ButtonsEnabled());
    // Saving takes what the panel shows, which is now the default, and puts it into the list.
    ClickNamed(L"key_butt_keysave");
    EXPECT_TRUE(Same(mouse.GetKeyList()[2].Current, stored.Default)) << "the next save stores it";
}

TEST_F(KeyAssignmentTest, TheMouseKeepsItsLastLeftButton)
{
    CZelvaronMouseDevice& mouse = Mouse();
    // A copy of the list, so the iterator found below stays valid while the mouse's own list
    // changes.
    const std::vector<KeyAssignRecord> keys = mouse.GetKeyList();
    const auto left = std::find_if(keys.begin(), keys.end(), [](const KeyAssignRecord& k) { return Same(k.Current, kLeftButton); });
    ASSERT_NE(left, keys.end());
    // The rule applies to the last left button, so the test needs exactly one to begin with.
    ASSERT_EQ(std::count_if(keys.begin(), keys.end(), [](const KeyAssignRecord& k) { return Same(k.Current, kLeftButton); }), 1);
    const int leftKey = static_cast<int>(left - keys.begin());
    // Any key but the left button will do: key 1, or key 2 when key 1 is the left button.
    const int other = leftKey == 1 ? 2 : 1;

    ClickKey(other);
    ASSERT_EQ(mouse.GetSelectedKey(), other);
    // Giving this key another function would leave the mouse without a left button, so the click
    // is refused with a message and the earlier key stays selected.
    ClickKey(leftKey);
    ASSERT_EQ(box.Texts(), std::vector<std::wstring>{L"message_text_6"});
    EXPECT_EQ(box.Calls()[0].textIsId, 1);
    EXPECT_EQ(mouse.GetSelectedKey(), other) << "the last left button is not selected";

    // With a second left button either may be changed.
    ChooseFunction(CKeySetControlUI::kFunctionMouse);
    // Row 0 of the mouse combo is the left button, so the mouse now has two of them.
    Choose(L"keyset_mousekey_combo", 0);
    ClickNamed(L"key_butt_prosave");
    EXPECT_EQ(TableEntry(mouse, *this->mouse, other), Bytes(kLeftButton));
    ClickKey(leftKey);
    EXPECT_EQ(mouse.GetSelectedKey(), leftKey);
    // Still the one message from before: the second click on the left button was accepted.
    EXPECT_EQ(box.Calls().size(), 1u);
}

TEST_F(KeyAssignmentTest, MacrosThatDoNotFitAreReportedWithTheNumberAndNoKeyTableIsWritten)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    const CDuiString folder = keyboard.GetUserDataDir();
    Json::Value config;
    // The Guid is also the name of the macro's file, so the .mac file written below has to carry
    // the same text.
    config["MacroInfo"][0]["Guid"] = "2026_12_15_17_35_00_000";
    config["MacroInfo"][0]["Name"] = "long";
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"macro.config", config), 0);
    Json::Value macro;
    // 400 events make the macro too long for the keyboard, which the check on overflow confirms
    // before the button is tried.
    for (int i = 0; i < 400; ++i)
        macro["Events"][i]["Delay"] = 10;
    ASSERT_EQ(CJsonFile::WriteJson(folder + L"2026_12_15_17_35_00_000.mac", macro), 0);
    // The panel does not learn of the new file by itself, so the name is added by hand and can
    // then be chosen as row 0.
    Panel().AddMacroName(L"long");

    ClickKey(10);
    const std::array<uint8_t, 3> before = TableEntry(keyboard, *this->keyboard, 10);
    ChooseFunction(CKeySetControlUI::kFunctionMacro);
    Choose(L"keyset_macro_combo", 0);
    ASSERT_EQ(keyboard.GetKeyList()[10].Current.FunctionType, 0x70);
    // Asks the device directly by how much the macros overflow, so the message can be compared
    // with a number that is not fixed in the test.
    const int overflow = keyboard.WriteMacros(keyboard.CollectUsedMacros());
    ASSERT_GT(overflow, 0);

    ClickNamed(L"key_butt_prosave");
    ASSERT_EQ(box.Calls().size(), 1u);
    // The text is passed ready made and not as an id, because the number has already been put into
    // it.
    EXPECT_EQ(box.Calls()[0].textIsId, 0);
    const std::wstring expected =
        InsertNumber(CResourceManager::GetInstance()->GetText(L"message_text_16"), overflow).GetData();
    EXPECT_EQ(box.Calls()[0].text, expected);
    EXPECT_NE(expected.find(std::to_wstring(overflow)), std::wstring::npos);
    // The macros are sent before the key table. When they do not fit, the table is left alone, so
    // no key on the device refers to a macro that is not there.
    EXPECT_EQ(TableEntry(keyboard, *this->keyboard, 10), before);
    EXPECT_TRUE(ButtonsEnabled()) << "the change is still pending";
    EXPECT_FALSE(window->IsDeviceSelectionEnabled());
}

TEST_F(KeyAssignmentTest, PendingChangesHoldTheButtonsButNotTheSelector)
{
    Keyboard();
    CControlUI* selector = window->FindControl(L"device_select_layout");
    ASSERT_NE(selector, nullptr);
    ClickKey(10);
    ChooseFunction(CKeySetControlUI::kFunctionMedia);
    // Choosing a function is already a change, even before a row of its combo is chosen.
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_TRUE(selector->IsEnabled()) << "a key change leaves the selector alone";
    // A second argument of false locks the selector and the profile panel. A second argument of
    // true frees both and also ends the pending change, so the three buttons go off.
    window->EnableDeviceSelection(true, false);
    EXPECT_FALSE(selector->IsEnabled());
    EXPECT_FALSE(window->GetCurrentDevice()->GetProfilePanel()->IsEnabled());
    window->EnableDeviceSelection(true, true);
    EXPECT_TRUE(selector->IsEnabled());
    EXPECT_TRUE(window->GetCurrentDevice()->GetProfilePanel()->IsEnabled());
    EXPECT_FALSE(ButtonsEnabled());
}

TEST_F(KeyAssignmentTest, NumberEditsAreStoredClampedWhenTheyLoseTheFocus)
{
    CZelvaronMouseDevice& mouse = Mouse();
    ClickKey(3);
    ChooseFunction(CKeySetControlUI::kFunctionFire);
    CControlUI* interval = PanelControl(L"keyset_mousefire_interval_edit");
    // The value has one byte in the key table, where 256 would become 0. It is limited to 255 when
    // the edit loses the focus, and the edit shows the limited value too.
    interval->SetText(L"256");
    NotifyAndHandle(L"killfocus", interval);
    EXPECT_EQ(std::wstring(interval->GetText().GetData()), L"255");
    const KeyAssignCode stored = mouse.GetKeyList()[3].Current;
    EXPECT_EQ(stored.FunctionType, 0x14);
    EXPECT_EQ(stored.Param1, 255);
}

TEST_F(KeyAssignmentTest, OnTheLightingPageAKeyClickSelectsNoKeyForAssignment)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    window->SelectFunctionTab(1);
    ClickKey(10);
    // -1 means that no key is selected.
    EXPECT_EQ(keyboard.GetSelectedKey(), -1) << "no key is selected for assignment there";
    EXPECT_TRUE(box.Calls().empty());
}

TEST_F(KeyAssignmentTest, TheOnScreenKeyboardStartsFromAFixedArgumentVectorOnceWhileItRuns)
{
    testsupport::SessionDesktop desktop(nullptr);
    testsupport::RecordingLauncher launcher;
    // A start that fails is recorded too, so one click leaves two entries: onboard first, then
    // florence.
    launcher.SetResult(false);
    ClickNamed(L"key_fictitious_keyboard");
    using Argv = std::vector<std::string>;
    EXPECT_EQ(launcher.Launched(), (std::vector<Argv>{{"onboard"}, {"florence"}})) << "none started: both tried";
    launcher.SetResult(true);
    ClickNamed(L"key_fictitious_keyboard");
    ClickNamed(L"key_fictitious_keyboard");
    // Two failed attempts and one successful start make three. The second click adds nothing
    // because the program is still running.
    EXPECT_EQ(launcher.Launched().size(), 3u) << "started once, not again while it runs";
    EXPECT_EQ(launcher.Launched().back(), Argv{"onboard"});
    // Once the program has ended, the next click starts it again and makes the fourth entry.
    launcher.EndAll();
    ClickNamed(L"key_fictitious_keyboard");
    EXPECT_EQ(launcher.Launched().size(), 4u) << "started again once it has ended";
}

// Key capture: the keyboard-key edit's focus starts it, its loss ends it.
class KeyCaptureTest : public KeyAssignmentTest {
protected:
    void SetUp() override
    {
        // The injector has to be in place before the base class opens the window, and it is taken
        // out after the window has gone.
        input::InstallBackend(&injector);
        KeyAssignmentTest::SetUp();
    }
    void TearDown() override
    {
        KeyAssignmentTest::TearDown();
        input::InstallBackend(nullptr);
    }
    void StartCapture(int key)
    {
        // The order matters: the key is selected first, then the keyboard function, and then its
        // edit gets the focus that starts the capture.
        ClickKey(key);
        ChooseFunction(CKeySetControlUI::kFunctionKeyboard);
        edit = PanelControl(L"keyset_keyboard_text_edit");
        NotifyAndHandle(L"setfocus", edit);
        ASSERT_TRUE(injector.Running()) << "focus starts the capture";
    }
    void Tap(unsigned evdev)
    {
        // The injector takes X key codes, which are the evdev codes plus 8: KEY_A is 30 and goes
        // in as 38.
        injector.Key(evdev + 8, true);
        injector.Key(evdev + 8, false);
        // A captured key reaches the window as a message, so the messages are handled before the
        // caller looks at the result.
        win::PumpPendingMessages();
    }
    // The names of the device keys start at kDeviceKeyTextIdBase in the text table, in the order
    // of DeviceKeyTable.
    CDuiString KeyName(int row) { return CResourceManager::GetInstance()->GetText(KeyTextIdTable[kDeviceKeyTextIdBase + row]); }

    input::Injector injector;
    CControlUI* edit = nullptr;
};

TEST_F(KeyCaptureTest, RightCtrlAndRightWinAreModifiersAndAKeyIsAddedToThem)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    StartCapture(30);
    EXPECT_TRUE(PanelControl(L"key_fictitious_keyboard")->IsVisible());

    Tap(KEY_RIGHTCTRL);
    // The check is the number of the modifier option, and option n is stored as bit n - 1: option
    // 1 gives 0x01 and option 4 gives 0x08. The right Ctrl key counts as plain Ctrl.
    EXPECT_EQ(Panel().GetComboKeyCheck(), 1);
    EXPECT_TRUE(Panel().GetKeyboardKeyText().IsEmpty());
    EXPECT_TRUE(Same(keyboard.GetKeyList()[30].Current, KeyAssignCode{0, 0x20, 0x01, 0x00, 0}));

    // Ctrl has already been released, but it is kept from the tap before, so the key becomes
    // Ctrl+A. A is stored as 0x04 in the second parameter.
    Tap(KEY_A);
    EXPECT_EQ(Panel().GetComboKeyCheck(), 1) << "the modifier stays";
    EXPECT_EQ(Panel().GetKeyboardKeyText(), KeyName(8));
    EXPECT_TRUE(Same(keyboard.GetKeyList()[30].Current, KeyAssignCode{0, 0x20, 0x01, 0x04, 0}));

    // A modifier tapped after a complete combination starts a new one: both Ctrl and A are
    // dropped, and the key's text is empty again.
    Tap(KEY_RIGHTMETA);
    EXPECT_EQ(Panel().GetComboKeyCheck(), 4);
    EXPECT_TRUE(Panel().GetKeyboardKeyText().IsEmpty());
    EXPECT_TRUE(Same(keyboard.GetKeyList()[30].Current, KeyAssignCode{0, 0x20, 0x08, 0x00, 0}));
    EXPECT_TRUE(ButtonsEnabled());

    NotifyAndHandle(L"killfocus", edit);
    EXPECT_FALSE(injector.Running()) << "losing the focus ends the capture";
    // With the capture ended, this key must not reach the assignment.
    Tap(KEY_B);
    EXPECT_TRUE(Same(keyboard.GetKeyList()[30].Current, KeyAssignCode{0, 0x20, 0x08, 0x00, 0}));

    ClickNamed(L"key_butt_prosave");
    EXPECT_EQ(TableEntry(keyboard, *this->keyboard, 30), (std::array<uint8_t, 3>{0x20, 0x08, 0x00}));
}

TEST_F(KeyCaptureTest, AKeyWithoutAModifierGetsNoneAndTheTwoEntersDiffer)
{
    CZelvaronMouseDevice& mouse = Mouse();
    StartCapture(3);
    Tap(KEY_ENTER);
    EXPECT_EQ(Panel().GetComboKeyCheck(), 0);
    const KeyAssignCode enter = mouse.GetKeyList()[3].Current;
    // Both Enter keys have scan code 0x1C and differ in the extended flag alone. Without that flag
    // the second tap would give the same code as the first.
    Tap(KEY_KPENTER);
    const KeyAssignCode padEnter = mouse.GetKeyList()[3].Current;
    EXPECT_EQ(enter.FunctionType, 0x20);
    EXPECT_EQ(enter.Param2, DeviceKeyTable[FindScanCodeRow(0x1C, false)].Param2);
    EXPECT_EQ(padEnter.Param2, DeviceKeyTable[FindScanCodeRow(0x1C, true)].Param2);
    EXPECT_NE(enter.Param2, padEnter.Param2);
    EXPECT_EQ(Panel().GetKeyboardKeyText(), KeyName(FindScanCodeRow(0x1C, true)));
}

TEST_F(KeyCaptureTest, AModifierOptionChosenAfterTheKeyIsStoredWithIt)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    StartCapture(14);
    Tap(KEY_A);
    ASSERT_EQ(Panel().GetComboKeyCheck(), 0);
    auto* shift = static_cast<COptionUI*>(PanelControl(L"key_ComBox_check_2"));
    ASSERT_NE(shift, nullptr);
    // The option is set and then reported by hand. The key captured before must be kept, so Shift,
    // 0x02, joins the stored A, 0x04.
    shift->Selected(true, false);
    NotifyAndHandle(L"selectchanged", shift);
    EXPECT_TRUE(Same(keyboard.GetKeyList()[14].Current, KeyAssignCode{0, 0x20, 0x02, 0x04, 0}));
}

TEST_F(KeyCaptureTest, HookEventsCountOnlyFromTheRunningCapture)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    StartCapture(12);
    Tap(KEY_C);
    const KeyAssignCode captured = keyboard.GetKeyList()[12].Current;
    // Row 10 is C, two rows after A in row 8.
    ASSERT_EQ(captured.Param2, DeviceKeyTable[10].Param2);

    // The hook's message sent by anyone else is not a key.
    KBDLLHOOKSTRUCT forged{};
    // 0x1E is the scan code of A, so a message taken as a key would replace the stored C.
    forged.scanCode = 0x1E;
    const UINT single = RegisterWindowMessage(msgname::WM_HOOK_KEY_SINGLEKEY_MSG);
    Send(single, WM_KEYDOWN, reinterpret_cast<LPARAM>(&forged));
    // The same message without a structure behind it: its lParam must not be read as a pointer.
    Send(single, WM_KEYDOWN, 0);
    EXPECT_TRUE(Same(keyboard.GetKeyList()[12].Current, captured));

    // Nor is a key once the capture has ended.
    Send(WM_HOOK_CONTROL, 0);
    // The control message ended the capture although the edit never lost the focus. Neither a real
    // key nor the hook's message may change the key now.
    Tap(KEY_D);
    Send(single, WM_KEYDOWN, reinterpret_cast<LPARAM>(&forged));
    EXPECT_TRUE(Same(keyboard.GetKeyList()[12].Current, captured));
}

TEST_F(KeyCaptureTest, NoKeyIsTakenWhileTheSystemSleeps)
{
    CZelvaronKeyboardDevice& keyboard = Keyboard();
    StartCapture(12);
    const KeyAssignCode before = keyboard.GetKeyList()[12].Current;
    // The capture is not ended here, but the keys that arrive during the sleep are dropped.
    Send(WM_POWERBROADCAST, PBT_APMSUSPEND);
    Tap(KEY_E);
    EXPECT_TRUE(Same(keyboard.GetKeyList()[12].Current, before));
    Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    // The same tap counts after the resume without a new focus on the edit. Row 12 is E.
    Tap(KEY_E);
    EXPECT_EQ(keyboard.GetKeyList()[12].Current.Param2, DeviceKeyTable[12].Param2);
}

TEST_F(KeyCaptureTest, ACaptureEndsWhenItsDeviceLeaves)
{
    Keyboard();
    StartCapture(12);
    // This keyboard is the fixture's virtual device. The window learns of its departure through
    // messages, so the end of the capture is waited for and not expected at once.
    keyboard->Unplug(sim::Link::Cable);
    EXPECT_TRUE(PumpUntil([&] { return !injector.Running(); }));
    // Choosing the function had left a change pending, which locks the device selection. The lock
    // must go with the device, or no other one could be chosen.
    EXPECT_TRUE(window->IsDeviceSelectionEnabled());
}

}  // namespace
