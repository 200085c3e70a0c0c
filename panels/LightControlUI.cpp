#include "panels/LightControlUI.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/dui/ButtonUI.h"
#include "platform/dui/ColorPaletteUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/TabLayoutUI.h"

namespace {

// -1: not touched by the mode.
enum State : int8_t { Keep = -1, Off = 0, On = 1 };

struct ModeRow {
    State sevenColour, rgb, palette, brightness, speed, direction;
};

constexpr ModeRow kAllOff{Off, Off, Off, Off, Off, Off};
constexpr ModeRow kAllOn{On, On, On, On, On, Keep};

bool In(int mode, std::initializer_list<int> modes) {
    for (int m : modes)
        if (m == mode)
            return true;
    return false;
}

DWORD Opaque(int red, int green, int blue) {
    return 0xFF000000u | static_cast<DWORD>(red) << 16 | static_cast<DWORD>(green) << 8 | static_cast<DWORD>(blue);
}

template <typename Enable>
void ApplyRow(const ModeRow& row, Enable enable) {
    const std::pair<State, const wchar_t*> groups[] = {
        {row.sevenColour, L"deng_7color_check"}, {row.rgb, L"deng_color_layout"},
        {row.palette, L"colorpallet_layout"},    {row.brightness, L"deng_light_layout"},
        {row.speed, L"deng_speed_layout"},       {row.direction, L"deng_fx_layout"}};
    for (const auto& [state, name] : groups)
        if (state != Keep)
            enable(name, state == On);
}

CDuiString Decimal(int value) {
    CDuiString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

CControlUI* CLightControlUI::CreateControl() { return new CLightControlUI(); }

CControlUI* CLightControlUI::Find(const wchar_t* name) {
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

CComboUI* CLightControlUI::FindCombo(const wchar_t* name) {
    CControlUI* control = Find(name);
    return control != nullptr ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
}

void CLightControlUI::SetLightModes(LightModeSetup setup) {
    if (CComboUI* combo = FindCombo(L"light_combo_modeSelect")) {
        combo->RemoveAll();
        for (std::size_t i = 0; i < setup.names.size(); ++i) {
            auto* row = new CListLabelElementUI();
            row->SetFixedHeight(30);
            row->SetResourceText(true);
            row->SetText(setup.names[i]);
            row->SetUserData(setup.names[i]);
            row->SetVisible(i < setup.visible.size() && setup.visible[i] != 0);
            combo->Add(row);
        }
    }
    if (auto* brightness = static_cast<CSliderUI*>(Find(L"deng_light_slider")))
        brightness->SetMaxValue(setup.maxBrightness);
    if (auto* speed = static_cast<CSliderUI*>(Find(L"deng_speed_slider")))
        speed->SetMaxValue(setup.maxSpeed);
}

void CLightControlUI::SelectLightMode(int row) {
    if (CComboUI* combo = FindCombo(L"light_combo_modeSelect"))
        combo->SelectItem(row, false, false);
    Relayout(row);
}

int CLightControlUI::GetLightMode() {
    CComboUI* combo = FindCombo(L"light_combo_modeSelect");
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) {
    uint8_t b[16];
    const uint32_t words[4] = {word0, word1, word2, word3};
    std::memcpy(b, words, sizeof(b));
    SelectLightMode(b[0]);
    if (auto* brightness = static_cast<CSliderUI*>(Find(L"deng_light_slider")))
        brightness->SetValue(b[1]);
    if (auto* speed = static_cast<CSliderUI*>(Find(L"deng_speed_slider")))
        speed->SetValue(b[2]);
    const wchar_t* edits[3] = {L"deng_edit_R", L"deng_edit_G", L"deng_edit_B"};
    for (int c = 0; c < 3; ++c)
        if (CControlUI* edit = Find(edits[c]))
            edit->SetText(Decimal(b[5 + c]));
    const DWORD colour = Opaque(b[5], b[6], b[7]);
    if (auto* palette = static_cast<CColorPaletteUI*>(Find(L"deng_Color_Pallet")))
        palette->SetSelectColor(colour);
    if (CControlUI* button = Find(L"deng_colordp_btn"))
        button->SetBkColor(colour);
    if (auto* seven = static_cast<COptionUI*>(Find(L"deng_7color_check")))
        seven->Selected(b[4] != 0, false);
    if (CComboUI* zzcc = FindCombo(L"light_combo_ZZCCmodeSelect"))
        zzcc->SelectItem(b[11], false, false);
    auto* left = static_cast<COptionUI*>(Find(L"deng_FXL_check"));
    auto* right = static_cast<COptionUI*>(Find(L"deng_FXR_check"));
    if (left != nullptr && right != nullptr) {
        left->Selected(b[3] != 0, false);
        right->Selected(b[3] == 0, false);
    }
    Relayout(b[0]);
}

int CLightControlUI::GetCustomMode() {
    CComboUI* combo = FindCombo(L"light_combo_custommodeSelect");
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CLightControlUI::SelectCustomMode(int row) {
    if (CComboUI* combo = FindCombo(L"light_combo_custommodeSelect"))
        combo->SelectItem(row, false, false);
}

void CLightControlUI::SetSameModeAvailable(bool several) {
    m_bSeveralDevices = several;
    Relayout(GetLightMode());
}

void CLightControlUI::EnableGroup(const wchar_t* name, bool on) {
    if (CControlUI* control = Find(name))
        control->SetEnabled(on);
}

void CLightControlUI::ShowGroup(const wchar_t* name, bool on) {
    if (CControlUI* control = Find(name))
        control->SetVisible(on);
}

void CLightControlUI::SetDirectionTexts(const wchar_t* left, const wchar_t* right) {
    if (CControlUI* option = Find(L"deng_FXL_check"))
        option->SetText(left);
    if (CControlUI* option = Find(L"deng_FXR_check"))
        option->SetText(right);
}

void CLightControlUI::SelectColourTab(int page) {
    if (auto* tab = static_cast<CTabLayoutUI*>(Find(L"light_color_tablayout")))
        tab->SelectItem(page);
}

void CLightControlUI::Relayout(int mode) {
    switch (m_nKind) {
    case 1: RelayoutKeyboard(mode); break;
    case 2: RelayoutMouse(mode); break;
    case 3:
    case 4:
    case 7: RelayoutPadOrHeadset(mode); break;
    case 5: RelayoutFifthKind(mode); break;
    default: return;
    }
    EnableGroup(L"lighteffect_layout", true);
}

void CLightControlUI::RelayoutKeyboard(int mode) {
    ShowGroup(L"lightcustom_layout", false);
    ShowGroup(L"deng_same_mode", false);
    EnableGroup(L"deng_fx_layout", true);
    ShowGroup(L"deng_speed_layout", true);
    ShowGroup(L"light_combo_ZZCCmodeSelectLayout", false);
    EnableGroup(L"light_color_layout", true);
    SetDirectionTexts(L"light_set_right_to_left_text", L"light_set_left_to_right_text");
    ShowGroup(L"light_combo_AudiomodeSelectLayout", false);
    SelectColourTab(0);

    ModeRow row = kAllOff;
    if (In(mode, {1, 2, 21})) {
        row = kAllOn;
    } else if (In(mode, {3, 24})) {
        row = kAllOn;
        SetDirectionTexts(L"light_set_clockwise_text", L"light_set_anticlockwise_text");
    } else if (In(mode, {4, 11, 26})) {
        row = {Off, Off, Off, On, On, Off};
        EnableGroup(L"light_color_layout", false);
    } else if (In(mode, {5, 7, 8, 9, 10, 13, 14, 15, 22, 23, 25})) {
        row = {On, On, On, On, On, Off};
    } else if (In(mode, {6, 16})) {
        row = {On, On, On, On, Off, Off};
    } else if (mode == 12) {
        row = {Off, Off, Off, On, On, Keep};
        SetDirectionTexts(L"light_set_down_to_up_text", L"light_set_up_to_down_text");
    } else if (mode == 17) {
        row = {Off, Off, Off, On, On, Off};
        ShowGroup(L"deng_speed_layout", false);
        ShowGroup(L"light_combo_ZZCCmodeSelectLayout", true);
        EnableGroup(L"light_color_layout", false);
    } else if (mode == 18) {
        row = {Off, Off, Off, On, Off, On};
        EnableGroup(L"light_color_layout", false);
        SetDirectionTexts(L"light_set_outside_to_inside_text", L"light_set_inside_to_outside_text");
    } else if (mode == 20) {
        row = {Off, On, On, On, Off, Off};
        ShowGroup(L"deng_speed_layout", false);
        ShowGroup(L"lightcustom_layout", true);
    } else if (mode == 27) {
        row = {Off, Off, Off, On, On, Off};
    } else if (mode == 29) {
        row = {On, On, On, On, Off, Keep};
        ShowGroup(L"deng_speed_layout", false);
        ShowGroup(L"light_combo_AudiomodeSelectLayout", true);
        SelectColourTab(1);
    } else if (mode == 30) {
        row = {Off, Off, Off, On, Off, Off};
        EnableGroup(L"light_color_layout", false);
    }
    if (mode == 21)
        SetDirectionTexts(L"light_set_up_to_down_text", L"light_set_down_to_up_text");
    ApplyRow(row, [this](const wchar_t* name, bool on) { EnableGroup(name, on); });
}

void CLightControlUI::RelayoutMouse(int mode) {
    ShowGroup(L"light_combo_AudiomodeSelectLayout", false);
    SelectColourTab(0);
    ShowGroup(L"deng_speed_layout", true);
    ShowGroup(L"deng_same_mode", false);
    EnableGroup(L"deng_fx_layout", true);
    SetDirectionTexts(L"light_set_down_to_up_text", L"light_set_up_to_down_text");
    ModeRow row = kAllOff;
    if (In(mode, {0, 9}))
        row = kAllOn;
    else if (In(mode, {1, 7, 8}))
        row = {Off, Off, Off, On, On, Off};
    else if (In(mode, {2, 4, 6}))
        row = {On, On, On, On, On, Off};
    else if (mode == 3)
        row = {Off, On, On, On, Off, Off};
    else if (mode == 11) {
        row = {On, On, On, On, Off, Keep};
        ShowGroup(L"deng_speed_layout", false);
        ShowGroup(L"light_combo_AudiomodeSelectLayout", true);
        SelectColourTab(1);
    }
    ApplyRow(row, [this](const wchar_t* name, bool on) { EnableGroup(name, on); });
}

void CLightControlUI::RelayoutPadOrHeadset(int mode) {
    ShowGroup(L"deng_same_mode", false);
    EnableGroup(L"deng_fx_layout", true);
    ModeRow row = kAllOff;
    bool sameMode = true;
    if (mode == 0) {
        row = kAllOn;
        sameMode = false;
    } else if (mode == 1) {
        row = {Off, Off, Off, On, On, Off};
    } else if (In(mode, {2, 4})) {
        row = {On, On, On, On, On, Off};
    } else if (mode == 3) {
        row = {Off, On, On, On, Off, Off};
    } else if (mode != 8) {
        sameMode = false;
    }
    ShowGroup(L"deng_same_mode", sameMode && m_bSeveralDevices);
    ApplyRow(row, [this](const wchar_t* name, bool on) { EnableGroup(name, on); });
}

void CLightControlUI::RelayoutFifthKind(int mode) {
    ModeRow row = {Off, Off, Off, Off, Off, Keep};
    if (In(mode, {0, 2, 3}))
        row = {On, On, On, On, On, Keep};
    else if (mode == 1)
        row = {Off, On, On, On, Off, Keep};
    else if (mode == 4)
        row = {Off, Off, Off, On, On, Keep};
    ApplyRow(row, [this](const wchar_t* name, bool on) { EnableGroup(name, on); });
}


void CLightControlUI::SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2) {
    uint8_t bytes[sizeof(AudioLightRecord)];
    std::memcpy(bytes, &word0, 4);
    std::memcpy(bytes + 4, &word1, 4);
    bytes[8] = static_cast<uint8_t>(word2);
    std::memcpy(&m_audio, bytes, sizeof(bytes));
    CComboUI* mode = FindCombo(L"light_combo_audiomodeSelect");
    auto* background = static_cast<COptionUI*>(Find(L"audio_BkColor_check"));
    auto* foreground = static_cast<COptionUI*>(Find(L"audio_FgColor_check"));
    auto* seven = static_cast<COptionUI*>(Find(L"deng_7audiocolor_check"));
    CControlUI* edits[3] = {Find(L"deng_audioedit_R"), Find(L"deng_audioedit_G"), Find(L"deng_audioedit_B")};
    auto* palette = static_cast<CColorPaletteUI*>(Find(L"deng_audioColor_Pallet"));
    CControlUI* button = Find(L"deng_audiocolordp_btn");
    CControlUI* colourLayout = Find(L"light_audiocolor_layout");
    CControlUI* paletteLayout = Find(L"audiocolorpallet_layout");
    if (mode == nullptr || background == nullptr || foreground == nullptr || seven == nullptr || edits[0] == nullptr ||
        edits[1] == nullptr || edits[2] == nullptr || palette == nullptr || button == nullptr ||
        colourLayout == nullptr || paletteLayout == nullptr)
        return;
    mode->SelectItem(m_audio.AudioMode, false, false);
    int rgb[3];
    if (m_audio.ColorTypeFlags != 0) {
        rgb[0] = m_audio.FgColorR, rgb[1] = m_audio.FgColorG, rgb[2] = m_audio.FgColorB;
        background->Selected(false, false);
        foreground->Selected(true, false);
        seven->SetEnabled(true);
        seven->Selected(m_audio.SevenColorFlags != 0, false);
    } else {
        rgb[0] = m_audio.BkColorR, rgb[1] = m_audio.BkColorG, rgb[2] = m_audio.BkColorB;
        background->Selected(true, false);
        foreground->Selected(false, false);
        seven->SetEnabled(false);
    }
    for (int c = 0; c < 3; ++c)
        edits[c]->SetText(Decimal(rgb[c]));
    palette->SetSelectColor(Opaque(rgb[0], rgb[1], rgb[2]));
    button->SetBkColor(Opaque(rgb[0], rgb[1], rgb[2]));
    const bool colours = m_audio.AudioMode != 3;
    colourLayout->SetEnabled(colours);
    paletteLayout->SetEnabled(colours);
}

AudioLightRecord CLightControlUI::GetAudioLightInfo(int takeButtonColour) {
    CComboUI* mode = FindCombo(L"light_combo_audiomodeSelect");
    auto* background = static_cast<COptionUI*>(Find(L"audio_BkColor_check"));
    auto* foreground = static_cast<COptionUI*>(Find(L"audio_FgColor_check"));
    auto* seven = static_cast<COptionUI*>(Find(L"deng_7audiocolor_check"));
    CControlUI* button = Find(L"deng_audiocolordp_btn");
    if (mode == nullptr || background == nullptr || foreground == nullptr || seven == nullptr || button == nullptr)
        return m_audio;
    m_audio.AudioMode = static_cast<uint8_t>(mode->GetCurSel());
    m_audio.SevenColorFlags = seven->IsSelected() ? 1 : 0;
    if (m_audio.ColorTypeFlags != 0)
        m_audio.ColorTypeFlags = background->IsSelected() ? 0 : 1;
    else
        m_audio.ColorTypeFlags = foreground->IsSelected() ? 1 : 0;
    if (takeButtonColour != 0) {
        const DWORD colour = button->GetBkColor();
        const uint8_t red = static_cast<uint8_t>(colour >> 16);
        const uint8_t green = static_cast<uint8_t>(colour >> 8);
        const uint8_t blue = static_cast<uint8_t>(colour);
        if (m_audio.ColorTypeFlags != 0)
            m_audio.FgColorR = red, m_audio.FgColorG = green, m_audio.FgColorB = blue;
        else
            m_audio.BkColorR = red, m_audio.BkColorG = green, m_audio.BkColorB = blue;
    }
    return m_audio;
}
