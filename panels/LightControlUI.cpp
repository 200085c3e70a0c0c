/*
 * Loads stored lighting values into the light panel's lists, sliders, edits and colour controls
 * and reads them back, for the normal light and for the audio light. Controls are looked up by
 * name on each call, and a missing one is skipped or read as a default. Choosing a mode also runs
 * a relayout for the device kind in m_nKind, which enables, shows or relabels the groups that mode
 * uses. The kind and the mode list therefore have to be set before light values are loaded. The
 * audio light keeps its whole record in m_audio, because its controls show only one of the
 * record's two colours at a time.
 */
#include "panels/LightControlUI.h"

#include <algorithm>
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
#include "profile/TextHelpers.h"

namespace {

// -1: not touched by the mode.
enum State : int8_t { Keep = -1, Off = 0, On = 1 };

// What a mode does to the six control groups. The rows below are written by position, so the field
// order must not change: {Off, Off, Off, On, On, Off} leaves just brightness and speed usable.
struct ModeRow {
    State sevenColour, rgb, palette, brightness, speed, direction;
};

// The starting row of the keyboard, mouse and pad relayouts, so a mode they do not list ends with
// all six groups disabled.
constexpr ModeRow kAllOff{Off, Off, Off, Off, Off, Off};

// Red, green and blue.
const wchar_t* const kLightEdits[3] = {L"deng_edit_R", L"deng_edit_G", L"deng_edit_B"};
const wchar_t* const kAudioEdits[3] = {L"deng_audioedit_R", L"deng_audioedit_G", L"deng_audioedit_B"};
// Direction is Keep because the relayouts that use this row have already enabled deng_fx_layout
// themselves.
constexpr ModeRow kAllOn{On, On, On, On, On, Keep};

bool In(int mode, std::initializer_list<int> modes) {
    for (int m : modes)
        if (m == mode)
            return true;
    return false;
}

// Packs the channels as 0xAARRGGBB with full alpha: 255, 128, 0 gives 0xFFFF8000. Each channel
// must lie in 0-255, or its bits run into the next one.
DWORD Opaque(int red, int green, int blue) {
    return 0xFF000000u | static_cast<DWORD>(red) << 16 | static_cast<DWORD>(green) << 8 | static_cast<DWORD>(blue);
}

// Calls enable with a group's name and its new state. A group marked Keep gets no call and stays
// as the relayout left it before.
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

// Searches below this panel only. Before the panel has a paint manager this gives null, and the
// accessors fall back to their defaults.
CControlUI* CLightControlUI::Find(const wchar_t* name) {
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

// The kind string and the template type must name the same control class, since the cast itself
// checks nothing.
template <typename Control>
Control* CLightControlUI::FindAs(const wchar_t* name, const wchar_t* kind) {
    CControlUI* control = Find(name);
    return control != nullptr ? static_cast<Control*>(control->GetInterface(kind)) : nullptr;
}

CComboUI* CLightControlUI::FindCombo(const wchar_t* name) { return FindAs<CComboUI>(name, L"Combo"); }

void CLightControlUI::SelectRow(const wchar_t* name, int row) {
    // A row beyond the list (another device kind's profile) selects none, so that no old row
    // stays selected for a later write to take.
    if (CComboUI* combo = FindCombo(name))
        combo->SelectItem(row >= 0 && row < combo->GetCount() ? row : -1, false, false);
}

// -1 stands both for a missing list and for a list with nothing selected.
int CLightControlUI::CurrentRow(const wchar_t* name) {
    CComboUI* combo = FindCombo(name);
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetEditText(const wchar_t* name, const CDuiString& text) {
    if (CControlUI* edit = Find(name))
        edit->SetText(text);
}

CDuiString CLightControlUI::EditText(const wchar_t* name) {
    CControlUI* edit = Find(name);
    return edit != nullptr ? edit->GetText() : CDuiString();
}

// Replaces the rows of the mode list. The row index is the mode number the relayouts test, so a
// mode the device lacks is added as a hidden row instead of being left out, which would shift the
// modes after it. RemoveAll drops the old rows, so the mode has to be selected again afterwards.
void CLightControlUI::SetLightModes(LightModeSetup setup) {
    if (CComboUI* combo = FindCombo(L"light_combo_modeSelect")) {
        combo->RemoveAll();
        for (std::size_t i = 0; i < setup.names.size(); ++i) {
            auto* row = new CListLabelElementUI();
            row->SetFixedHeight(30);
            // The names are language ids, and the user data keeps the id next to the text.
            row->SetResourceText(true);
            row->SetText(setup.names[i]);
            row->SetUserData(setup.names[i]);
            // Rows past the end of the visible list are hidden: three names with flags {1, 0} show
            // row 0 only.
            row->SetVisible(i < setup.visible.size() && setup.visible[i] != 0);
            combo->Add(row);
        }
    }
    // The slider ranges come with the mode list and should be in place before SetBrightness and
    // SetSpeed load values.
    if (auto* brightness = FindAs<CSliderUI>(L"deng_light_slider", L"Slider"))
        brightness->SetMaxValue(setup.maxBrightness);
    if (auto* speed = FindAs<CSliderUI>(L"deng_speed_slider", L"Slider"))
        speed->SetMaxValue(setup.maxSpeed);
}

// The selection is made without a notification, so the relayout for the new mode has to be called
// here.
void CLightControlUI::SelectLightMode(int row) {
    SelectRow(L"light_combo_modeSelect", row);
    Relayout(row);
}

int CLightControlUI::GetLightMode() { return CurrentRow(L"light_combo_modeSelect"); }

// A row outside the list counts as not visible, as does any row while the list is missing.
bool CLightControlUI::IsLightModeVisible(int row) {
    CComboUI* combo = FindCombo(L"light_combo_modeSelect");
    CControlUI* item = combo != nullptr && row >= 0 && row < combo->GetCount() ? combo->GetItemAt(row) : nullptr;
    return item != nullptr && item->IsVisible();
}

void CLightControlUI::SelectZZCCMode(int row) { SelectRow(L"light_combo_ZZCCmodeSelect", row); }

int CLightControlUI::GetZZCCMode() { return CurrentRow(L"light_combo_ZZCCmodeSelect"); }

int CLightControlUI::GetCustomMode() { return CurrentRow(L"light_combo_custommodeSelect"); }

void CLightControlUI::SelectCustomMode(int row) { SelectRow(L"light_combo_custommodeSelect", row); }

void CLightControlUI::SetBrightness(int value) {
    if (auto* slider = FindAs<CSliderUI>(L"deng_light_slider", L"Slider"))
        slider->SetValue(value);
}

int CLightControlUI::GetBrightness() {
    auto* slider = FindAs<CSliderUI>(L"deng_light_slider", L"Slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

void CLightControlUI::SetSpeed(int value) {
    if (auto* slider = FindAs<CSliderUI>(L"deng_speed_slider", L"Slider"))
        slider->SetValue(value);
}

int CLightControlUI::GetSpeed() {
    auto* slider = FindAs<CSliderUI>(L"deng_speed_slider", L"Slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

void CLightControlUI::SetRedText(const CDuiString& text) { SetEditText(kLightEdits[0], text); }
CDuiString CLightControlUI::GetRedText() { return EditText(kLightEdits[0]); }
void CLightControlUI::SetGreenText(const CDuiString& text) { SetEditText(kLightEdits[1], text); }
CDuiString CLightControlUI::GetGreenText() { return EditText(kLightEdits[1]); }
void CLightControlUI::SetBlueText(const CDuiString& text) { SetEditText(kLightEdits[2], text); }
CDuiString CLightControlUI::GetBlueText() { return EditText(kLightEdits[2]); }

// Brings the palette, the colour button and the preset marks to one colour. The red, green and
// blue edits are not touched; SetLightInfo sets those itself.
void CLightControlUI::SetPaletteColor(DWORD colour) {
    if (auto* palette = FindAs<CColorPaletteUI>(L"deng_Color_Pallet", L"ColorPalette"))
        palette->SetSelectColor(colour);
    SetColorButtonColor(colour);
}

DWORD CLightControlUI::GetPaletteColor() {
    auto* palette = FindAs<CColorPaletteUI>(L"deng_Color_Pallet", L"ColorPalette");
    return palette != nullptr ? palette->GetSelectColor() : 0xFF000000u;
}

// For a colour the palette already shows: updates the button and the preset marks only.
void CLightControlUI::SetColorButtonColor(DWORD colour) {
    if (CControlUI* button = Find(L"deng_colordp_btn"))
        button->SetBkColor(colour);
    MarkPresetOf(colour);
}

void CLightControlUI::MarkPresetOf(DWORD colour) {
    // A swatch toggles on its own click: the mark follows the colour shown instead.
    CDuiString name;
    // Stops at the first number without a swatch, so the presets must be numbered from 0 without a
    // gap; one after a gap would never be marked or unmarked.
    for (int n = 0;; ++n) {
        name.Format(L"%s%d", L"color_option_", n);
        auto* swatch = FindAs<COptionUI>(name.GetData(), L"Option");
        if (swatch == nullptr)
            return;
        // Compares red, green and blue and ignores alpha, so 0xFFFF0000 matches 0x00FF0000. Each
        // swatch is set or cleared, and a colour that is no preset leaves none marked.
        swatch->Selected(((swatch->GetBkColor() ^ colour) & 0xFFFFFF) == 0, false);
    }
}

void CLightControlUI::SetSevenColor(int on) {
    if (auto* seven = FindAs<COptionUI>(L"deng_7color_check", L"Option"))
        seven->Selected(on != 0, false);
}

int CLightControlUI::IsSevenColor() {
    auto* seven = FindAs<COptionUI>(L"deng_7color_check", L"Option");
    return seven != nullptr && seven->IsSelected() ? 1 : 0;
}

// Any value but 0 means left. Both options must exist before either is changed, so the pair cannot
// end up half set.
void CLightControlUI::SetDirection(int left) {
    auto* leftOption = FindAs<COptionUI>(L"deng_FXL_check", L"Option");
    auto* rightOption = FindAs<COptionUI>(L"deng_FXR_check", L"Option");
    if (leftOption == nullptr || rightOption == nullptr)
        return;
    leftOption->Selected(left != 0, false);
    rightOption->Selected(left == 0, false);
}

// Returns 0 for a number without an option. Opaque black is 0xFF000000, so the two can be told
// apart.
DWORD CLightControlUI::OptionColor(const wchar_t* prefix, int number) {
    CDuiString name;
    name.Format(L"%s%d", prefix, number);
    CControlUI* option = Find(name);
    return option != nullptr ? option->GetBkColor() : 0;
}

DWORD CLightControlUI::GetPresetColor(int number) { return OptionColor(L"color_option_", number); }

int CLightControlUI::ReadColorEdit(const wchar_t* name) {
    CControlUI* edit = Find(name);
    if (edit == nullptr)
        return 0;
    const CDuiString text = edit->GetText();
    const int read = LeadingDecimal(text.str());
    // A typed 300 becomes 255, and the edit is then rewritten to match.
    const int value = std::clamp(read, 0, 255);
    // The edit shows the value that is stored, whatever was typed.
    const CDuiString shown = Decimal(value);
    // Compares the texts, not the numbers, so "007" is rewritten as "7", while an edit that
    // already shows the value is left alone.
    if (text != shown)
        edit->SetText(shown);
    return value;
}

// Channels 0, 1 and 2 are red, green and blue. Any other channel gives 0 and changes no edit.
int CLightControlUI::ReadRgbEdit(int channel) {
    return channel >= 0 && channel < 3 ? ReadColorEdit(kLightEdits[channel]) : 0;
}

// The four words are the 16 bytes of a light record, the lowest byte of each word first. Byte 0 is
// the mode, 1 brightness, 2 speed, 3 direction, 4 seven-colour, 5 to 7 red, green and blue, and 11
// the ZZCC row; the others are not used here. A word0 of 0x01030205 gives mode 5, brightness 2,
// speed 3 and direction left.
void CLightControlUI::SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) {
    uint8_t b[16];
    const uint32_t words[4] = {word0, word1, word2, word3};
    std::memcpy(b, words, sizeof(b));
    SelectLightMode(b[0]);
    SetBrightness(b[1]);
    SetSpeed(b[2]);
    SetRedText(Decimal(b[5]));
    SetGreenText(Decimal(b[6]));
    SetBlueText(Decimal(b[7]));
    // Also sets the colour button and the preset marks, by way of SetColorButtonColor.
    SetPaletteColor(Opaque(b[5], b[6], b[7]));
    SetSevenColor(b[4]);
    SelectZZCCMode(b[11]);
    SetDirection(b[3]);
    Relayout(b[0]);
}

// Only the pad and headset relayout looks at the flag. Running the relayout for the current mode
// makes the change show at once.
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

// Relabels the two direction options for the mode. The options and the value they stand for stay
// the same, so SetDirection works alike for left and right, clockwise, or up and down.
void CLightControlUI::SetDirectionTexts(const wchar_t* left, const wchar_t* right) {
    if (CControlUI* option = Find(L"deng_FXL_check"))
        option->SetText(left);
    if (CControlUI* option = Find(L"deng_FXR_check"))
        option->SetText(right);
}

// The relayouts use page 1 together with the audio mode list and page 0 for the other modes.
void CLightControlUI::SelectColourTab(int page) {
    if (auto* tab = FindAs<CTabLayoutUI>(L"light_color_tablayout", L"TabLayout"))
        tab->SelectItem(page);
}

// Picks the relayout for the device kind; the same mode number means different things for
// different kinds. A kind not listed changes nothing, not even lighteffect_layout. The mode is a
// row of the mode list, or -1 when none is selected, which the relayouts treat as an unlisted
// mode.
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

// Starts by putting back each group that some mode hides, shows, disables or relabels, so that
// leaving a special mode such as 17, 20 or 29 undoes its changes. A new mode that alters another
// group needs a matching reset here.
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

    // Modes not listed below, such as 0, 19 and 28, keep this row.
    ModeRow row = kAllOff;
    if (In(mode, {1, 2, 21})) {
        row = kAllOn;
    } else if (In(mode, {3, 24})) {
        row = kAllOn;
        SetDirectionTexts(L"light_set_clockwise_text", L"light_set_anticlockwise_text");
    } else if (In(mode, {4, 11, 26})) {
        // These modes take no colour, so the whole colour layout is disabled as well as the groups
        // inside the row.
        row = {Off, Off, Off, On, On, Off};
        EnableGroup(L"light_color_layout", false);
    } else if (In(mode, {5, 7, 8, 9, 10, 13, 14, 15, 22, 23, 25})) {
        row = {On, On, On, On, On, Off};
    } else if (In(mode, {6, 16})) {
        row = {On, On, On, On, Off, Off};
    } else if (mode == 12) {
        // Takes no colour but has a direction: Keep leaves the direction group enabled by the
        // reset above.
        row = {Off, Off, Off, On, On, Keep};
        SetDirectionTexts(L"light_set_down_to_up_text", L"light_set_up_to_down_text");
    } else if (mode == 17) {
        // The ZZCC list takes the place of the speed group, which is hidden.
        row = {Off, Off, Off, On, On, Off};
        ShowGroup(L"deng_speed_layout", false);
        ShowGroup(L"light_combo_ZZCCmodeSelectLayout", true);
        EnableGroup(L"light_color_layout", false);
    } else if (mode == 18) {
        row = {Off, Off, Off, On, Off, On};
        EnableGroup(L"light_color_layout", false);
        SetDirectionTexts(L"light_set_outside_to_inside_text", L"light_set_inside_to_outside_text");
    } else if (mode == 20) {
        // The custom layout takes the place of the speed group. A colour can be chosen, but not
        // the seven-colour option.
        row = {Off, On, On, On, Off, Off};
        ShowGroup(L"deng_speed_layout", false);
        ShowGroup(L"lightcustom_layout", true);
    } else if (mode == 27) {
        // Same row as modes 4, 11 and 26, but light_color_layout itself stays enabled.
        row = {Off, Off, Off, On, On, Off};
    } else if (mode == 29) {
        // The audio mode list takes the place of the speed group, and the colour tab turns to its
        // audio page.
        row = {On, On, On, On, Off, Keep};
        ShowGroup(L"deng_speed_layout", false);
        ShowGroup(L"light_combo_AudiomodeSelectLayout", true);
        SelectColourTab(1);
    } else if (mode == 30) {
        row = {Off, Off, Off, On, Off, Off};
        EnableGroup(L"light_color_layout", false);
    }
    // Mode 21 shares its row with modes 1 and 2 but runs vertically. Its labels are the reverse of
    // mode 12's: here the left option reads up to down.
    if (mode == 21)
        SetDirectionTexts(L"light_set_up_to_down_text", L"light_set_down_to_up_text");
    // Comes last, since a row with direction Off has to override the enabling of deng_fx_layout in
    // the reset above.
    ApplyRow(row, [this](const wchar_t* name, bool on) { EnableGroup(name, on); });
}

// Works like RelayoutKeyboard, resetting first and then applying the mode, but with the mouse's
// own mode numbers. The direction is always labelled as up and down.
void CLightControlUI::RelayoutMouse(int mode) {
    ShowGroup(L"light_combo_AudiomodeSelectLayout", false);
    SelectColourTab(0);
    ShowGroup(L"deng_speed_layout", true);
    ShowGroup(L"deng_same_mode", false);
    EnableGroup(L"deng_fx_layout", true);
    SetDirectionTexts(L"light_set_down_to_up_text", L"light_set_up_to_down_text");
    // Stays in force for modes not listed, such as 5 and 10.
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
        // The mouse's counterpart of keyboard mode 29: the audio list replaces speed, and the
        // audio colour page is shown.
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
    // Whether the mode offers deng_same_mode. Modes 1 to 4 and 8 do, 8 with all six groups
    // disabled; mode 0 and the remaining modes clear it.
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
    // Both conditions must hold: mode 2 shows the group with several devices and hides it with
    // one.
    ShowGroup(L"deng_same_mode", sameMode && m_bSeveralDevices);
    ApplyRow(row, [this](const wchar_t* name, bool on) { EnableGroup(name, on); });
}

void CLightControlUI::RelayoutFifthKind(int mode) {
    // Direction is Keep in each row here, so this relayout never changes deng_fx_layout. It hides,
    // shows and relabels nothing either, and so needs no reset.
    ModeRow row = {Off, Off, Off, Off, Off, Keep};
    if (In(mode, {0, 2, 3}))
        row = {On, On, On, On, On, Keep};
    else if (mode == 1)
        row = {Off, On, On, On, Off, Keep};
    else if (mode == 4)
        row = {Off, Off, Off, On, On, Keep};
    ApplyRow(row, [this](const wchar_t* name, bool on) { EnableGroup(name, on); });
}

// Stores an audio record and shows it. Bytes 0 to 3 come from word0, 4 to 7 from word1 and byte 8
// from the low byte of word2, whose upper bytes are ignored.
void CLightControlUI::SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2) {
    uint8_t bytes[sizeof(AudioLightRecord)];
    std::memcpy(bytes, &word0, 4);
    std::memcpy(bytes + 4, &word1, 4);
    bytes[8] = static_cast<uint8_t>(word2);
    // Done before the controls are checked, so the record is kept even when it cannot be shown.
    std::memcpy(&m_audio, bytes, sizeof(bytes));
    CComboUI* mode = FindCombo(L"light_combo_audiomodeSelect");
    auto* background = FindAs<COptionUI>(L"audio_BkColor_check", L"Option");
    auto* foreground = FindAs<COptionUI>(L"audio_FgColor_check", L"Option");
    auto* seven = FindAs<COptionUI>(L"deng_7audiocolor_check", L"Option");
    CControlUI* edits[3] = {Find(kAudioEdits[0]), Find(kAudioEdits[1]), Find(kAudioEdits[2])};
    auto* palette = FindAs<CColorPaletteUI>(L"deng_audioColor_Pallet", L"ColorPalette");
    CControlUI* button = Find(L"deng_audiocolordp_btn");
    CControlUI* colourLayout = Find(L"light_audiocolor_layout");
    CControlUI* paletteLayout = Find(L"audiocolorpallet_layout");
    // All or nothing: with one control missing, none is changed, so the panel never shows parts of
    // two records.
    if (mode == nullptr || background == nullptr || foreground == nullptr || seven == nullptr || edits[0] == nullptr ||
        edits[1] == nullptr || edits[2] == nullptr || palette == nullptr || button == nullptr ||
        colourLayout == nullptr || paletteLayout == nullptr)
        return;
    // A mode beyond the list clears the selection instead of leaving the old row.
    mode->SelectItem(m_audio.AudioMode < mode->GetCount() ? m_audio.AudioMode : -1, false, false);
    int rgb[3];
    // Picks which of the two colours the shared edits, palette and button show: the foreground for
    // a flag other than 0, else the background. The seven-colour option can be used with the
    // foreground only.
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
    // Audio mode 3 takes no chosen colour, so both colour layouts are disabled for it.
    const bool colours = m_audio.AudioMode != 3;
    colourLayout->SetEnabled(colours);
    paletteLayout->SetEnabled(colours);
}

// Updates m_audio from the controls and returns a copy. At most one of the two colours changes;
// the other is known only to m_audio, which is why the record has to be kept between calls. With a
// control missing, the stored record comes back unchanged.
AudioLightRecord CLightControlUI::GetAudioLightInfo(int takeButtonColour) {
    CComboUI* mode = FindCombo(L"light_combo_audiomodeSelect");
    auto* background = FindAs<COptionUI>(L"audio_BkColor_check", L"Option");
    auto* foreground = FindAs<COptionUI>(L"audio_FgColor_check", L"Option");
    auto* seven = FindAs<COptionUI>(L"deng_7audiocolor_check", L"Option");
    CControlUI* button = Find(L"deng_audiocolordp_btn");
    if (mode == nullptr || background == nullptr || foreground == nullptr || seven == nullptr || button == nullptr)
        return m_audio;
    // With nothing selected, -1 is stored as 255, which SetAudioLightInfo turns back into no
    // selection for a list of fewer than 256 rows.
    m_audio.AudioMode = static_cast<uint8_t>(mode->GetCurSel());
    m_audio.SevenColorFlags = seven->IsSelected() ? 1 : 0;
    // Asks only the option that was not in force, so a fresh click wins even while the old option
    // is still marked. With both marked, a stored foreground turns to background and a stored
    // background to foreground; with neither marked, the type stays.
    if (m_audio.ColorTypeFlags != 0)
        m_audio.ColorTypeFlags = background->IsSelected() ? 0 : 1;
    else
        m_audio.ColorTypeFlags = foreground->IsSelected() ? 1 : 0;
    // Until SetAudioLightInfo runs again, the button shows the colour of the earlier type. Passing
    // 0 when the type has just changed keeps that colour from overwriting the other one.
    if (takeButtonColour != 0) {
        const DWORD colour = button->GetBkColor();
        // Each cast keeps the low eight bits: 0xFF336699 gives 0x33, 0x66 and 0x99, and the alpha
        // is dropped.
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

DWORD CLightControlUI::GetLightAudioColor(int number) { return OptionColor(L"audiocolor_option_", number); }

DWORD CLightControlUI::GetAudioPaletteColor() {
    auto* palette = FindAs<CColorPaletteUI>(L"deng_audioColor_Pallet", L"ColorPalette");
    return palette != nullptr ? palette->GetSelectColor() : 0xFF000000u;
}

// Gives the text as typed, without limiting it or rewriting the edit as ReadAudioRgbEdit does.
CDuiString CLightControlUI::GetAudioRgbText(int channel) {
    return channel >= 0 && channel < 3 ? EditText(kAudioEdits[channel]) : CDuiString();
}

// Does not store the value in m_audio: GetAudioLightInfo takes the colour from the button, so the
// button has to be given the new colour first.
int CLightControlUI::ReadAudioRgbEdit(int channel) {
    return channel >= 0 && channel < 3 ? ReadColorEdit(kAudioEdits[channel]) : 0;
}
