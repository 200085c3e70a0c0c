// The mouse page's DPI stages, report rate and the pointer, scroll and double-click settings.
// The system settings are kept in the profile only.
#include <cwchar>

#include "devices/mouse/MouseDpiScale.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/SliderUI.h"

namespace {

constexpr int kStageCount = MouseProfileRecord::kStageCount;
constexpr int kReportRateCount = 5;
constexpr wchar_t kSliderBar[] = L"Control/SliderBar_BK1.png";
constexpr wchar_t kActiveThumb[] = L"Control/SliderBar1_Thumb.png";
constexpr wchar_t kThumb[] = L"Control/SliderBar2_Thumb.png";

// The first value takes the lower half: Pack(500, 10) is 0x000A01F4. The cast comes before the
// shift because a uint16_t would be promoted to a signed int, which a high value could overflow.
uint32_t Pack(uint16_t low, uint16_t high) { return low | static_cast<uint32_t>(high) << 16; }

}  // namespace

// ---- DPI stages ----

void CZelvaronMouseDevice::SetDpiStages(std::vector<DpiStageRecord> stages) {
    dpiStages_ = std::move(stages);
    // Passes the member, since the parameter has been moved from.
    profile_.SetDpiStages(dpiStages_);
}

// Makes the stage active in the profile and ticks its box alone; a stage outside the range leaves
// all the boxes unticked.
void CZelvaronMouseDevice::SelectDpiStage(int stage) {
    profile_.SetActiveDpiStage(stage);
    for (int i = 0; i < kStageCount; ++i)
        if (auto* check = static_cast<COptionUI*>(FindIndexed(L"DPI_select_check_", i)))
            check->Selected(i == stage, false);
}

// Shows one stage: the slider takes the device code, the edit the DPI number for it. dpiSlider_
// and dpiEdit_ stay on this stage's controls afterwards. A missing control ends the update at that
// point.
void CZelvaronMouseDevice::SetDpiStageValue(int stage, int code) {
    dpiSlider_ = static_cast<CSliderUI*>(FindIndexed(L"DPI_slider_", stage));
    if (dpiSlider_ == nullptr)
        return;
    dpiSlider_->SetValue(code);
    dpiEdit_ = static_cast<CEditUI*>(FindIndexed(L"DPI_edit_", stage));
    if (dpiEdit_ == nullptr)
        return;
    // The active stage comes from the profile, so call SelectDpiStage first when it changes;
    // otherwise the thumb and the boxes show the old one.
    const bool active = stage == profile_.GetActiveDpiStage();
    dpiSlider_->SetForeImage(kSliderBar);
    dpiSlider_->SetThumbImage(active ? kActiveThumb : kThumb);
    // The active stage cannot be switched off.
    if (auto* enable = static_cast<COptionUI*>(FindIndexed(L"DPI_enable_check_", stage)))
        enable->SetEnabled(!active);
    if (auto* select = static_cast<COptionUI*>(FindIndexed(L"DPI_select_check_", stage)))
        select->Selected(active, false);
    CDuiString text;
    text.Format(L"%d", MouseDpiScale(infoBlock_).ToNumber(code));
    dpiEdit_->SetText(text);
}

void CZelvaronMouseDevice::SetDpiStageEnabled(int stage, int enabled) {
    CControlUI* row = FindIndexed(L"DPI_layout_", stage);
    if (row == nullptr)
        return;
    row->SetEnabled(enabled != 0);
    dpiEnableCheck_ = static_cast<COptionUI*>(FindIndexed(L"DPI_enable_check_", stage));
    if (dpiEnableCheck_ == nullptr)
        return;
    dpiEnableCheck_->Selected(enabled != 0, false);
    if (enabled != 0)
        return;
    // The last enabled stage cannot be switched off.
    COptionUI* onlyOne = nullptr;
    int selected = 0;
    // Counts the ticked boxes after this stage's own box was cleared, so the result is what
    // remains enabled.
    for (int i = 0; i < kStageCount; ++i) {
        auto* check = static_cast<COptionUI*>(FindIndexed(L"DPI_enable_check_", i));
        if (check != nullptr && check->IsSelected()) {
            ++selected;
            onlyOne = check;
        }
    }
    // With exactly one left, onlyOne is that box, and locking it keeps the user from disabling the
    // last stage.
    if (selected == 1)
        onlyOne->SetEnabled(false);
}

// A stage whose box is not on the page counts as disabled.
bool CZelvaronMouseDevice::IsDpiStageEnabled(int stage) {
    dpiEnableCheck_ = static_cast<COptionUI*>(FindIndexed(L"DPI_enable_check_", stage));
    return dpiEnableCheck_ != nullptr && dpiEnableCheck_->IsSelected();
}

// Returns the device code, not the DPI number. A missing slider gives 0, which is also a valid
// code.
int CZelvaronMouseDevice::GetDpiSliderValue(int stage) {
    dpiSlider_ = static_cast<CSliderUI*>(FindIndexed(L"DPI_slider_", stage));
    return dpiSlider_ != nullptr ? dpiSlider_->GetValue() : 0;
}

// Reads the leading number, so "800abc" counts as 800. Empty text or text without a number reads
// as 0, which ToCode raises to the lowest DPI, giving code 0.
int CZelvaronMouseDevice::DpiEditToCode(int stage) {
    dpiEdit_ = static_cast<CEditUI*>(FindIndexed(L"DPI_edit_", stage));
    if (dpiEdit_ == nullptr)
        return 0;
    const CDuiString text = dpiEdit_->GetText();
    const long number = std::wcstol(text.GetData(), nullptr, 10);
    // Numbers beyond what a DPI number can be count as the largest.
    const int clamped = number > 0xFFFFF ? 0xFFFFF : static_cast<int>(number);
    return MouseDpiScale(infoBlock_).ToCode(clamped);
}

