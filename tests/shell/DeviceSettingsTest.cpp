// The DPI stages and system settings edited on the mouse and keyboard pages through the routing:
// the bytes of the device's record, what the profile keeps, and what is only saved.
#include <algorithm>
#include <string>
#include <vector>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "devices/mouse/MouseDpiScale.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/RichEditUI.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/shell/DevicePageFixture.h"

namespace {

// Stage N of the mouse's record starts at 14 + 9 N: enabled, XY, code X (2), code Y (2), R, G, B.
constexpr int StageAt(int stage) { return 14 + 9 * stage; }

// Edits settings on a device's page as a user would and compares three places: the record held by
// the simulated firmware, the profile file on disk and the controls on the page. Show() makes the
// page current and must come first, since the helpers look up controls and the profile through
// `page`. Helpers set a control's value and then send the notification that the routing acts on.
// Counting record writes before and after an edit tells a setting that is sent from one that is
// only saved.
class DeviceSettings : public shelltest::DevicePageFixture {
protected:
    // Reads the file anew on each call, so it shows what has really been saved; the settings sit
    // in the first entry of "Device".
    Json::Value Saved() { return CJsonFile::ReadJson(page->GetProfilePath())["Device"][0]; }
    static int Code(const std::vector<uint8_t>& record, int stage)
    {
        // The code is stored low byte first. Stage 2 starts at 14 + 18 = 32, so its code is in
        // bytes 34 and 35; 0x2C, 0x01 would give 300.
        return record[StageAt(stage) + 2] | record[StageAt(stage) + 3] << 8;
    }
    // Sets the value first, because the handler reads it from the slider. The default type stands
    // for the release; "movevaluechanged" is sent while dragging.
    void Slide(const wchar_t* name, int value, const wchar_t* type = L"valuechanged")
    {
        auto* slider = Page<CSliderUI>(name);
        slider->SetValue(value);
        NotifyFrom(type, slider);
    }
    // A typed text takes effect when the edit loses the focus, not on each key.
    void TypeAndLeave(const wchar_t* name, const wchar_t* text)
    {
        Page(name)->SetText(text);
        NotifyFrom(L"killfocus", Page(name));
    }
    MouseDpiScale Scale() const
    {
        DeviceInfoBlock block;
        const std::vector<uint8_t> info = mouse->InfoBlock();
        // The info block must not be longer than block.bytes, as the copy has no bound of its own.
        std::copy(info.begin(), info.end(), block.bytes.begin());
        return MouseDpiScale(block);
    }
};

TEST_F(DeviceSettings, ADraggedDpiSliderShowsItsDpiAndTheReleaseWritesTheStageOnce)
{
    Show(window->Mice());
    // Counted after Show(), so writes made by opening the page are left out.
    const int before = RecordWrites(*mouse);
    Slide(L"DPI_slider_2", 40, L"movevaluechanged");
    // The edit shows the DPI number, while slider, record and profile hold the sensor's code; the
    // scale converts 40 into the text expected here.
    EXPECT_EQ(Page(L"DPI_edit_2")->GetText(), CDuiString(std::to_wstring(Scale().ToNumber(40)).c_str()));
    EXPECT_EQ(RecordWrites(*mouse), before) << "nothing is written while dragging";
    EXPECT_NE(Saved()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 40);

    Slide(L"DPI_slider_2", 41);
    EXPECT_EQ(RecordWrites(*mouse), before + 1);
    EXPECT_EQ(Code(mouse->ProfileRecord(0), 2), 41);
    EXPECT_EQ(Saved()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 41);
}

TEST_F(DeviceSettings, ATypedDpiIsBoundedToTheSensorsRange)
{
    Show(window->Mice());
    // Bounding the largest 16-bit value gives the sensor's highest code, so the test needs no
    // fixed limit.
    const int highest = Scale().BoundCode(0xFFFF);
    struct Case {
        std::wstring typed;
        int code;
    };
    // Too high a number ends at the highest code; a text that is no number and a negative one both
    // end at code 0. The last case types the DPI of code 12 and must get 12 back.
    for (const Case& c : {Case{L"999999", highest}, Case{L"abc", 0}, Case{L"-50", 0},
                          Case{std::to_wstring(Scale().ToNumber(12)), 12}}) {
        SCOPED_TRACE(win::WideToUtf8(c.typed));
        TypeAndLeave(L"DPI_edit_1", c.typed.c_str());
        EXPECT_EQ(Code(mouse->ProfileRecord(0), 1), c.code);
        EXPECT_EQ(Page<CSliderUI>(L"DPI_slider_1")->GetValue(), c.code);
        // The edit is rewritten with the number of the bounded code, so "999999" does not stay on
        // the page.
        EXPECT_EQ(Page(L"DPI_edit_1")->GetText(), CDuiString(std::to_wstring(Scale().ToNumber(c.code)).c_str()));
        EXPECT_EQ(Saved()["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt(), c.code);
    }
}

TEST_F(DeviceSettings, StageChecksAndTheReportRateReachTheMouse)
{
    Show(window->Mice());
    Choose(L"DPI_enable_check_3", false);
    // Byte 14 + 27 = 41, the enabled flag of stage 3.
    EXPECT_EQ(mouse->ProfileRecord(0)[StageAt(3)], 0);
    EXPECT_EQ(Saved()["DPIStages"]["StageDPIs"][3]["StageActive"].asInt(), 0);
    Choose(L"DPI_enable_check_3", true);
    EXPECT_EQ(mouse->ProfileRecord(0)[StageAt(3)], 1);

    Slide(L"DPI_slider_4", 30);
    Choose(L"DPI_select_check_4");
    EXPECT_EQ(mouse->ProfileRecord(0)[12], 4) << "the active stage";
    EXPECT_EQ(Saved()["DPIStages"]["StageActive"].asInt(), 4);

    Choose(L"polling_rate_option_3");
    EXPECT_EQ(mouse->ProfileRecord(0)[11], 3);
    EXPECT_EQ(Saved()["ReportStages"]["StageActive"].asInt(), 3);
}

TEST_F(DeviceSettings, PointerWheelAndDoubleClickAreSavedButNotSent)
{
    Show(window->Mice());
    const int before = RecordWrites(*mouse);
    Slide(L"pointer_speed_slider", 17);
    Choose(L"pointer_precision_check", false);
    Slide(L"double_click_slider", 640);
    Choose(L"scrolls_page_check", true);
    // Follows the page check on purpose: the two ways of scrolling exclude each other, and the
    // later edit wins. Checking the page option again below sets it back to 1.
    Slide(L"scroll_speed_slider", 7);
    const Json::Value settings = Saved()["SystemStages"];
    EXPECT_EQ(settings["MouseSpeed"].asInt(), 17);
    EXPECT_EQ(settings["PointerPrecision"].asInt(), 0);
    EXPECT_EQ(settings["DoubleClickTime"].asInt(), 640);
    EXPECT_EQ(settings["WheelScorlllinse"].asInt(), 7);
    EXPECT_EQ(settings["ScorllPage"].asInt(), 0) << "a wheel speed clears scrolling by page";
    EXPECT_FALSE(Page<COptionUI>(L"scrolls_page_check")->IsSelected());
    Choose(L"scrolls_page_check", true);
    EXPECT_EQ(Saved()["SystemStages"]["ScorllPage"].asInt(), 1);
    EXPECT_EQ(RecordWrites(*mouse), before);
}

TEST_F(DeviceSettings, KeyboardFlagsAndPollingRateAreWrittenTheRepeatSettingsOnlySaved)
{
    Show(window->Keyboards());
    struct Case {
        const wchar_t* option;
        const char* key;
        int byte;
    };
    // Each row ties an option to its profile key and its byte in the keyboard's record; the bytes
    // do not follow the order of the rows.
    for (const Case& c : {Case{L"winlockflag_option", "WinFlag", 21}, Case{L"wflag_option", "WFlag", 19},
                          Case{L"6flag_option", "Key6Flag", 20}}) {
        SCOPED_TRACE(c.key);
        // Goes on and then off, so a flag that can only be set would fail.
        for (bool on : {true, false}) {
            Choose(c.option, on);
            EXPECT_EQ(keyboard->ProfileRecord(0)[c.byte], on ? 1 : 0);
            EXPECT_EQ(Saved()["SystemStages"][c.key].asInt(), on ? 1 : 0);
        }
    }
    Choose(L"polling_rate_option_2");
    EXPECT_EQ(keyboard->ProfileRecord(0)[22], 2);
    EXPECT_EQ(Saved()["SystemStages"]["PollingRate"].asInt(), 2);

    const int before = RecordWrites(*keyboard);
    Choose(L"repeat_delay_check_2");
    Slide(L"repeat_rate_slider", 8);
    EXPECT_EQ(Saved()["SystemStages"]["RepeatDelay"].asInt(), 2);
    EXPECT_EQ(Saved()["SystemStages"]["Repeat"].asInt(), 8);
    EXPECT_EQ(RecordWrites(*keyboard), before) << "repeat settings are saved without a record write";

    Page(L"repeat_input_richedit")->SetText(L"aaaa");
    Click(L"reset_repeat_btn");
    EXPECT_TRUE(Page(L"repeat_input_richedit")->GetText().IsEmpty());
}

// The keyboard's and the mouse's report-rate options share their names: each page shows the rate
// of its own profile from the start, whichever page was filled last.
TEST_F(DeviceSettings, EachPageShowsItsOwnReportRateFromTheStart)
{
    struct Case {
        const std::vector<CZelvaronUSBDevice*>& list;
        const char* member;
        const char* stages;
        int options;
    };
    const Case cases[] = {
        {window->Keyboards(), "PollingRate", "SystemStages", 4},
        {window->Mice(), "StageActive", "ReportStages", 5},
    };
    for (const Case& c : cases) {
        Show(c.list);
        SCOPED_TRACE(c.member);
        // The expected rate is read from the page's own profile, so the test holds for whatever
        // rate the default has.
        const int rate = Saved()[c.stages][c.member].asInt();
        for (int i = 0; i < c.options; ++i) {
            auto* option = Page<COptionUI>((L"polling_rate_option_" + std::to_wstring(i)).c_str());
            // Checks every option, so exactly the one for the saved rate may be selected; a second
            // selected one fails too.
            EXPECT_EQ(option->IsSelected(), i == rate) << "option " << i;
        }
    }
}

TEST_F(DeviceSettings, SettingsOfAnotherKindsPageDoNothing)
{
    Show(window->Headsets());
    const std::string saved = CJsonFile::ReadJson(page->GetProfilePath()).toStyledString();
    const int before = RecordWrites(*headset);
    // These names belong to the mouse and keyboard pages. Sent while a headset page is current,
    // they must change neither its profile nor its record.
    for (const wchar_t* name : {L"polling_rate_option_3", L"winlockflag_option", L"DPI_select_check_1", L"repeat_delay_check_2"}) {
        COptionUI option;
        option.SetName(name);
        NotifyFrom(L"selectchanged", &option);
    }
    EXPECT_EQ(CJsonFile::ReadJson(page->GetProfilePath()).toStyledString(), saved);
    EXPECT_EQ(RecordWrites(*headset), before);
}

TEST_F(DeviceSettings, TheToolsDpiEditIsHeldBetween200And6500)
{
    Show(window->Mice());
    auto* root = dynamic_cast<CContainerUI*>(window->FindControl(L"root"));
    ASSERT_NE(root, nullptr);
    auto* edit = new CEditUI();
    edit->SetName(L"tavix_DPI_edit_0");
    auto* slider = new CSliderUI();
    slider->SetName(L"tavix_DPI_slider_0");
    // Lies above 6500, so the limit seen below comes from the edit's handling and not from the
    // slider's own range.
    slider->SetMaxValue(10000);
    // The container takes over both controls, so the test does not delete them.
    root->Add(edit);
    root->Add(slider);
    for (const auto& [typed, shown] : {std::pair{L"7000", L"6500"}, std::pair{L"50", L"200"}, std::pair{L"x", L"200"},
                                       std::pair{L"1600", L"1600"}}) {
        // 7000 is lowered to 6500 and 50 raised to 200; "x" is no number and ends at the lower
        // limit; 1600 is in range and stays.
        edit->SetText(typed);
        NotifyFrom(L"killfocus", edit);
        EXPECT_EQ(edit->GetText(), CDuiString(shown));
        EXPECT_EQ(slider->GetValue(), std::stoi(shown));
    }
    // The other direction: dragging the slider fills the edit.
    slider->SetValue(3200);
    NotifyFrom(L"movevaluechanged", slider);
    EXPECT_EQ(edit->GetText(), CDuiString(L"3200"));
}

}  // namespace
