#pragma once
// The headset page's audio panel: thirteen equaliser presets (the thirteenth the user's custom
// equaliser), ten band sliders, the named custom equalisers with a name edit, and the
// microphone and monitor channels with a tick and a volume each. A view with setters and
// getters: the headset device reads it and puts it into the state it has set; nothing here
// raises a selection event.
#include "platform/dui/HorizontalLayoutUI.h"

class CComboUI;
class COptionUI;
class CSliderUI;

class CVoice6533ControlUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();

    void SetDeviceType(int kind) { m_nKind = kind; }
    void EnableCustomEq(bool enable);
    // Shows preset 1-13 as chosen; any other value shows none.
    void SelectEqType(int type);
    int GetEqType() const { return m_nEqType; }
    void SetEqBandValue(int band, int value);
    // -1 when the band has no slider.
    int GetEqBandValue(int band);

    void SetMicInChecked(bool on);
    void SetMicMonitorChecked(bool on);
    void SetMicInValue(int value);
    int GetMicInValue();
    void SetMicMonitorValue(int value);
    int GetMicMonitorValue();

    // Custom equaliser names, one combo row each, shown as typed.
    void SetCustomEqNameText(const CDuiString& text);
    CDuiString GetCustomEqNameText();
    void AddCustomEqName(const CDuiString& name);
    int GetCustomEqCurSel();
    int GetCustomEqCount();
    // Selects the row (-1: none) and empties the name edit.
    void SelectCustomEq(int row);
    void RemoveCustomEqAt(int row);
    void RemoveAllCustomEq();
    CDuiString GetCustomEqNameAt(int row);

private:
    CControlUI* Find(const wchar_t* name);
    // The cached control of that name, looked up again while it is missing.
    CControlUI* Cached(CControlUI*& cache, const wchar_t* name);
    COptionUI* Option(COptionUI*& cache, const wchar_t* name);
    CSliderUI* Slider(CSliderUI*& cache, const wchar_t* name);
    CComboUI* NameCombo();
    static void SetSliderValue(CSliderUI* slider, int value);
    static int SliderValue(CSliderUI* slider);

    CControlUI* m_pCustomEqLayout = nullptr;
    CSliderUI* m_pMicMonitorSlider = nullptr;
    CSliderUI* m_pMicInSlider = nullptr;
    COptionUI* m_pMicInOption = nullptr;
    COptionUI* m_pMicMonitorOption = nullptr;
    CControlUI* m_pCustomEqNameEdit = nullptr;
    CComboUI* m_pCustomEqNameCombo = nullptr;
    int m_nKind = 0;
    int m_nEqType = 0;
};
