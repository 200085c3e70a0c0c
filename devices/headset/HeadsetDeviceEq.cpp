// The headset's equaliser: the twelve built-in presets, single bands, and the user's custom
// presets kept in the profile.
#include <algorithm>
#include <array>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "panels/Voice6533ControlUI.h"

namespace {

// One working curve, eqBands_, is moved between the built-in table, the profile, the panel's
// sliders and the library. Choosing a preset fills it and then shows and writes it, while moving a
// slider or saving a custom preset takes it from the panel into the profile. audio_.EqType tells
// which kind of curve is in use, and for the custom kind audio_.CustomEqSeletIndex is its row in
// customEqNames_, or -1 for a curve without a name.
constexpr int kBands = CHs6533Profiledata::kEqBandCount;
constexpr int kCustom = CHs6533Profiledata::kCustomEqPreset;

// Gains of bands 1-10 of presets 1-12.
constexpr std::array<std::array<int, kBands>, 12> kEqPresets = {{
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
}};

}  // namespace

// Bands count from 0 and the property names from 1: band 0 gives EQ_Slider1 and band 9 gives
// EQ_Slider10.
std::wstring CZelvaronHS6533Device::BandProperty(int band) { return L"EQ_Slider" + std::to_wstring(band + 1); }

// Sends one property per entry, so an empty curve writes nothing. It does not switch the equaliser
// on; callers write Enable_EQ_GFX first.
void CZelvaronHS6533Device::WriteEqBands() {
    for (std::size_t band = 0; band < eqBands_.size(); ++band)
        WriteProperty(AudioDevice::Render, BandProperty(static_cast<int>(band)).c_str(), eqBands_[band]);
}

void CZelvaronHS6533Device::SelectEqPreset(int preset) {
    if (preset <= 0 || preset > kCustom)
        return;
    // The custom entry has no gains of its own: ApplyEq takes them from the row selected in the
    // panel.
    if (preset == kCustom) {
        audio_.EqType = kCustom;
        if (voicePanel_ != nullptr) {
            voicePanel_->SelectEqType(kCustom);
            voicePanel_->EnableCustomEq(true);
        }
        ApplyEq();
        SaveProfile();
        return;
    }
    WriteProperty(AudioDevice::Render, L"Enable_EQ_GFX", 1);
    // Preset numbers start at 1, so preset 1 is row 0. The gains are copied, and later slider
    // moves change only eqBands_.
    const auto& gains = kEqPresets[static_cast<std::size_t>(preset - 1)];
    eqBands_.assign(gains.begin(), gains.end());
    ShowEqBands();
    WriteEqBands();
    audio_.EqType = preset;
    if (voicePanel_ != nullptr) {
        voicePanel_->SelectEqType(preset);
        voicePanel_->EnableCustomEq(false);
    }
    StoreAudioSettings();
    // The gains are also kept in the profile under the preset's number; DeleteCustomEq reads those
    // of preset 1 back from there.
    profile_.SetEqBandValues(preset, eqBands_);
    SaveProfile();
}

void CZelvaronHS6533Device::SetEqBand(int band) {
    if (band < 0 || band >= kBands || voicePanel_ == nullptr)
        return;
    // Moving a slider on a built-in preset turns it into a custom curve that keeps the other
    // gains. From preset 5, all zeros, setting band 2 to 6 gives 0, 0, 6, 0 and so on.
    if (audio_.EqType != kCustom) {
        audio_.EqType = kCustom;
        voicePanel_->SelectEqType(kCustom);
        // The selection is cleared before it is read back below, so the altered preset does not
        // overwrite a named custom one.
        voicePanel_->SelectCustomEq(-1);
        voicePanel_->EnableCustomEq(true);
    }
    const int gain = voicePanel_->GetEqBandValue(band);
    WriteProperty(AudioDevice::Render, BandProperty(band).c_str(), gain);
    // The curve shown is kept: in the custom equaliser chosen, or in the row after the named ones
    // (the one a name saved next takes) when none is.
    eqBands_[static_cast<std::size_t>(band)] = gain;
    // Must come before CustomCurveRow, which picks the profile row from this index.
    audio_.CustomEqSeletIndex = voicePanel_->GetCustomEqCurSel();
    StoreAudioSettings();
    profile_.SetCustomEqBandValues(CustomCurveRow(), eqBands_);
    SaveProfile();
}

// With three names, index 1 gives row 1, while -1 or 7 gives row 3, the first row past the named
// ones.
int CZelvaronHS6533Device::CustomCurveRow() const {
    const int row = audio_.CustomEqSeletIndex;
    return row >= 0 && row < static_cast<int>(customEqNames_.size()) ? row : static_cast<int>(customEqNames_.size());
}

