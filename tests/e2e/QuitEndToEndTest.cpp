// End to end: the ways a user quits (Alt+F4 to the window manager, the tray's "exit", SIGTERM
// from the session) under openbox with a tray. What the user set is on the devices and the pages
// at the next start, the virtual devices having kept their memory in their files as the program
// on them keeps it. Applied key changes that wait to be written are asked about once at a user's
// exit, never at the session's end.
#include <algorithm>
#include <chrono>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/LightControlUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/shell/ModalScript.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/QuitFixture.h"

namespace {

using e2etest::PumpUntil;
using e2etest::Way;

class QuitEndToEndTest : public e2etest::QuitFixture {
protected:
    CZelvaronUSBDevice* Board() const { return window->Keyboards().at(0); }
    CZelvaronMouseDevice* Rodent() const { return dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0)); }
    static int StageCode(CZelvaronUSBDevice* device)
    {
        return CJsonFile::ReadJson(device->GetProfilePath())["Device"][0]["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt();
    }

    // Light mode rows (each row's code on the device is the same number) and the levels the
    // scenario sets.
    static constexpr int kKeyboardWave = 1;
    static constexpr int kHalfBrightness = 2;
    static constexpr int kMouseBreathing = 2;
    static constexpr uint8_t kWhite = 0xFF;
    // The keyboard record's bytes: light mode, brightness, WASD swap; the mouse record's: light
    // mode and colour.
    static constexpr int kRecordMode = 1;
    static constexpr int kRecordBrightness = 2;
    static constexpr int kRecordWasdSwap = 19;
    static constexpr int kRecordRed = 6;

    // The keyboard to Wave at half brightness with WASD swapped, the mouse to breathing white
    // and its second DPI stage moved; each on its device. The stage code set.
    int SetTheDevices()
    {
        CZelvaronUSBDevice* board = Board();
        EXPECT_TRUE(PumpUntil([&] { return !board->GetProfilePath().IsEmpty(); })) << "the keyboard read its profile";
        ShowDevice(board);
        OpenFunctionTab(board, L"deng_Op_tab", 1);
        ChooseComboRow(Named<CComboUI>(board->GetLightPanel(), L"light_combo_modeSelect"), kKeyboardWave);
        ClickValue(Named<CSliderUI>(board->GetLightPanel(), L"deng_light_slider"), kHalfBrightness);
        OpenFunctionTab(board, L"system_Op_tab", 4);
        Click(Named<COptionUI>(board, L"wflag_option"));
        EXPECT_TRUE(PumpUntil([&] {
            const std::vector<uint8_t> record = keyboard->ProfileRecord(0);
            return record[kRecordMode] == kKeyboardWave && record[kRecordBrightness] == kHalfBrightness &&
                   record[kRecordWasdSwap] == 1;
        })) << "the keyboard keeps Wave at half brightness with WASD swapped";

        CZelvaronMouseDevice* rodent = Rodent();
        EXPECT_TRUE(PumpUntil([&] { return rodent != nullptr && !rodent->GetProfilePath().IsEmpty(); }))
            << "the mouse read its profile";
        if (HasFailure())
            return 0;
        ShowDevice(rodent);
        OpenFunctionTab(rodent, L"deng_Op_tab", 1);
        ChooseComboRow(Named<CComboUI>(rodent->GetLightPanel(), L"light_combo_modeSelect"), kMouseBreathing);
        Click(Named<COptionUI>(rodent->GetLightPanel(), L"color_option_3"));
        EXPECT_TRUE(PumpUntil([&] {
            const std::vector<uint8_t> record = mouse->ProfileRecord(0);
            return record[kRecordMode] == kMouseBreathing && record[kRecordRed] == kWhite &&
                   record[kRecordRed + 1] == kWhite && record[kRecordRed + 2] == kWhite;
        })) << "the mouse keeps breathing white";
        OpenFunctionTab(rodent, L"system_Op_tab", 4);
        const int before = StageCode(rodent);
        auto* stage = Named<CSliderUI>(rodent, L"DPI_slider_1");
        ClickValue(stage, before == stage->GetMaxValue() / 2 ? stage->GetMaxValue() / 4 : stage->GetMaxValue() / 2);
        EXPECT_TRUE(PumpUntil([&] { return StageCode(rodent) == stage->GetValue(); })) << "the stage is stored";
        return stage->GetValue();
    }
    // What the pages show of those settings: the keyboard's light mode and brightness and its
    // WASD swap, the mouse's light mode, colour and stage.
    std::vector<int> Shown()
    {
        CZelvaronUSBDevice* board = Board();
        CZelvaronMouseDevice* rodent = Rodent();
        const auto number = [&](const wchar_t* edit) {
            return static_cast<int>(std::wcstol(Named<CEditUI>(rodent->GetLightPanel(), edit)->GetText().GetData(), nullptr, 10));
        };
        return {Named<CComboUI>(board->GetLightPanel(), L"light_combo_modeSelect")->GetCurSel(),
                Named<CSliderUI>(board->GetLightPanel(), L"deng_light_slider")->GetValue(),
                Named<COptionUI>(board, L"wflag_option")->IsSelected() ? 1 : 0,
                Named<CComboUI>(rodent->GetLightPanel(), L"light_combo_modeSelect")->GetCurSel(),
                number(L"deng_edit_R"),
                number(L"deng_edit_G"),
                number(L"deng_edit_B"),
                Named<CSliderUI>(rodent, L"DPI_slider_1")->GetValue()};
    }

    // A mouse button given a media function with the pointer: applied, not yet written.
    static constexpr int kKey = 2;
    static constexpr int kMedia = 2;

    void ApplyMediaKey()
    {
        rodent = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0));
        ASSERT_NE(rodent, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !rodent->GetKeyList().empty(); }));
        ASSERT_NO_FATAL_FAILURE(ShowDevice(rodent));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(rodent, L"key_Op_tab", 2));
        Click(rodent->GetKeyButton(kKey));
        ASSERT_TRUE(PumpUntil([&] { return rodent->GetSelectedKey() == kKey; }));
        CKeySetControlUI* panel = rodent->GetKeySetPanel();
        ASSERT_NE(panel, nullptr);
        ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(panel, L"keyset_function_combo")),
                       panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia));
        ChooseComboRow(dynamic_cast<CComboUI*>(pm->FindSubControlByName(panel, L"keyset_media_combo")), kMedia);
        ASSERT_EQ(rodent->GetKeyList()[kKey].Current.FunctionType, MediaKeyCodeTable[kMedia].FunctionType);
        ASSERT_TRUE(window->HasAppliedKeyChanges());
    }

    CZelvaronMouseDevice* rodent = nullptr;
};

