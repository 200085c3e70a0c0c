#pragma once
// The lighting panel of a device page: shows one device's light settings and music-light
// setting, and enables only the controls the selected light mode uses, by device kind.
#include <cstdint>
#include <vector>

#include "platform/dui/HorizontalLayoutUI.h"
#include "profile/ProfileRecords.h"

class CComboUI;
class CColorPaletteUI;
class COptionUI;
class CSliderUI;

// What a device page gives its lighting panel: one name (a text id) and visible flag per mode.
struct LightModeSetup {
    std::vector<CDuiString> names;
    std::vector<int> visible;
    int maxBrightness = 0;
    int maxSpeed = 0;
};

class CLightControlUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();

    void SetDeviceKind(int kind) { m_nKind = kind; }
    int GetDeviceKind() const { return m_nKind; }
    void SetLightModes(LightModeSetup setup);
    void SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3);
    void SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2);
    AudioLightRecord GetAudioLightInfo(int takeButtonColour);
    int GetCustomMode();
    void SelectCustomMode(int row);
    void SelectLightMode(int row);
    int GetLightMode();
    // True when the mode list has that row and shows it.
    bool IsLightModeVisible(int row);
    void SelectZZCCMode(int row);
    int GetZZCCMode();
    void SetSameModeAvailable(bool several);

    void SetBrightness(int value);
    int GetBrightness();
    void SetSpeed(int value);
    int GetSpeed();
    void SetRedText(const CDuiString& text);
    CDuiString GetRedText();
    void SetGreenText(const CDuiString& text);
    CDuiString GetGreenText();
    void SetBlueText(const CDuiString& text);
    CDuiString GetBlueText();
    // Also colours the colour button.
    void SetPaletteColor(DWORD colour);
    DWORD GetPaletteColor();
    // Also marks the preset swatch of that colour, and only that one.
    void SetColorButtonColor(DWORD colour);
    void SetSevenColor(int on);
    int IsSevenColor();
    // Non-zero: "deng_FXL_check" selected.
    void SetDirection(int left);
    DWORD GetPresetColor(int number);
    // The value of the red (0), green (1) or blue (2) edit read as a decimal number and clamped
    // to 0-255; the edit then shows that value ("-5" becomes "0", "300" "255", "" "0").
    int ReadRgbEdit(int channel);

    DWORD GetLightAudioColor(int number);
    DWORD GetAudioPaletteColor();
    CDuiString GetAudioRgbText(int channel);
    // As ReadRgbEdit, for the music-light colour edits.
    int ReadAudioRgbEdit(int channel);

private:
    CControlUI* Find(const wchar_t* name);
    // The control of that name when it is of the kind the interface name gives, else null.
    template <typename Control>
    Control* FindAs(const wchar_t* name, const wchar_t* kind);
    CComboUI* FindCombo(const wchar_t* name);
    void SelectRow(const wchar_t* combo, int row);
    int CurrentRow(const wchar_t* combo);
    void SetEditText(const wchar_t* name, const CDuiString& text);
    CDuiString EditText(const wchar_t* name);
    DWORD OptionColor(const wchar_t* prefix, int number);
    void MarkPresetOf(DWORD colour);
    int ReadColorEdit(const wchar_t* name);
    // Enables, shows and names the mode's controls by the rules of the device kind.
    void Relayout(int mode);
    void RelayoutKeyboard(int mode);
    void RelayoutMouse(int mode);
    void RelayoutPadOrHeadset(int mode);
    void RelayoutFifthKind(int mode);
    void EnableGroup(const wchar_t* name, bool on);
    void ShowGroup(const wchar_t* name, bool on);
    void SetDirectionTexts(const wchar_t* left, const wchar_t* right);
    void SelectColourTab(int page);

    int m_nKind = 0;
    bool m_bSeveralDevices = false;
    AudioLightRecord m_audio;
};
