// End to end: a write the device does not take is not shown as done. A key table "Save to
// device" could not write keeps its buttons and the exit's question, the window says so once,
// and the keyboard gets the table when it comes back; a report rate and a DPI the mouse refused
// are told once and reach the mouse once it takes them.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/OptionUI.h"
#include "profile/JsonFile.h"
#include "tests/support/ScriptedMsgBox.h"
// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;

constexpr const wchar_t* kNotTaken = L"message_device_not_taken";

class RefusedWriteEndToEndTest : public e2etest::DevicePageFixture {
protected:
    void SetUp() override
    {
        DevicePageFixture::SetUp();
        // After the program's own message box, which the start installs.
        box.emplace();
    }
    int NoticesShown() const
    {
        const std::vector<std::wstring> texts = box->Texts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), std::wstring(kNotTaken)));
    }

    std::optional<testsupport::ScriptedMsgBox> box;
};

struct KeyboardFault {
    const char* name;
    sim::FaultKind kind;
};

class RefusedKeyTableEndToEndTest : public RefusedWriteEndToEndTest, public ::testing::WithParamInterface<KeyboardFault> {
protected:
    static constexpr int kKey = 10;
    static constexpr int kMedia = 2;

    CZelvaronKeyboardDevice* Board() const { return dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().at(0)); }
    CControlUI* Write() { return Named<CControlUI>(Board()->GetKeySetPanel(), L"key_butt_prosave"); }
    void ShowKeys()
    {
        ASSERT_NO_FATAL_FAILURE(ShowDevice(Board()));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(Board(), L"key_Op_tab", 2));
    }
    bool OnTheKeyboard() const
    {
        const int position = Board()->GetKeyPositionMap().at(kKey);
        const std::vector<uint8_t> table = keyboard->KeyTable();
        const KeyAssignCode media = MediaKeyCodeTable[kMedia];
        return std::array<uint8_t, 3>{table.at(3 * position), table.at(3 * position + 1), table.at(3 * position + 2)} ==
               std::array<uint8_t, 3>{media.FunctionType, media.Param1, media.Param2};
    }
    Json::Value SavedAssignment() const
    {
        return CJsonFile::ReadJson(Board()->GetProfilePath())["Device"][0]["KeyList"][kKey]["Assignment"];
    }
};