TEST_F(QuitEndToEndTest, EscapeStaysAndTheSessionsEndAsksNothingAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ApplyMediaKey());
    const std::vector<uint8_t> table = mouse->KeyTable();

    const HWND main = window->GetHWND();
    const auto question = [] { return FindWindow(L"MsgWnd", nullptr); };
    bool escaped = false;
    {
        shelltest::ModalScript script(main, question);
        script.Then([&] { return question() != nullptr && Viewable(XWindowOf(question())); },
                    [&] {
                        Click(ControlOf(question(), L"MessageText"));
                        const KeyCode escape = XKeysymToKeycode(input, XK_Escape);
                        XTestFakeKeyEvent(input, escape, True, 0);
                        XTestFakeKeyEvent(input, escape, False, 0);
                        XFlush(input);
                        escaped = true;
                    });
        Quit(Way::AltF4);
        ASSERT_TRUE(PumpUntil([&] { return escaped && question() == nullptr; })) << "asked and escaped";
    }
    EXPECT_TRUE(::IsWindow(main)) << "Escape stays";
    EXPECT_TRUE(window->HasAppliedKeyChanges()) << "the change still waits";

    Quit(Way::Sigterm);
    ASSERT_NO_FATAL_FAILURE(WaitUntilEnded(main));
    EXPECT_EQ(mouse->KeyTable(), table) << "nothing new written at the session's end";
}

}  // namespace

