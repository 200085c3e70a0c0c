// The keyboard's per-key custom colours and its system-settings controls.
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/LightControlUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/RichEditUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/dui/ValueText.h"

namespace {

constexpr int kCustomColorMode = 20;
// Must equal the size of the image array that BankImage returns, since it is passed along with
// that array's data.
constexpr int kBankSize = 512;

}  // namespace

// Lays the LED words out in the keyboard's own order, three bytes per LED: red, green, blue. The
// word 0x80112233 at place 10 gives 0x33, 0x22, 0x11 in bytes 30 to 32 when unscaled. LEDs without
// a place are skipped, and places no LED fills stay 0. A place may be 169 at most, as 170 would
// need byte 512.
std::array<uint8_t, 512> CZelvaronKeyboardDevice::BankImage(bool scaleByAlpha) const {
    std::array<uint8_t, 512> image{};
    for (std::size_t i = 0; i < ledColors_.size(); ++i) {
        const std::optional<std::size_t> f = FramePlace(i);
        if (!f)
            continue;
        const uint32_t entry = LoadLed(i);
        for (int c = 0; c < 3; ++c)
            image[3 * *f + c] = scaleByAlpha ? ScaledComponent(entry, 8 * c) : static_cast<uint8_t>(entry >> (8 * c));
    }
    return image;
}

int CZelvaronKeyboardDevice::WriteBank(const std::array<uint8_t, 512>& image) {
    // Sends only the positions this keyboard has: 126 positions make 378 bytes. The cap keeps a
    // larger count from reading past the 512-byte image.
    const int length = std::min(3 * infoBlock_.PositionCount(), static_cast<int>(image.size()));
    const int written = commandChannel_.WriteKeyColorBank(image.data(), length, lightInfo_.CustomGroup, kBankSize);
    // The outcome is recorded as pending-colours state here, so callers need not do it; the code
    // is still returned because some of them pause when it is not kChannelDone.
    SettleWrite(kPendingColors, written);
    return written;
}

void CZelvaronKeyboardDevice::WritePendingColors() {
    // Outside the custom colour mode no bank is in use: choosing the mode again writes the bank
    // from the profile.
    if (lightInfo_.SelectItem != kCustomColorMode) {
        CZelvaronUSBDevice::WritePendingColors();
        return;
    }
    WriteBank(BankImage(false));
}

bool CZelvaronKeyboardDevice::InCustomColorMode() const { return lightInfo_.SelectItem == kCustomColorMode; }

int CZelvaronKeyboardDevice::SetKeyCustomColor(unsigned int index) { return SetKeysCustomColor({index}); }

