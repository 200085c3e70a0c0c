#pragma once
// The headset built on the C-Media CM6533 (kind 7): its profile with the audio settings, the
// light state its LEDs are rendered from, the LED output reports, and the equaliser,
// microphone and voice-changer settings it sets through the vendor's configuration library.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/headset/HeadsetPadDevice.h"
#include "platform/cmedia/ConfDevices.h"
#include "profile/Hs6533Profiledata.h"

class CMagicControlUI;
class CVoice6533ControlUI;

class CZelvaronHS6533Device : public CHeadsetPadDevice {
public:
    static constexpr int kLedReportSize = 17;
    static constexpr int kReportedLeds = 13;
    static constexpr int kMaxCustomEq = 20;

    CZelvaronHS6533Device();
    ~CZelvaronHS6533Device() override;

    static CControlUI* CreateControl();
    LPCTSTR GetClass() const override;

    // Overrides of the device interface, in its order.
    void InitDevice() override;
    void SendLightFrame() override;
    void OnDeviceConnected() override;
    int ReloadProfile() override;
    void RefreshUI() override;
    void BindDeviceControls() override;

    // The on-device profile index and its light record into the light state; returns the index.
    int ReadProfileIndex() { return ReadLightRecord(); }

    // Audio start-up and the current values of the audio devices.
    void InitAudioControl();
    void InitAudioDefaults();
    void ReadAudioState();

    // Equaliser: presets 1-12 are built in, 13 is the user's custom preset.
    void SelectEqPreset(int preset);
    void SetEqBand(int band);
    void ApplyEq();
    // 1 saved, 0 a preset of that name exists, -1 refused (no row selected, or 20 presets).
    int SaveCustomEq();
    void DeleteCustomEq();

    // Microphone and its monitor.
    void SetMicInVolume();
    void ToggleMicInMute();
    void SetMicMonitorVolume();
    void ToggleMicMonitorMute();

    // Voice changer.
    void SetMagicVoiceEnabled();
    void SetMagicVoiceSelection(int choice);

    CBasicProfiledata& Profile() override { return profile_; }
    CHs6533Profiledata& HeadsetProfile() { return profile_; }
    const HeadsetSystemSetStages& GetAudioSettings() const { return audio_; }
    const std::vector<int>& GetEqBandValues() const { return eqBands_; }
    const std::vector<CDuiString>& GetCustomEqNames() const { return customEqNames_; }
    int GetMicInMute() const { return micInMute_; }
    int GetMicMonitorMute() const { return micMonitorMute_; }

protected:
    // Every frame goes to the headset.
    bool StreamsLightFrames() const override { return true; }

private:
    enum class AudioDevice { Render, Capture };
    // Property calls; extra is the block after the value (the channel first), empty for none.
    bool ReadProperty(AudioDevice device, const wchar_t* name, std::span<const int> extra, std::wstring& text);
    bool ReadIntProperty(AudioDevice device, const wchar_t* name, std::span<const int> extra, int& value);
    bool ReadFloatProperty(AudioDevice device, const wchar_t* name, std::span<const int> extra, double& value);
    bool WriteProperty(AudioDevice device, const wchar_t* name, int value, std::span<const int> extra = {});
    bool WriteProperty(AudioDevice device, const wchar_t* name, float value, std::span<const int> extra = {});
    bool WriteRaw(AudioDevice device, const wchar_t* name, const void* value, std::span<const int> extra);
    const ConfLibDeviceInfo& Info(AudioDevice device) const;
    // "EQ_Slider" followed by band + 1.
    static std::wstring BandProperty(int band);
    void WriteEqBands();
    void ShowEqBands();
    // The row of "CustomEQHzValueInfo" the curve shown is kept in: the custom equaliser chosen,
    // else the one after the named ones.
    int CustomCurveRow() const;
    // The preset the bands read back are: the one chosen when they still are, else the first
    // built-in or named one they match, else the custom equaliser with none chosen.
    void MatchEqPreset();
    // The microphone's or the monitor's mute toggle and volume; nothing changes here unless
    // the device took the value.
    void ToggleMute(bool monitor);
    void SetVolume(bool monitor);
    void ShowMuteChecked(bool monitor, bool on);
    void StoreAudioSettings();

    CHs6533Profiledata profile_;
    CVoice6533ControlUI* voicePanel_ = nullptr;
    CMagicControlUI* magicPanel_ = nullptr;
    HeadsetSystemSetStages audio_;
    int micInMute_ = 0;
    int micMonitorMute_ = 0;
    std::vector<int> eqBands_ = std::vector<int>(CHs6533Profiledata::kEqBandCount, 0);
    std::vector<CDuiString> customEqNames_;
    cmedia::ConfDeviceRecord render_;
    cmedia::ConfDeviceRecord capture_;
};