namespace {

class QuitWayEndToEndTest : public QuitEndToEndTest, public ::testing::WithParamInterface<Way> {};

TEST_P(QuitWayEndToEndTest, EverySettingIsOnTheDevicesAndThePagesAsLeftAndTheStartChangesNoProfile)
{
    const int stage = SetTheDevices();
    ASSERT_FALSE(HasFailure());
    const std::vector<int> left{kKeyboardWave, kHalfBrightness, 1, kMouseBreathing, kWhite, kWhite, kWhite, stage};
    ASSERT_EQ(Shown(), left);
    const std::vector<uint8_t> keyboardRecord = keyboard->ProfileRecord(0);
    const std::vector<uint8_t> mouseRecord = mouse->ProfileRecord(0);

    const HWND main = window->GetHWND();
    Quit(GetParam());
    ASSERT_NO_FATAL_FAILURE(WaitUntilEnded(main));
    const std::map<std::string, std::string> files = DataFiles();

    ASSERT_NO_FATAL_FAILURE(StartAgainOnNewDevices());
    EXPECT_TRUE(PumpUntil([&] { return Rodent() != nullptr && !Rodent()->GetProfilePath().IsEmpty() && Shown() == left; }))
        << "the pages show what was left";
    EXPECT_EQ(keyboard->ProfileRecord(0), keyboardRecord) << "the keyboard's record as left";
    EXPECT_EQ(mouse->ProfileRecord(0), mouseRecord) << "the mouse's record as left";
    EXPECT_EQ(StageCode(Rodent()), stage);
    EXPECT_EQ(DataFiles(), files) << "the start changed a profile";
}

std::string WayName(const ::testing::TestParamInfo<Way>& info)
{
    return info.param == Way::AltF4 ? "AltF4" : info.param == Way::TrayExit ? "TrayExit" : "Sigterm";
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitWayEndToEndTest, ::testing::Values(Way::AltF4, Way::TrayExit, Way::Sigterm), WayName);

// Alt+F4 needs the window focused with a click on a device's entry, which a start in progress may
// not show yet.
class QuitWhileReadingEndToEndTest : public QuitEndToEndTest, public ::testing::WithParamInterface<Way> {};

// A quit soon after a start, while the keyboard's record is read (its replies slowed), once a
// first start settled and ended: the profiles and the devices' memory are as that start left
// them, whole, and the start after it shows what was set.
TEST_P(QuitWhileReadingEndToEndTest, LeavesTheProfilesAndTheDeviceMemoryWhole)
{
    const int stage = SetTheDevices();
    ASSERT_FALSE(HasFailure());
    const std::vector<int> left{kKeyboardWave, kHalfBrightness, 1, kMouseBreathing, kWhite, kWhite, kWhite, stage};
    const HWND settled = window->GetHWND();
    Quit(Way::Sigterm);
    ASSERT_NO_FATAL_FAILURE(WaitUntilEnded(settled));
    const std::map<std::string, std::string> files = DataFiles();
    const std::map<std::string, std::string> memory = DeviceMemory();
    for (const char* device : {"keyboard", "mouse"})
        ASSERT_EQ(memory.count(folders.StateHome() + "/" + win::kProductName + "/" + device + ".memory"), 1u)
            << device << " keeps what was set in its file";

    ASSERT_NO_FATAL_FAILURE(StartOnNewDevices(std::chrono::milliseconds(20)));
    ASSERT_TRUE(PumpUntil([&] {
        const auto received = keyboard->ReceivedPackets();
        return std::any_of(received.begin(), received.end(),
                           [](const auto& r) { return r.packet.Command() == e2etest::kReadProfileMemory; });
    })) << "the keyboard's record is being read";
    const HWND reading = window->GetHWND();
    Quit(GetParam());
    ASSERT_NO_FATAL_FAILURE(WaitUntilEnded(reading));
    EXPECT_EQ(DataFiles(), files) << "a profile changed";
    EXPECT_EQ(DeviceMemory(), memory) << "a device's memory changed";

    ASSERT_NO_FATAL_FAILURE(StartAgainOnNewDevices());
    EXPECT_TRUE(PumpUntil([&] { return Rodent() != nullptr && !Rodent()->GetProfilePath().IsEmpty() && Shown() == left; }))
        << "the pages show what was left";
    EXPECT_EQ(DataFiles(), files) << "the start changed a profile";
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitWhileReadingEndToEndTest, ::testing::Values(Way::TrayExit, Way::Sigterm), WayName);

}  // namespace

namespace {

// What the exit's question is answered with: Enter (Write) or a click on "Discard".
enum class Answer { Write, Discard };
struct QuestionCase {
    const char* name;
    Way way;
    Answer answer;
};

class QuitQuestionEndToEndTest : public QuitEndToEndTest, public ::testing::WithParamInterface<QuestionCase> {
protected:
    // F11 is the keyboard's key whose factory code is the F11 usage.
    static constexpr uint8_t kF11Usage = 0x44;
    static constexpr int kMute = 7;