// Paints the given keys in the current fixed colour, then updates the profile's colour group,
// saves it and writes the bank. The result is 0 on every path, so it tells the caller nothing
// about success.
int CZelvaronKeyboardDevice::SetKeysCustomColor(const std::vector<unsigned int>& indexes) {
    if (!InCustomColorMode())
        return 0;
    bool any = false;
    for (unsigned int index : indexes) {
        // A bad index is dropped and the remaining keys are still painted.
        if (index >= ledColors_.size())
            continue;
        const uint32_t entry = LoadLed(index);
        // The top byte, the key's alpha, is kept and only the colour is replaced: red 0x10, green
        // 0x20 and blue 0x30 give 0x302010 in the lower 24 bits.
        StoreLed(index, (entry & 0xFF000000u) | lightInfo_.Red | lightInfo_.Green << 8 | lightInfo_.Blue << 16);
        any = true;
    }
    // With no usable index the colours are unchanged, so the file save and the device write are
    // spared.
    if (!any)
        return 0;
    // Without a light panel or a chosen group there is nowhere to save. The keys painted above
    // keep their new colour in memory, but neither profile nor keyboard receives it.
    const int group = lightPanel_ != nullptr ? lightPanel_->GetCustomMode() : -1;
    if (group == -1)
        return 0;
    // The profile takes the group as a whole, so the list covers all LEDs and not just the ones
    // painted.
    std::vector<KeyLightColor> colours(ledColors_.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const uint32_t colour = LoadLed(i);
        colours[i] = KeyLightColor{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                   static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
    }
    profile_.SetCustomLightColors(colours, group);
    SaveProfile();
    WriteBank(BankImage(false));
    return 0;
}

int CZelvaronKeyboardDevice::WriteCustomColors() {
    if (lightInfo_.SelectItem != kCustomColorMode)
        return 0;
    if (WriteBank(BankImage(false)) != kChannelDone)
        PauseAfterFailedWrite();
    return 0;
}

int CZelvaronKeyboardDevice::WriteCustomColorsFromProfile() {
    const std::vector<KeyLightColor> colours =
        profile_.GetCustomLightColors(lightInfo_.CustomGroup, static_cast<int>(ledColors_.size()));
    // Bounded by both sizes: with a shorter list the remaining LEDs keep their colour, and surplus
    // entries are ignored.
    for (std::size_t i = 0; i < colours.size() && i < ledColors_.size(); ++i) {
        const KeyLightColor& c = colours[i];
        // Alpha is widened to unsigned before the shift, as a value of 128 or more would otherwise
        // move into the sign bit of an int.
        StoreLed(i, c.Red | c.Green << 8 | c.Blue << 16 | static_cast<uint32_t>(c.Alpha) << 24);
    }
    // Scaling is applied to the image only; the LED words keep the full colour and the alpha
    // apart.
    if (WriteBank(BankImage(true)) != kChannelDone)
        PauseAfterFailedWrite();
    return 0;
}

// Both copies must be set: WriteDeviceRecord reads the stages from the profile, so a change to
// systemStages_ alone would not reach the keyboard. Nothing is saved or sent here.
void CZelvaronKeyboardDevice::SetSystemStages(KeyboardSystemStages stages) {
    systemStages_ = stages;
    profile_.SetSystemStages(stages);
}

// Looks up the four options named prefix plus 0 to 3, selects the one at index and deselects the
// others. An index outside 0 to 3 selects the first, and an option the page lacks is skipped.
void CZelvaronKeyboardDevice::SelectOptionGroup(const wchar_t* prefix, int index, COptionUI*& cached) {
    if (index < 0 || index > 3)
        index = 0;
    for (int i = 0; i < 4; ++i) {
        CDuiString name;
        name.Format(L"%s%d", prefix, i);
        auto* option = static_cast<COptionUI*>(FindPageControl(name));
        if (option == nullptr)
            continue;
        cached = option;
        option->Selected(i == index, false);
    }
}

void CZelvaronKeyboardDevice::SelectPollingRateOption(int index) {
    SelectOptionGroup(L"polling_rate_option_", index, pollingRateOption_);
}

void CZelvaronKeyboardDevice::SelectRepeatDelayOption(int index) {
    SelectOptionGroup(L"repeat_delay_check_", index, repeatDelayOption_);
    SetRepeatDelayLabel(index);
}

void CZelvaronKeyboardDevice::SetRepeatDelayLabel(int index) {
    // Limited here as well, because SelectRepeatDelayOption passes its index on unchanged; label
    // and option then agree on the first entry.
    if (index < 0 || index > 3)
        index = 0;
    if (repeatDelayLabel_ == nullptr)
        repeatDelayLabel_ = FindPageControl(L"repeat_delay_time_label1");
    if (repeatDelayLabel_ == nullptr)
        return;
    // Each step adds 250 ms: index 0 shows 250 ms and index 3 shows 1000 ms.
    repeatDelayLabel_->SetText(LanguageText(L"Repeat_Delay_Time") + dui::ValueText(L"{} ms", 250 * index + 250));
}

// The control is looked up on first use and the pointer is reused after that. While the page does
// not have it, the call does nothing and the next call searches again. The matching Is... method
// shares the same cached pointer.
void CZelvaronKeyboardDevice::SetOption(const wchar_t* name, COptionUI*& cached, bool on) {
    if (cached == nullptr)
        cached = static_cast<COptionUI*>(FindPageControl(name));
    if (cached != nullptr)
        cached->Selected(on, false);
}

bool CZelvaronKeyboardDevice::IsOptionSelected(const wchar_t* name, COptionUI*& cached) {
    if (cached == nullptr)
        cached = static_cast<COptionUI*>(FindPageControl(name));
    // A missing control reads as false, which the caller cannot tell from an option that is off.
    return cached != nullptr && cached->IsSelected();
}

void CZelvaronKeyboardDevice::SetWinLockOption(bool on) { SetOption(L"winlockflag_option", winLockOption_, on); }
void CZelvaronKeyboardDevice::SetWFlagOption(bool on) { SetOption(L"wflag_option", wFlagOption_, on); }
void CZelvaronKeyboardDevice::Set6KeyFlagOption(bool on) { SetOption(L"6flag_option", sixKeyOption_, on); }
bool CZelvaronKeyboardDevice::IsWinLockSelected() { return IsOptionSelected(L"winlockflag_option", winLockOption_); }
bool CZelvaronKeyboardDevice::IsWFlagSelected() { return IsOptionSelected(L"wflag_option", wFlagOption_); }
bool CZelvaronKeyboardDevice::Is6KeyFlagSelected() { return IsOptionSelected(L"6flag_option", sixKeyOption_); }

void CZelvaronKeyboardDevice::SetRepeatRate(int value) {
    if (repeatRateSlider_ == nullptr)
        repeatRateSlider_ = static_cast<CSliderUI*>(FindPageControl(L"repeat_rate_slider"));
    if (repeatRateSlider_ != nullptr)
        repeatRateSlider_->SetValue(value);
}

int CZelvaronKeyboardDevice::GetRepeatRate() {
    if (repeatRateSlider_ == nullptr)
        repeatRateSlider_ = static_cast<CSliderUI*>(FindPageControl(L"repeat_rate_slider"));
    // Without the slider the result is 0, the same as a slider standing at 0.
    return repeatRateSlider_ != nullptr ? repeatRateSlider_->GetValue() : 0;
}

void CZelvaronKeyboardDevice::ClearRepeatInput() {
    if (repeatInput_ == nullptr)
        repeatInput_ = static_cast<CRichEditUI*>(FindPageControl(L"repeat_input_richedit"));
    if (repeatInput_ != nullptr)
        repeatInput_->SetText(L"");
}

void CZelvaronKeyboardDevice::SetRepeatInputTip() {
    if (repeatInput_ == nullptr)
        repeatInput_ = static_cast<CRichEditUI*>(FindPageControl(L"repeat_input_richedit"));
    if (repeatInput_ != nullptr)
        repeatInput_->SetTipValue(LanguageText(L"Repeat_input_text"));
}
