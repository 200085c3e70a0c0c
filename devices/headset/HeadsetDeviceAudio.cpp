// The headset's audio start-up, the values read from its audio devices, and the microphone,
// monitor and voice-changer settings, all through the vendor's configuration library.
#include <cmath>
#include <cstring>
#include <cwchar>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "panels/MagicControlUI.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/win/Utf8.h"

namespace {

// Every audio setting goes through one library call, PropertyControl, addressed by a device record
// and a property name. Start-up loads the library, finds the render and capture devices, gives
// unreadable properties a zero, and then reads the present values into audio_ and eqBands_; the
// order matters because each property call hands over the Info of a record found earlier. User
// changes run the other way: panel value, library write, audio_, then StoreAudioSettings and
// SaveProfile. The properties are read as text but written as raw four-byte values.
constexpr int kAllChannels[] = {-1};
constexpr int kFirstChannel[] = {0};
// The surround switch's block: what the library expects for it.
constexpr int kSurroundBlock[] = {4, -1, 0};
// This is the room for a property's extra block, in ints. The spans are copied in without a length
// check, so they must stay within it; the longest used here has three ints.
constexpr std::size_t kBufferInts = kConfPropertyBufferSize / sizeof(int);

// The library's failures are plain notices over the main window; start-up goes on.
void ReportLibraryFailure(HWND owner, const wchar_t* text) { ShowMsgBox(owner, nullptr, text, 96, 0, MSGBOX_NOTICE); }

// The whole text as a number; false for empty or trailing text.
bool ParseInt(const std::wstring& text, int& value) {
    wchar_t* end = nullptr;
    const long number = std::wcstol(text.c_str(), &end, 10);
    // No digits leaves end at the start, and trailing text leaves it before the terminator: "12"
    // passes, "" and "12 dB" do not. On failure value keeps what it had.
    if (end == text.c_str() || *end != L'\0')
        return false;
    value = static_cast<int>(number);
    return true;
}

bool ParseReal(const std::wstring& text, double& value) {
    wchar_t* end = nullptr;
    const double number = std::wcstod(text.c_str(), &end);
    // wcstod also accepts "inf" and "nan"; they are refused because Percent could not round them
    // to a usable integer.
    if (end == text.c_str() || *end != L'\0' || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

// A volume scalar 0.0-1.0 as a percentage, to the nearest.
int Percent(double scalar) { return static_cast<int>(std::lround(static_cast<float>(scalar * 100.0))); }

}  // namespace

// ---- Property calls ----

const ConfLibDeviceInfo& CZelvaronHS6533Device::Info(AudioDevice device) const {
    return device == AudioDevice::Render ? render_.Info : capture_.Info;
}

// Fetches a property as text. The text argument is replaced only on success, and a result of 0
// from the library means success.
bool CZelvaronHS6533Device::ReadProperty(AudioDevice device, const wchar_t* name, std::span<const int> extra,
                                         std::wstring& text) {
    wchar_t value[kConfPropertyBufferSize / sizeof(wchar_t)] = {};
    int block[kBufferInts] = {};
    std::copy(extra.begin(), extra.end(), block);
    void* valuePointer = value;
    void* blockPointer = block;
    // The library takes the addresses of the two pointers, not the buffers themselves. A property
    // without extra values gets a null block pointer, which differs from passing a zeroed block.
    if (cmedia::CurrentConfLibrary().PropertyControl(Info(device), name, &valuePointer,
                                                      extra.empty() ? nullptr : &blockPointer, kConfPropertyRead) != 0)
        return false;
    // The last character is forced to zero so that the assignment below stops inside the buffer
    // even when the library filled all of it.
    value[std::size(value) - 1] = L'\0';
    text = value;
    return true;
}

// A failed read or parse leaves value alone, so callers can reuse one variable for several
// properties and act only on true.
bool CZelvaronHS6533Device::ReadIntProperty(AudioDevice device, const wchar_t* name, std::span<const int> extra,
                                            int& value) {
    std::wstring text;
    return ReadProperty(device, name, extra, text) && ParseInt(text, value);
}

bool CZelvaronHS6533Device::ReadFloatProperty(AudioDevice device, const wchar_t* name, std::span<const int> extra,
                                              double& value) {
    std::wstring text;
    return ReadProperty(device, name, extra, text) && ParseReal(text, value);
}

// Common body of both WriteProperty overloads. The value travels as its bit pattern in a zeroed
// buffer of full property size, aligned for int.
bool CZelvaronHS6533Device::WriteRaw(AudioDevice device, const wchar_t* name, const void* value,
                                     std::span<const int> extra) {
    alignas(int) unsigned char buffer[kConfPropertyBufferSize] = {};
    // Four bytes are copied whatever the type, so value must point to a 32-bit int or float.
    std::memcpy(buffer, value, 4);
    int block[kBufferInts] = {};
    std::copy(extra.begin(), extra.end(), block);
    void* valuePointer = buffer;
    void* blockPointer = block;
    return cmedia::CurrentConfLibrary().PropertyControl(Info(device), name, &valuePointer,
                                                         extra.empty() ? nullptr : &blockPointer,
                                                         kConfPropertyWrite) == 0;
}

bool CZelvaronHS6533Device::WriteProperty(AudioDevice device, const wchar_t* name, int value,
                                          std::span<const int> extra) {
    return WriteRaw(device, name, &value, extra);
}

// The overload picks the bytes sent: 1.0f goes out as 0x3F800000, while the int 1 goes out as
// 0x00000001. Scalar properties therefore need a float argument, even for zero.
bool CZelvaronHS6533Device::WriteProperty(AudioDevice device, const wchar_t* name, float value,
                                          std::span<const int> extra) {
    return WriteRaw(device, name, &value, extra);
}

// ---- Start-up ----

void CZelvaronHS6533Device::InitAudioControl() {
    cmedia::ConfLibrary* library = cmedia::LoadConfLibrary();
    if (library == nullptr)
        return;
    if (library->ConfLibInit() != 0)
        ReportLibraryFailure(GetNotifyWindow(), L"ConfLibInit called failed!");
    library->CreateDeviceList();
    // Starting from zero makes a count call that fills in nothing end the start-up just as a
    // missing device does.
    unsigned count = 0;
    library->GetDeviceCount(kConfFlowRender, &count);
    if (count == 0)
        return;
    cmedia::FindConfDevices(*library, render_, capture_);
    // A record whose Type is 0 is skipped. The features read here are needed later, when
    // ReadAudioState tests the voice-changer bit of capture_.
    for (cmedia::ConfDeviceRecord* record : {&render_, &capture_})
        if (record->Info.Type != 0 && !cmedia::ReadSupportFeature(*library, *record))
            ReportLibraryFailure(GetNotifyWindow(), L"UpdateAPOAvailable failed!");
    // Defaults come before the reading, so that a property just given a zero can already be picked
    // up by ReadAudioState.
    InitAudioDefaults();
    ReadAudioState();
}

// Probes each table row with a read whose text is thrown away, and writes a zero only where that
// read fails. Values already present are thus left alone.
void CZelvaronHS6533Device::InitAudioDefaults() {
    // Scalar is written as 0.0f and the other kinds as the int 0; IntReadBlockOnly also leaves the
    // extra block out of the write.
    enum Kind { Int, Scalar, IntReadBlockOnly };
    struct Default {
        AudioDevice device;
        const wchar_t* name;
        std::span<const int> extra;
        Kind kind;
    };
    constexpr AudioDevice R = AudioDevice::Render;
    constexpr AudioDevice C = AudioDevice::Capture;
    const Default defaults[] = {
        {R, L"VirtualSurroundEffectControl", kSurroundBlock, Int},
        // Read with a (zeroed) channel buffer, written without one.
        {C, L"Enable_ENC_LFX", kFirstChannel, IntReadBlockOnly},
        {C, L"VolumeControl", kAllChannels, Scalar},
        {R, L"Enable_EQ_GFX", {}, Int},
        {R, L"EQ_Slider1", {}, Int}, {R, L"EQ_Slider2", {}, Int}, {R, L"EQ_Slider3", {}, Int},
        {R, L"EQ_Slider4", {}, Int}, {R, L"EQ_Slider5", {}, Int}, {R, L"EQ_Slider6", {}, Int},
        {R, L"EQ_Slider7", {}, Int}, {R, L"EQ_Slider8", {}, Int}, {R, L"EQ_Slider9", {}, Int},
        {R, L"EQ_Slider10", {}, Int},
        {R, L"Enable_RFX_GFX", {}, Int}, {R, L"RFX_ENVIRONMENT", {}, Int}, {R, L"RFX_ROOMSIZE", {}, Int},
        {C, L"MuteControl", {}, Int},
        {C, L"VolumeScalarControl", kAllChannels, Scalar},
        {C, L"AAVolumeControl", kFirstChannel, Scalar},
        {C, L"AAMuteControl", {}, Int},
        {C, L"AAVolumeScalarControl", kFirstChannel, Scalar},
        {C, L"Enable_MAGICVOICE", {}, Int},
        {C, L"MagicVoice_Selection", {}, Int},
    };
    // Only what cannot be read gets a default; the library keeps what it has.
    std::wstring text;
    for (const Default& d : defaults) {
        if (ReadProperty(d.device, d.name, d.extra, text))
            continue;
        if (d.kind == Scalar)
            WriteProperty(d.device, d.name, 0.0f, d.extra);
        else
            WriteProperty(d.device, d.name, 0, d.kind == IntReadBlockOnly ? std::span<const int>() : d.extra);
    }
}

// Each value stands alone: one that cannot be read leaves its audio_ field as it was. The
// equaliser bands are the exception and are taken all together or not at all.
void CZelvaronHS6533Device::ReadAudioState() {
    constexpr AudioDevice C = AudioDevice::Capture;
    int number = 0;
    double scalar = 0.0;
    if (ReadIntProperty(C, L"MuteControl", {}, number)) {
        micInMute_ = number;
        // The page's switch is the inverse of the mute: a MuteControl of 0 gives a MicInSelect of
        // 1.
        audio_.MicInSelect = number == 0 ? 1 : 0;
    }
    // Rounding to the nearest keeps a percentage stable over a write and a read: 0.569999 comes
    // back as 57, where cutting off would give 56.
    if (ReadFloatProperty(C, L"VolumeScalarControl", kAllChannels, scalar))
        audio_.MicInValue = Percent(scalar);
    std::wstring text;
    // This read only tests whether the monitor can be queried; its text is not used, and without
    // it both monitor values stay untouched.
    if (ReadProperty(C, L"GetAAMaxVol", {}, text)) {
        if (ReadIntProperty(C, L"AAMuteControl", {}, number)) {
            micMonitorMute_ = number;
            audio_.MicMoniterSelect = number == 0 ? 1 : 0;
        }
        if (ReadFloatProperty(C, L"AAVolumeScalarControl", kFirstChannel, scalar))
            audio_.MicMoniterValue = Percent(scalar);
    }
    if ((capture_.Feature[0] & cmedia::kFeatureMagicVoice) != 0 && ReadIntProperty(C, L"Enable_MAGICVOICE", {}, number))
        audio_.MagicEnable = number;
    // The library counts the voices 0 to 3 and audio_ counts them 1 to 4, so a 2 read here is
    // stored as 3. Other numbers are ignored.
    if (ReadIntProperty(C, L"MagicVoice_Selection", {}, number) && number >= 0 && number <= 3)
        audio_.MagicType = number + 1;
    // The equaliser plays the bands the library holds: those are shown, whatever the profile says.
    std::vector<int> bands;
    // The bands are gathered in a local list, so an unreadable one leaves eqBands_ and the chosen
    // preset as they were instead of mixing two curves.
    for (int band = 0; band < CHs6533Profiledata::kEqBandCount; ++band) {
        if (!ReadIntProperty(AudioDevice::Render, BandProperty(band).c_str(), {}, number))
            return;
        bands.push_back(number);
    }
    // The curve must be in place first, because MatchEqPreset compares eqBands_ with the presets.
    eqBands_ = bands;
    MatchEqPreset();
}

// Hands the working settings to the profile object only. Callers that want them kept call
// SaveProfile afterwards.
void CZelvaronHS6533Device::StoreAudioSettings() { profile_.SetSystemSetStages(audio_); }

// ---- Microphone and monitor ----

void CZelvaronHS6533Device::ShowMuteChecked(bool monitor, bool on) {
    if (voicePanel_ == nullptr)
        return;
    if (monitor)
        voicePanel_->SetMicMonitorChecked(on);
    else
        voicePanel_->SetMicInChecked(on);
}

// The reference selects which mute state is changed, so both controls share one body. From mute 0,
// next is 1; once written, the box is unchecked and the stored selection becomes 0.
void CZelvaronHS6533Device::ToggleMute(bool monitor) {
    int& mute = monitor ? micMonitorMute_ : micInMute_;
    const int next = mute != 0 ? 0 : 1;
    if (!WriteProperty(AudioDevice::Capture, monitor ? L"AAMuteControl" : L"MuteControl", next)) {
        // The device kept its state: so does the page.
        ShowMuteChecked(monitor, mute == 0);
        return;
    }
    mute = next;
    ShowMuteChecked(monitor, mute == 0);
    (monitor ? audio_.MicMoniterSelect : audio_.MicInSelect) = mute == 0 ? 1 : 0;
    StoreAudioSettings();
    SaveProfile();
}

// Takes the slider's 0 to 100 and writes it as a scalar, so 65 goes out as 0.65f. If the write
// fails, audio_ and the profile keep the earlier volume.
void CZelvaronHS6533Device::SetVolume(bool monitor) {
    if (voicePanel_ == nullptr)
        return;
    const int value = monitor ? voicePanel_->GetMicMonitorValue() : voicePanel_->GetMicInValue();
    if (value < 0 || value > 100)
        return;
    if (!WriteProperty(AudioDevice::Capture, monitor ? L"AAVolumeScalarControl" : L"VolumeScalarControl",
                       static_cast<float>(value / 100.0), monitor ? kFirstChannel : kAllChannels))
        return;
    (monitor ? audio_.MicMoniterValue : audio_.MicInValue) = value;
    StoreAudioSettings();
    SaveProfile();
}

void CZelvaronHS6533Device::SetMicInVolume() { SetVolume(false); }
void CZelvaronHS6533Device::ToggleMicInMute() { ToggleMute(false); }
void CZelvaronHS6533Device::SetMicMonitorVolume() { SetVolume(true); }
void CZelvaronHS6533Device::ToggleMicMonitorMute() { ToggleMute(true); }

// ---- Voice changer ----

void CZelvaronHS6533Device::SetMagicVoiceEnabled() {
    // Without a panel this counts as off, and that is what is written and stored.
    const bool on = magicPanel_ != nullptr && magicPanel_->IsMagicEnabled();
    if (magicPanel_ != nullptr)
        magicPanel_->EnableMagicOptions(on);
    WriteProperty(AudioDevice::Capture, L"Enable_MAGICVOICE", on ? 1 : 0);
    // Turning the voice changer on also turns the microphone echo off; turning it off leaves the
    // echo setting alone.
    if (on)
        WriteProperty(AudioDevice::Capture, L"Enable_MICECHO", 0);
    audio_.MagicEnable = on ? 1 : 0;
    StoreAudioSettings();
    SaveProfile();
}

// Choices run from 1 to 4 and the library's from 0 to 3: choice 3 is written as 2, which
// ReadAudioState turns back into 3. Anything else is ignored.
void CZelvaronHS6533Device::SetMagicVoiceSelection(int choice) {
    if (choice < 1 || choice > 4)
        return;
    WriteProperty(AudioDevice::Capture, L"MagicVoice_Selection", choice - 1);
    audio_.MagicType = choice;
    if (magicPanel_ != nullptr)
        magicPanel_->SelectMagicType(choice);
    StoreAudioSettings();
    SaveProfile();
}
