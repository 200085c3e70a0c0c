// The mouse's DPI stages and the system settings of the mouse and the keyboard, edited on their
// pages: each reads the changed control, stores the value in the device's settings record, saves
// the profile and, where the device's record carries it, writes the record at once (a device that
// does not take it gets it when it comes back, and the user is told). The desktop's own mouse and
// keyboard settings are never changed.
#include <algorithm>

#include "devicelink/DeviceIdInfo.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/SliderUI.h"
#include "profile/TextHelpers.h"
#include "shell/MainWnd.h"

namespace {

constexpr int kDpiStages = MouseProfileRecord::kStageCount;
// The range of the tool's DPI edits.
constexpr int kTavixDpiLowest = 200;
constexpr int kTavixDpiHighest = 6500;

// Splits each word low half first, so 0x000501F4 gives 500 and then 5. The six halves fill
// MouseSystemStages in the order its fields are declared, while StoreMouseSettings packs them by
// name. The two orders must agree, or a change to one setting would shuffle the others.
MouseSystemStages Unpack(const std::array<uint32_t, 3>& words)
{
    return {static_cast<uint16_t>(words[0]),       static_cast<uint16_t>(words[0] >> 16),
            static_cast<uint16_t>(words[1]),       static_cast<uint16_t>(words[1] >> 16),
            static_cast<uint16_t>(words[2]),       static_cast<uint16_t>(words[2] >> 16)};
}

// Widens the high half before the shift, because a uint16_t would otherwise be promoted to a
// signed int and could reach its sign bit. Pack(500, 10) gives 10 * 65536 + 500 = 655860.
uint32_t Pack(uint16_t low, uint16_t high) { return low | static_cast<uint32_t>(high) << 16; }

CDuiString Decimal(int value)
{
    CDuiString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

// Runs the change on a local copy of the stage records, then hands the whole list back, so the
// other stages keep their values. The stage must not be negative: callers check it first, since
// the cast to size_t would turn -1 into a huge number.
template <class Change>
void CMainWnd::StoreDpiStage(CZelvaronMouseDevice& mouse, int stage, Change change)
{
    std::vector<DpiStageRecord> stages = mouse.GetDpiStages();
    // The list only ever grows here. With two records and stage 3 it becomes four long, the new
    // ones value-initialized, so the change may index any stage up to the given one.
    if (stages.size() < static_cast<std::size_t>(stage) + 1)
        stages.resize(static_cast<std::size_t>(stage) + 1);
    change(stages);
    mouse.SetDpiStages(std::move(stages));
    mouse.SaveProfile();
    if (!WriteRecord(mouse))
        TellNotTakenOnce(mouse);
}

// Unpacks all six settings, lets the change touch its own, and packs them all again, because two
// settings share each word. Pass write as true for a setting the device must get at once; with
// false the value goes no further than the profile.
template <class Change>
void CMainWnd::StoreMouseSettings(CZelvaronMouseDevice& mouse, bool write, Change change)
{
    MouseSystemStages settings = Unpack(mouse.GetSystemStages());
    change(settings);
    mouse.SetSystemStages(Pack(settings.DoubleClickTime, settings.MouseSpeed),
                          Pack(settings.PointerPrecision, settings.ScorllPage),
                          Pack(settings.WheelScorlllinse, settings.ReportRate));
    mouse.SaveProfile();
    // When write is false the test stops there, so no write is tried and the user is told nothing.
    if (write && !WriteRecord(mouse))
        TellNotTakenOnce(mouse);
}

// Looks up the current device itself and quietly does nothing unless it is a keyboard. The change
// receives the keyboard along with the settings, so callers read their controls only after that
// check has passed.
template <class Change>
void CMainWnd::StoreKeyboardSettings(bool write, Change change)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || device->GetDeviceKind() != kKindKeyboard)
        return;
    auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device);
    if (keyboard == nullptr)
        return;
    KeyboardSystemStages settings = keyboard->GetSystemStages();
    change(*keyboard, settings);
    keyboard->SetSystemStages(settings);
    keyboard->SaveProfile();
    if (write && !WriteRecord(*keyboard))
        TellNotTakenOnce(*keyboard);
}

// ---- DPI stages ----
// A stage number outside the five stages names no stage: nothing is stored for it.