    int F11() const
    {
        const std::vector<KeyAssignRecord> keys = dynamic_cast<CZelvaronKeyboardDevice*>(Board())->GetKeyList();
        for (size_t k = 0; k < keys.size(); ++k)
            if (keys[k].Default.Param1 == 0 && keys[k].Default.Param2 == kF11Usage)
                return static_cast<int>(k);
        return -1;
    }
    // The keyboard's key page with F11 clicked: its panel.
    CKeySetControlUI* SelectF11()
    {
        CZelvaronUSBDevice* board = Board();
        EXPECT_TRUE(PumpUntil([&] { return F11() >= 0; })) << "the keyboard's keys are read";
        ShowDevice(board);
        OpenFunctionTab(board, L"key_Op_tab", 2);
        if (HasFailure())
            return nullptr;
        Click(board->GetKeyButton(F11()));
        EXPECT_TRUE(PumpUntil([&] { return board->GetSelectedKey() == F11(); })) << "the click selects F11";
        return board->GetKeySetPanel();
    }
    // F11's place in the keyboard's own key table.
    int F11Position() const { return dynamic_cast<CZelvaronKeyboardDevice*>(Board())->GetKeyPositionMap().at(F11()); }
    // The keyboard's own key table entry at the place.
    std::vector<uint8_t> OnTheKeyboard(int position) const
    {
        const std::vector<uint8_t> table = keyboard->KeyTable();
        return {table.begin() + 3 * position, table.begin() + 3 * position + 3};
    }
};

TEST_P(QuitQuestionEndToEndTest, TheAnswerDecidesWhetherAnAppliedKeyChangeIsThereAfterTheRestart)
{
    const QuestionCase& c = GetParam();
    CKeySetControlUI* panel = SelectF11();
    ASSERT_NE(panel, nullptr);
    ChooseComboRow(Named<CComboUI>(panel, L"keyset_function_combo"), panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia));
    ChooseComboRow(Named<CComboUI>(panel, L"keyset_media_combo"), kMute);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(window->HasAppliedKeyChanges());
    const int position = F11Position();
    const std::vector<uint8_t> factory = OnTheKeyboard(position);
    const KeyAssignCode mute = MediaKeyCodeTable[kMute];
    const std::vector<uint8_t> muted{mute.FunctionType, mute.Param1, mute.Param2};
    ASSERT_NE(factory, muted);

    const HWND main = window->GetHWND();
    const auto question = [] { return FindWindow(L"MsgWnd", nullptr); };
    bool answered = false;
    {
        shelltest::ModalScript script(main, question);
        script.Then([&] { return question() != nullptr && Viewable(XWindowOf(question())); },
                    [&] {
                        if (c.answer == Answer::Write) {
                            Click(ControlOf(question(), L"MessageText"));
                            const KeyCode enter = XKeysymToKeycode(input, XK_Return);
                            XTestFakeKeyEvent(input, enter, True, 0);
                            XTestFakeKeyEvent(input, enter, False, 0);
                            XFlush(input);
                        } else {
                            Click(ControlOf(question(), L"discard_btn"));
                        }
                        answered = true;
                    });
        Quit(c.way);
        ASSERT_TRUE(PumpUntil([&] { return answered && !::IsWindow(main); })) << "asked, answered and closed";
    }
    ASSERT_NO_FATAL_FAILURE(WaitUntilEnded(main));
    const std::vector<uint8_t> expected = c.answer == Answer::Write ? muted : factory;
    EXPECT_EQ(OnTheKeyboard(position), expected) << "on the keyboard at the exit";

    ASSERT_NO_FATAL_FAILURE(StartAgainOnNewDevices());
    panel = SelectF11();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(OnTheKeyboard(position), expected) << "on the keyboard after the restart";
    const KeyAssignCode current = dynamic_cast<CZelvaronKeyboardDevice*>(Board())->GetKeyList()[F11()].Current;
    EXPECT_EQ((std::vector<uint8_t>{current.FunctionType, current.Param1, current.Param2}), expected) << "in the page's keys";
    const bool mediaShown =
        Named<CComboUI>(panel, L"keyset_function_combo")->GetCurSel() == panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia) &&
        Named<CComboUI>(panel, L"keyset_media_combo")->GetCurSel() == kMute;
    EXPECT_EQ(mediaShown, c.answer == Answer::Write) << "the key's panel shows Mute";
    EXPECT_FALSE(window->HasAppliedKeyChanges()) << "nothing waits after the restart";
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitQuestionEndToEndTest,
                         ::testing::Values(QuestionCase{"WriteAtAltF4", Way::AltF4, Answer::Write},
                                           QuestionCase{"WriteAtTheTraysExit", Way::TrayExit, Answer::Write},
                                           QuestionCase{"DiscardAtAltF4", Way::AltF4, Answer::Discard},
                                           QuestionCase{"DiscardAtTheTraysExit", Way::TrayExit, Answer::Discard}),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

}  // namespace
