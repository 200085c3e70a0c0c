#pragma once
// The music-light style window: names and red, green and blue levels (0 to 9) of the four
// styles, and which one is selected. It edits its own copy of the record; the opener takes it
// back after the window was confirmed (modal result 1).
#include "platform/dui/WindowImplBase.h"
#include "shell/windows/AudioLightInfo.h"

class COptionUI;
class CSliderUI;

class MusicWnd : public WindowImplBase {
public:
    void SetAudioLightInfo(const AudioLightInfo& info) { m_info = info; }
    AudioLightInfo GetAudioLightInfo() const { return m_info; }
    // 48, 72, 96, 120, 144, 168 or 192; any other is taken as 96.
    void SetDPI(int dpi);

    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    void Notify(TNotifyUI& msg) override;
    // Escape cancels, as "closebtn" does.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"MusicWnd"; }
    CDuiString GetSkinFile() override { return L"music.xml"; }
    DuiMessageMap GetMessageMap() override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void OnWindowInit(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void OnValueChanged(TNotifyUI& msg);
    void OnNameKillFocus(TNotifyUI& msg);
    void OnTimer(UINT_PTR id);

private:
    COptionUI* StyleOption(int style);
    CSliderUI* Slider(int channel);
    // All four style options and the three sliders are in the skin.
    bool HasStyleControls();
    // The first selected style option; 0 when none is (or a style control is missing).
    int GetSelectedStyle();
    // The sliders show the style's colour; nothing when a style control is missing.
    void SetStyleSliders(int style);
    // The style's swatch shows its colour, its levels taken as shares of full light.
    void ShowStyleColour(int style);

    AudioLightInfo m_info;
    CControlUI* m_pCloseBtn = nullptr;
    CControlUI* m_pCaptionCloseBtn = nullptr;
    int m_nDPI = 96;
    COptionUI* m_pStyleOptions[AudioLightInfo::kStyles] = {};
    CSliderUI* m_pGreenSlider = nullptr;
    CSliderUI* m_pBlueSlider = nullptr;
};