void CMainWnd::OnDpiStageEnable(int stage)
{
    CZelvaronMouseDevice* mouse = CurrentMouse();
    if (mouse == nullptr || stage < 0 || stage >= kDpiStages)
        return;
    const bool enabled = mouse->IsDpiStageEnabled(stage);
    mouse->SetDpiStageEnabled(stage, enabled ? 1 : 0);
    // Uses the state read above, so the record and the value passed to SetDpiStageEnabled cannot
    // differ.
    StoreDpiStage(*mouse, stage, [&](std::vector<DpiStageRecord>& stages) { stages[stage].StageActive = enabled ? 1 : 0; });
}

void CMainWnd::OnDpiStageSelect(int stage)
{
    CZelvaronMouseDevice* mouse = CurrentMouse();
    if (mouse == nullptr || stage < 0 || stage >= kDpiStages)
        return;
    mouse->SelectDpiStage(stage);
    // Selecting a stage stores the slider values of all stages, not just the selected one. Passing
    // the last stage number makes the list long enough for every index the loop uses.
    StoreDpiStage(*mouse, kDpiStages - 1, [&](std::vector<DpiStageRecord>& stages) {
        for (int i = 0; i < kDpiStages; ++i) {
            const int code = mouse->GetDpiSliderValue(i);
            mouse->SetDpiStageValue(i, code);
            stages[i].StageDPIX = static_cast<uint16_t>(code);
        }
    });
}

// Shared by the slider and the edit, which differ only in the member function that yields the
// code. The same code goes to SetDpiStageValue and into the record.
void CMainWnd::CommitDpiCode(int stage, int (CZelvaronMouseDevice::*read)(int))
{
    CZelvaronMouseDevice* mouse = CurrentMouse();
    if (mouse == nullptr || stage < 0 || stage >= kDpiStages)
        return;
    const int code = (mouse->*read)(stage);
    mouse->SetDpiStageValue(stage, code);
    StoreDpiStage(*mouse, stage, [&](std::vector<DpiStageRecord>& stages) { stages[stage].StageDPIX = static_cast<uint16_t>(code); });
}

void CMainWnd::OnDpiSliderChanged(int stage) { CommitDpiCode(stage, &CZelvaronMouseDevice::GetDpiSliderValue); }

// Passes the slider's value on while it moves, without saving the profile or writing the record.
// Storing is left to OnDpiSliderChanged.
void CMainWnd::OnDpiSliderMoved(int stage)
{
    if (CZelvaronMouseDevice* mouse = CurrentMouse())
        mouse->SetDpiStageValue(stage, mouse->GetDpiSliderValue(stage));
}

void CMainWnd::OnDpiEditCommit(int stage) { CommitDpiCode(stage, &CZelvaronMouseDevice::DpiEditToCode); }

// Works on the named controls alone, such as tavix_DPI_slider_2 and tavix_DPI_edit_2 for stage 2,
// and stores nothing. The cast is unchecked, so the control with the slider's name must be a
// CSliderUI.
void CMainWnd::OnTavixDpiSliderMoved(int stage)
{
    CControlUI* slider = m_pm.FindControl(CDuiString(L"tavix_DPI_slider_") + Decimal(stage));
    CControlUI* edit = m_pm.FindControl(CDuiString(L"tavix_DPI_edit_") + Decimal(stage));
    if (slider != nullptr && edit != nullptr)
        edit->SetText(Decimal(static_cast<CSliderUI*>(slider)->GetValue()));
}

void CMainWnd::OnTavixDpiEditCommit(int stage)
{
    CControlUI* edit = m_pm.FindControl(CDuiString(L"tavix_DPI_edit_") + Decimal(stage));
    if (edit == nullptr)
        return;
    // An entry of 150 becomes 200 and 9000 becomes 6500, while 1600 stays. The result is written
    // back to the edit even if no slider is found, so both show the same number.
    const int value = std::clamp(LeadingDecimal(edit->GetText().str()), kTavixDpiLowest, kTavixDpiHighest);
    edit->SetText(Decimal(value));
    if (CControlUI* slider = m_pm.FindControl(CDuiString(L"tavix_DPI_slider_") + Decimal(stage)))
        static_cast<CSliderUI*>(slider)->SetValue(value);
}

// ---- Report rate ----

void CMainWnd::OnPollingRateSelect(int index)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr)
        return;
    if (device->GetDeviceKind() == kKindMouse) {
        CZelvaronMouseDevice* mouse = CurrentMouse();
        mouse->SelectPollingRateOption(index);
        // The option's index is what gets stored, not a rate in hertz.
        StoreMouseSettings(*mouse, true, [&](MouseSystemStages& settings) { settings.ReportRate = static_cast<uint16_t>(index); });
    } else {
        // Any kind other than a mouse lands here; StoreKeyboardSettings ignores those that are not
        // keyboards.
        StoreKeyboardSettings(true, [&](CZelvaronKeyboardDevice& keyboard, KeyboardSystemStages& settings) {
            keyboard.SelectPollingRateOption(index);
            settings.PollingRate = static_cast<uint16_t>(index);
        });
    }
}

