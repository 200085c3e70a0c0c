#include "panels/Voice6533ControlUI.h"

#include "platform/dui/ComboUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/SliderUI.h"

namespace {

constexpr int kPresetCount = 13;
constexpr int kCustomEqRowHeight = 30;

// Builds the name of a numbered control, without leading zeros: "6533_eq_option_" and 3 give
// "6533_eq_option_3".
CDuiString Numbered(const wchar_t* prefix, int n) {
    CDuiString name;
    name.Format(L"%s%d", prefix, n);
    return name;
}

// The interface name and T must belong together: the cast relies on the name alone, and the
// compiler cannot notice a mismatch.
template <class T>
T* As(CControlUI* control, const wchar_t* interfaceName) {
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

}  // namespace

CControlUI* CVoice6533ControlUI::CreateControl() { return new CVoice6533ControlUI(); }

CControlUI* CVoice6533ControlUI::Find(const wchar_t* name) {
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

CControlUI* CVoice6533ControlUI::Cached(CControlUI*& cache, const wchar_t* name) {
    if (cache == nullptr)
        cache = Find(name);
    return cache;
}

// Only a control that offers the "Option" interface is cached; otherwise the member stays null and
// the lookup is repeated next time. Slider and NameCombo work the same way.
COptionUI* CVoice6533ControlUI::Option(COptionUI*& cache, const wchar_t* name) {
    if (cache == nullptr)
        cache = As<COptionUI>(Find(name), L"Option");
    return cache;
}

CSliderUI* CVoice6533ControlUI::Slider(CSliderUI*& cache, const wchar_t* name) {
    if (cache == nullptr)
        cache = As<CSliderUI>(Find(name), L"Slider");
    return cache;
}

CComboUI* CVoice6533ControlUI::NameCombo() {
    if (m_pCustomEqNameCombo == nullptr)
        m_pCustomEqNameCombo = As<CComboUI>(Find(L"custom_eq_name_combo"), L"Combo");
    return m_pCustomEqNameCombo;
}

void CVoice6533ControlUI::SetSliderValue(CSliderUI* slider, int value) {
    if (slider != nullptr)
        slider->SetValue(value);
}

// -1 stands for a missing slider, so callers should check for it before using the result as a
// volume or band value.
int CVoice6533ControlUI::SliderValue(CSliderUI* slider) { return slider != nullptr ? slider->GetValue() : -1; }

// ---- Equaliser ----

void CVoice6533ControlUI::EnableCustomEq(bool enable) {
    if (CControlUI* layout = Cached(m_pCustomEqLayout, L"custom_eq_option_layout"))
        layout->SetEnabled(enable);
}

// Goes through all thirteen options and clears the others itself. Type 5 ticks option 5 and clears
// the other twelve; type 20 clears them all and is stored as 0. The type is stored even when an
// option is missing from the skin.
void CVoice6533ControlUI::SelectEqType(int type) {
    for (int n = 1; n <= kPresetCount; ++n)
        if (auto* option = As<COptionUI>(Find(Numbered(L"6533_eq_option_", n).GetData()), L"Option"))
            option->Selected(n == type, false);
    m_nEqType = type >= 1 && type <= kPresetCount ? type : 0;
}

// The band is the number at the end of the slider's name and is not range-checked; a number
// without a slider changes nothing.
void CVoice6533ControlUI::SetEqBandValue(int band, int value) {
    SetSliderValue(As<CSliderUI>(Find(Numbered(L"6533_eq_hz_slider_", band).GetData()), L"Slider"), value);
}

int CVoice6533ControlUI::GetEqBandValue(int band) {
    return SliderValue(As<CSliderUI>(Find(Numbered(L"6533_eq_hz_slider_", band).GetData()), L"Slider"));
}

// ---- Microphone and monitor ----

void CVoice6533ControlUI::SetMicInChecked(bool on) {
    if (COptionUI* option = Option(m_pMicInOption, L"6533_MicIn_option"))
        option->Selected(on, false);
}

void CVoice6533ControlUI::SetMicMonitorChecked(bool on) {
    if (COptionUI* option = Option(m_pMicMonitorOption, L"6533_MicMoniter_option"))
        option->Selected(on, false);
}

void CVoice6533ControlUI::SetMicInValue(int value) { SetSliderValue(Slider(m_pMicInSlider, L"6533_MicIn_slider"), value); }
int CVoice6533ControlUI::GetMicInValue() { return SliderValue(Slider(m_pMicInSlider, L"6533_MicIn_slider")); }

void CVoice6533ControlUI::SetMicMonitorValue(int value) {
    SetSliderValue(Slider(m_pMicMonitorSlider, L"6533_MicMoniter_slider"), value);
}
int CVoice6533ControlUI::GetMicMonitorValue() { return SliderValue(Slider(m_pMicMonitorSlider, L"6533_MicMoniter_slider")); }

// ---- Custom equalisers ----

void CVoice6533ControlUI::SetCustomEqNameText(const CDuiString& text) {
    if (CControlUI* edit = Cached(m_pCustomEqNameEdit, L"custom_eq_name_edit"))
        edit->SetText(text.GetData());
}

CDuiString CVoice6533ControlUI::GetCustomEqNameText() {
    CControlUI* edit = Cached(m_pCustomEqNameEdit, L"custom_eq_name_edit");
    return edit != nullptr ? edit->GetText() : CDuiString();
}

// Adds a row without looking for an equal name, so adding a name twice gives two rows, told apart
// only by their index.
void CVoice6533ControlUI::AddCustomEqName(const CDuiString& name) {
    CComboUI* combo = NameCombo();
    if (combo == nullptr)
        return;
    auto* row = new CListLabelElementUI();
    // Set before the text, so that a name the user typed is shown as it is and not taken for the
    // id of a text resource.
    row->SetResourceText(false);
    row->SetText(name.GetData());
    row->SetUserData(name.GetData());
    row->SetFixedHeight(kCustomEqRowHeight);
    combo->Add(row);
}

// Without the combo this gives -1, the same as no selection, while GetCustomEqCount gives 0.
int CVoice6533ControlUI::GetCustomEqCurSel() {
    CComboUI* combo = NameCombo();
    return combo != nullptr ? combo->GetCurSel() : -1;
}

int CVoice6533ControlUI::GetCustomEqCount() {
    CComboUI* combo = NameCombo();
    return combo != nullptr ? combo->GetCount() : 0;
}

void CVoice6533ControlUI::SelectCustomEq(int row) {
    if (CComboUI* combo = NameCombo())
        combo->SelectItem1(row, false, false);
    // Done even when the combo is missing, so no name typed for an earlier row stays in the edit.
    SetCustomEqNameText(L"");
}

// The rows behind the removed one move up: after removing row 2, the former row 3 is row 2. Remove
// several rows from the last to the first, or their indices no longer fit.
void CVoice6533ControlUI::RemoveCustomEqAt(int row) {
    if (CComboUI* combo = NameCombo())
        combo->RemoveAt(row);
}

void CVoice6533ControlUI::RemoveAllCustomEq() {
    if (CComboUI* combo = NameCombo())
        combo->RemoveAll();
}

// An empty text can mean that there is no such row or that its name is empty; compare with
// GetCustomEqCount to tell them apart.
CDuiString CVoice6533ControlUI::GetCustomEqNameAt(int row) {
    CComboUI* combo = NameCombo();
    CControlUI* item = combo != nullptr ? combo->GetItemAt(row) : nullptr;
    return item != nullptr ? item->GetText() : CDuiString();
}
