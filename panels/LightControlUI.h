#pragma once
// The lighting panel of a device page: shows one device's light settings and music-light
// setting, and enables only the controls the selected light mode uses, by device kind.
#include <cstdint>
#include <vector>

#include "platform/dui/HorizontalLayoutUI.h"
#include "profile/ProfileRecords.h"

class CComboUI;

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
    void SetSameModeAvailable(bool several);

private:
    CControlUI* Find(const wchar_t* name);
    CComboUI* FindCombo(const wchar_t* name);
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