// ---- Keyboard ----

void CMainWnd::OnRepeatDelaySelect(int index)
{
    // Saved to the profile only, as the option's index.
    StoreKeyboardSettings(false, [&](CZelvaronKeyboardDevice& keyboard, KeyboardSystemStages& settings) {
        keyboard.SelectRepeatDelayOption(index);
        settings.RepeatDelay = static_cast<uint16_t>(index);
    });
}

void CMainWnd::OnRepeatRateChanged()
{
    StoreKeyboardSettings(false, [](CZelvaronKeyboardDevice& keyboard, KeyboardSystemStages& settings) {
        settings.Repeat = static_cast<uint16_t>(keyboard.GetRepeatRate());
    });
}

void CMainWnd::OnWinLockOption()
{
    StoreKeyboardSettings(true, [](CZelvaronKeyboardDevice& keyboard, KeyboardSystemStages& settings) {
        settings.WinFlag = keyboard.IsWinLockSelected() ? 1 : 0;
    });
}

void CMainWnd::OnWFlagOption()
{
    StoreKeyboardSettings(true, [](CZelvaronKeyboardDevice& keyboard, KeyboardSystemStages& settings) {
        settings.WFlag = keyboard.IsWFlagSelected() ? 1 : 0;
    });
}

void CMainWnd::On6KeyFlagOption()
{
    StoreKeyboardSettings(true, [](CZelvaronKeyboardDevice& keyboard, KeyboardSystemStages& settings) {
        settings.Key6Flag = keyboard.Is6KeyFlagSelected() ? 1 : 0;
    });
}

// Resets the input on the keyboard's page only; neither the settings nor the profile change.
void CMainWnd::ClearRepeatInput()
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device != nullptr && device->GetDeviceKind() == kKindKeyboard)
        if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device))
            keyboard->ClearRepeatInput();
}

// ---- Mouse pointer, wheel and double click ----

void CMainWnd::OnPointerSpeedChanged()
{
    if (CZelvaronMouseDevice* mouse = CurrentMouse())
        StoreMouseSettings(*mouse, false, [&](MouseSystemStages& settings) {
            settings.MouseSpeed = static_cast<uint16_t>(mouse->GetPointerSpeed());
        });
}

void CMainWnd::OnPointerPrecisionCheck()
{
    if (CZelvaronMouseDevice* mouse = CurrentMouse())
        StoreMouseSettings(*mouse, false, [&](MouseSystemStages& settings) {
            settings.PointerPrecision = mouse->IsPointerPrecision() ? 1 : 0;
        });
}

// Changing the speed also turns page scrolling off, in the record as well as through
// SetScrollSettings.
void CMainWnd::OnScrollSpeedChanged()
{
    CZelvaronMouseDevice* mouse = CurrentMouse();
    if (mouse == nullptr)
        return;
    const int speed = mouse->GetScrollSpeed();
    mouse->SetScrollSettings(0, speed);
    StoreMouseSettings(*mouse, false, [&](MouseSystemStages& settings) {
        settings.WheelScorlllinse = static_cast<uint16_t>(speed);
        settings.ScorllPage = 0;
    });
}

// Keeps the speed beside the page flag. Checking the box at speed 3 stores page 1 and 3; moving
// the speed to 5 afterwards stores page 0 and 5.
void CMainWnd::OnScrollPageCheck()
{
    CZelvaronMouseDevice* mouse = CurrentMouse();
    if (mouse == nullptr)
        return;
    // Both values are read before SetScrollSettings is called, so the record gets what the
    // controls held at the start.
    const int speed = mouse->GetScrollSpeed();
    const int page = mouse->IsScrollPage() ? 1 : 0;
    mouse->SetScrollSettings(page, speed);
    StoreMouseSettings(*mouse, false, [&](MouseSystemStages& settings) {
        settings.ScorllPage = static_cast<uint16_t>(page);
        settings.WheelScorlllinse = static_cast<uint16_t>(speed);
    });
}

void CMainWnd::OnDoubleClickChanged()
{
    if (CZelvaronMouseDevice* mouse = CurrentMouse())
        StoreMouseSettings(*mouse, false, [&](MouseSystemStages& settings) {
            settings.DoubleClickTime = static_cast<uint16_t>(mouse->GetDoubleClickSpeed());
        });
}