// A media function chosen for a key and "Save to device" clicked while the keyboard takes no
// writes: the buttons stay, the exit would still ask, the window says once that the keyboard did
// not take it; once the keyboard is back it has the key, and a second click settles the page.
TEST_P(RefusedKeyTableEndToEndTest, AKeyTableTheKeyboardDidNotTakeStaysWaitingAndReachesItWhenItIsBack)
{
    WaitUntilConnected();
    ASSERT_TRUE(PumpUntil([&] { return !Board()->GetKeyList().empty(); }));
    ASSERT_NO_FATAL_FAILURE(ShowKeys());
    Click(Board()->GetKeyButton(kKey));
    ASSERT_TRUE(PumpUntil([&] { return Board()->GetSelectedKey() == kKey; }));
    CKeySetControlUI* panel = Board()->GetKeySetPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(Named<CComboUI>(panel, L"keyset_function_combo"),
                                           panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia)));
    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(Named<CComboUI>(panel, L"keyset_media_combo"), kMedia));
    ASSERT_TRUE(window->HasAppliedKeyChanges());
    const Json::Value original = SavedAssignment();

    keyboard->InjectFault({.kind = GetParam().kind, .times = -1});
    Click(Write());
    ASSERT_TRUE(PumpUntil([&] { return NoticesShown() > 0; })) << "the window says the keyboard did not take it";
    EXPECT_NE(SavedAssignment(), original) << "the profile keeps the key";
    EXPECT_FALSE(OnTheKeyboard()) << "the keyboard has not taken it";
    keyboard->ClearFaults();
    EXPECT_TRUE(Write()->IsEnabled()) << "\"Save to device\" stays";
    EXPECT_TRUE(window->HasAppliedKeyChanges()) << "the exit still asks";
    EXPECT_TRUE(PumpUntil([&] { return OnTheKeyboard(); })) << "the keyboard gets the key once it is back";
    EXPECT_EQ(NoticesShown(), 1) << "said once";

    Click(Write());
    EXPECT_TRUE(PumpUntil([&] { return !Write()->IsEnabled(); })) << "written, the change no longer waits";
    EXPECT_FALSE(window->HasAppliedKeyChanges());
    EXPECT_EQ(NoticesShown(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedKeyTableEndToEndTest,
                         ::testing::Values(KeyboardFault{"NoReply", sim::FaultKind::NoReply},
                                           KeyboardFault{"StatusError", sim::FaultKind::StatusError}),
                         [](const ::testing::TestParamInfo<KeyboardFault>& info) { return std::string(info.param.name); });

// A report rate and a DPI set while the mouse refuses every write: both shown and saved, one notice
// for the two; once the mouse takes writes again its record has them, also after a restart.
TEST_F(RefusedWriteEndToEndTest, AReportRateAndADpiTheMouseRefusedAreToldOnceAndReachItWhenItTakesThem)
{
    WaitUntilConnected();
    auto* rodent = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0));
    ASSERT_NE(rodent, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowDevice(rodent));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(rodent, L"system_Op_tab", 4));
    // The record's report-rate byte and its second stage's DPI code (low byte).
    constexpr int kRecordRate = 11;
    constexpr int kRecordStageCode = 14 + 9 + 2;
    const std::vector<uint8_t> before = mouse->ProfileRecord(0);
    const int rate = before.at(kRecordRate) == 3 ? 2 : 3;
    auto* stage = Named<CSliderUI>(rodent, L"DPI_slider_1");
    ASSERT_NE(stage, nullptr);
    const int code = before.at(kRecordStageCode) == stage->GetMaxValue() / 2 ? stage->GetMaxValue() / 4 : stage->GetMaxValue() / 2;
    const auto saved = [&] {
        const Json::Value device = CJsonFile::ReadJson(rodent->GetProfilePath())["Device"][0];
        return std::vector<int>{device["ReportStages"]["StageActive"].asInt(), device["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt()};
    };
    const auto onTheMouse = [&] {
        const std::vector<uint8_t> record = mouse->ProfileRecord(0);
        return std::vector<int>{record.at(kRecordRate), record.at(kRecordStageCode)};
    };
    const std::vector<int> wanted{rate, code};

    mouse->InjectFault({.kind = sim::FaultKind::StatusRefused, .times = -1});
    Click(Named<COptionUI>(rodent, (L"polling_rate_option_" + std::to_wstring(rate)).c_str()));
    ASSERT_TRUE(PumpUntil([&] { return NoticesShown() == 1; })) << "the window says the mouse did not take it";
    ASSERT_NO_FATAL_FAILURE(ClickValue(stage, code));
    EXPECT_TRUE(PumpUntil([&] { return saved() == wanted; })) << "the profile saves both";
    EXPECT_TRUE(rodent->HasPendingWrites());
    EXPECT_EQ(NoticesShown(), 1) << "said once for the two";

    mouse->ClearFaults();
    EXPECT_TRUE(PumpUntil([&] { return onTheMouse() == wanted; })) << "the mouse gets both once it takes writes";
    EXPECT_TRUE(PumpUntil([&] { return !rodent->HasPendingWrites(); }));

    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    pm = window->GetPaintManager();
    WaitUntilConnected();
    rodent = dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0));
    ASSERT_NO_FATAL_FAILURE(ShowDevice(rodent));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(rodent, L"system_Op_tab", 4));
    stage = Named<CSliderUI>(rodent, L"DPI_slider_1");
    EXPECT_TRUE(PumpUntil([&] {
        return stage->GetValue() == code && Named<COptionUI>(rodent, (L"polling_rate_option_" + std::to_wstring(rate)).c_str())->IsSelected();
    })) << "the page after a restart";
    EXPECT_EQ(saved(), wanted) << "the profile after a restart";
    EXPECT_EQ(onTheMouse(), wanted) << "the mouse after a restart";
}

}  // namespace