// Finds which preset the curve in eqBands_ belongs to and changes only audio_. The present choice
// is tested first, so a custom preset with the same gains as a built-in one stays selected.
void CZelvaronHS6533Device::MatchEqPreset() {
    // The comparison runs over the length of eqBands_, which must not exceed the ten gains of a
    // table row.
    if (audio_.EqType >= 1 && audio_.EqType < kCustom &&
        std::equal(eqBands_.begin(), eqBands_.end(), kEqPresets[static_cast<std::size_t>(audio_.EqType - 1)].begin()))
        return;
    const int named = static_cast<int>(customEqNames_.size());
    if (audio_.EqType == kCustom && audio_.CustomEqSeletIndex >= 0 && audio_.CustomEqSeletIndex < named &&
        profile_.GetCustomEqBandValues(audio_.CustomEqSeletIndex) == eqBands_)
        return;
    for (std::size_t preset = 0; preset < kEqPresets.size(); ++preset)
        if (std::equal(eqBands_.begin(), eqBands_.end(), kEqPresets[preset].begin())) {
            audio_.EqType = static_cast<int>(preset) + 1;
            return;
        }
    for (int row = 0; row < named; ++row)
        if (profile_.GetCustomEqBandValues(row) == eqBands_) {
            audio_.EqType = kCustom;
            audio_.CustomEqSeletIndex = row;
            return;
        }
    // No preset has these gains, so they count as an unnamed custom curve.
    audio_.EqType = kCustom;
    audio_.CustomEqSeletIndex = -1;
}

// Puts the custom preset selected in the panel into effect. With no selection, or a row that has
// no name, nothing changes.
void CZelvaronHS6533Device::ApplyEq() {
    const int row = voicePanel_ != nullptr ? voicePanel_->GetCustomEqCurSel() : -1;
    if (row < 0 || row >= static_cast<int>(customEqNames_.size()))
        return;
    eqBands_ = profile_.GetCustomEqBandValues(row);
    WriteProperty(AudioDevice::Render, L"Enable_EQ_GFX", 1);
    ShowEqBands();
    WriteEqBands();
    audio_.CustomEqSeletIndex = row;
    StoreAudioSettings();
    SaveProfile();
}

// Returns 1 when saved, 0 when the name is already taken, and -1 when there is nothing to save to
// or no room. A typed name adds a preset; an empty one overwrites the selected row.
int CZelvaronHS6533Device::SaveCustomEq() {
    if (voicePanel_ == nullptr)
        return -1;
    const CDuiString name = voicePanel_->GetCustomEqNameText();
    int row = voicePanel_->GetCustomEqCurSel();
    if (name.IsEmpty()) {
        // Overwrites the selected preset with the sliders.
        if (row < 0)
            return -1;
    } else {
        const int count = voicePanel_->GetCustomEqCount();
        if (count >= kMaxCustomEq)
            return -1;
        // Names differing only in case count as the same, so "Rock" blocks "rock". Both refusals
        // come before any list is changed.
        for (int i = 0; i < count; ++i)
            if (voicePanel_->GetCustomEqNameAt(i).CompareNoCase(name) == 0)
                return 0;
        // The panel's list and customEqNames_ grow together, because a row number indexes both.
        // With two presets present, the new one becomes row 2.
        voicePanel_->AddCustomEqName(name);
        customEqNames_.push_back(name);
        row = voicePanel_->GetCustomEqCount() - 1;
    }
    for (int band = 0; band < kBands; ++band)
        eqBands_[static_cast<std::size_t>(band)] = voicePanel_->GetEqBandValue(band);
    audio_.CustomEqSeletIndex = row;
    if (!name.IsEmpty())
        voicePanel_->SelectCustomEq(row);
    StoreAudioSettings();
    profile_.SetCustomEqBandValues(row, eqBands_);
    if (!name.IsEmpty())
        profile_.SetCustomEqNames(customEqNames_);
    SaveProfile();
    return 1;
}

void CZelvaronHS6533Device::DeleteCustomEq() {
    const int row = voicePanel_ != nullptr ? voicePanel_->GetCustomEqCurSel() : -1;
    if (row < 0)
        return;
    // The count is taken before the removal because the loop needs the old number of rows.
    // Deleting row 1 of four copies row 2 to 1 and then 3 to 2; going upwards, each row is read
    // before it is overwritten.
    const int count = voicePanel_->GetCustomEqCount();
    voicePanel_->RemoveCustomEqAt(row);
    // Each later preset moves down one row with its name.
    for (int j = row; j + 1 < count; ++j)
        profile_.SetCustomEqBandValues(j, profile_.GetCustomEqBandValues(j + 1));
    customEqNames_.clear();
    for (int i = 0; i < voicePanel_->GetCustomEqCount(); ++i)
        customEqNames_.push_back(voicePanel_->GetCustomEqNameAt(i));
    profile_.SetCustomEqNames(customEqNames_);
    // The choice falls to the first remaining custom preset, or to built-in preset 1 when none is
    // left, where the custom controls are disabled again.
    if (!customEqNames_.empty()) {
        audio_.CustomEqSeletIndex = 0;
        voicePanel_->SelectCustomEq(0);
        StoreAudioSettings();
        eqBands_ = profile_.GetCustomEqBandValues(0);
    } else {
        voicePanel_->SelectEqType(1);
        audio_.EqType = 1;
        StoreAudioSettings();
        eqBands_ = profile_.GetEqBandValues(1);
        voicePanel_->EnableCustomEq(false);
    }
    ShowEqBands();
    SaveProfile();
}