// Returns 0 when the stage has no colour control, so the caller cannot tell that from a colour of
// 0.
DWORD CZelvaronMouseDevice::GetDpiColor(int stage) {
    CControlUI* option = FindIndexed(L"DPI_color_option_", stage);
    return option != nullptr ? option->GetBkColor() : 0;
}

void CZelvaronMouseDevice::SetDpiColor(int stage, DWORD argb) {
    if (CControlUI* option = FindIndexed(L"DPI_color_option_", stage))
        option->SetBkColor(argb);
}

void CZelvaronMouseDevice::SelectPollingRateOption(int index) {
    // An index outside the options selects the first one, the same rule WriteDeviceRecord applies
    // to the record.
    if (index < 0 || index >= kReportRateCount)
        index = 0;
    for (int i = 0; i < kReportRateCount; ++i) {
        auto* option = static_cast<COptionUI*>(FindIndexed(L"polling_rate_option_", i));
        if (option == nullptr)
            continue;
        pollingRateOption_ = option;
        option->Selected(i == index, false);
    }
}

// ---- System settings ----

void CZelvaronMouseDevice::SetSystemStages(uint32_t word0, uint32_t word1, uint32_t word2) {
    // Each word carries two settings, the first in its lower half: word0 0x000A01F4 gives a
    // double-click time of 500 and a mouse speed of 10. The casts cut off the upper half.
    systemStages_.DoubleClickTime = static_cast<uint16_t>(word0);
    systemStages_.MouseSpeed = static_cast<uint16_t>(word0 >> 16);
    systemStages_.PointerPrecision = static_cast<uint16_t>(word1);
    systemStages_.ScorllPage = static_cast<uint16_t>(word1 >> 16);
    systemStages_.WheelScorlllinse = static_cast<uint16_t>(word2);
    systemStages_.ReportRate = static_cast<uint16_t>(word2 >> 16);
    profile_.SetSystemStages(systemStages_);
}

// Packs the fields in the order SetSystemStages unpacks them, so the words can be passed back
// unchanged; change the two together.
std::array<uint32_t, 3> CZelvaronMouseDevice::GetSystemStages() const {
    return {Pack(systemStages_.DoubleClickTime, systemStages_.MouseSpeed),
            Pack(systemStages_.PointerPrecision, systemStages_.ScorllPage),
            Pack(systemStages_.WheelScorlllinse, systemStages_.ReportRate)};
}

// Looks a control up once and keeps the pointer in the member passed by reference. A control that
// was not found is searched for again at the next call. A kept pointer is valid only as long as
// its control lives.
template <class T>
T* CZelvaronMouseDevice::SystemControl(T*& cached, const wchar_t* name) {
    if (cached == nullptr)
        cached = static_cast<T*>(FindPageControl(name));
    return cached;
}

// Puts the kept settings on the page, skipping missing controls. The report rate is not among
// them; SelectPollingRateOption shows that.
void CZelvaronMouseDevice::ShowSystemStages() {
    if (CSliderUI* slider = SystemControl(pointerSpeedSlider_, L"pointer_speed_slider"))
        slider->SetValue(systemStages_.MouseSpeed);
    if (COptionUI* check = SystemControl(pointerPrecisionCheck_, L"pointer_precision_check"))
        check->Selected(systemStages_.PointerPrecision != 0, false);
    SetScrollSettings(systemStages_.ScorllPage, systemStages_.WheelScorlllinse);
    if (CSliderUI* slider = SystemControl(doubleClickSlider_, L"double_click_slider"))
        slider->SetValue(systemStages_.DoubleClickTime);
}

// Reads the slider's present position, which may differ from systemStages_ until SetSystemStages
// is called.
int CZelvaronMouseDevice::GetPointerSpeed() {
    CSliderUI* slider = SystemControl(pointerSpeedSlider_, L"pointer_speed_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

bool CZelvaronMouseDevice::IsPointerPrecision() {
    COptionUI* check = SystemControl(pointerPrecisionCheck_, L"pointer_precision_check");
    return check != nullptr && check->IsSelected();
}

void CZelvaronMouseDevice::SetScrollSettings(int page, int lines) {
    COptionUI* check = SystemControl(scrollPageCheck_, L"scrolls_page_check");
    CSliderUI* slider = SystemControl(scrollSpeedSlider_, L"scroll_speed_slider");
    // Both controls are needed: if either is missing, neither the page nor scrollPage_ and
    // scrollLines_ change.
    if (check == nullptr || slider == nullptr)
        return;
    check->Selected(page != 0, false);
    slider->SetValue(lines);
    scrollPage_ = static_cast<uint8_t>(page);
    scrollLines_ = static_cast<uint8_t>(lines);
}

bool CZelvaronMouseDevice::IsScrollPage() {
    COptionUI* check = SystemControl(scrollPageCheck_, L"scrolls_page_check");
    return check != nullptr && check->IsSelected();
}

int CZelvaronMouseDevice::GetScrollSpeed() {
    CSliderUI* slider = SystemControl(scrollSpeedSlider_, L"scroll_speed_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

int CZelvaronMouseDevice::GetDoubleClickSpeed() {
    CSliderUI* slider = SystemControl(doubleClickSlider_, L"double_click_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

// The upper limit is the slider's own, so it follows the page's layout; 0 means there is no
// slider.
int CZelvaronMouseDevice::GetDoubleClickSpeedMax() {
    CSliderUI* slider = SystemControl(doubleClickSlider_, L"double_click_slider");
    return slider != nullptr ? slider->GetMaxValue() : 0;
}
