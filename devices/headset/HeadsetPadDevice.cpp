/*
 * Connects the light engine, the profile, the light record stored on the device and the settings
 * page. Settings flow from the profile through ApplyProfileLight into the light state, the per-key
 * list and the effect list, and the light thread renders from these turn by turn. ReadLightRecord
 * and WriteDeviceRecord translate between the light state and the encoding the device uses. The
 * two lists are replaced under their own locks, while the light state bytes go through atomic
 * loads and stores without one.
 */
#include "devices/headset/HeadsetPadDevice.h"

#include <cstring>

#include "devicelink/WindowMessages.h"
#include "devices/light/LightOps.h"
#include "panels/LightControlUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Window.h"

// The engine gets references and spans into this object's own fields, so it sees every later
// change to them without being told, and those fields must outlive it.
CHeadsetPadDevice::CHeadsetPadDevice(int kind, HeadsetPadKind lightKind)
    : playerKind_(lightKind == HeadsetPadKind::Headset ? LightDeviceKind::Headset : LightDeviceKind::MousePad),
      lightEngine_(lightKind, HeadsetPadLightFields{ledColors_, lightInfo_, lightState_.bytes, effectStep_,
                                                    reactiveLevels_, lightPattern_}) {
    kind_ = kind;
    effectListLength_ = 0;
}

CHeadsetPadDevice::~CHeadsetPadDevice() {
    // Both threads run callbacks that captured this, so they have to end before the members they
    // use are destroyed.
    StopLightThread();
    StopSyncThread();
}

void CHeadsetPadDevice::InitDevice() {
    if (GetManager() != nullptr)
        GetManager()->AddNotifier(this);
    BindDeviceControls();
}

bool CHeadsetPadDevice::BindLightPage(const wchar_t* containerName) {
    if (panelXml_.IsEmpty()) {
        ClearKeyLayout();
        return false;
    }
    CControlUI* leds = FindPageControl(containerName);
    if (leds == nullptr)
        return false;
    BindKeyButtons(leds, true);
    // A container that is already set is kept; the page's own is only the fallback.
    if (keyLayoutContainer_ == nullptr)
        keyLayoutContainer_ = leds;

    BindProfileAndLightPanels();
    return true;
}

void CHeadsetPadDevice::ShowLightInfo() {
    if (lightPanel_ == nullptr)
        return;
    // The record must fit these 16 bytes. Words it does not fill stay zero.
    uint32_t words[4] = {};
    std::memcpy(words, &lightInfo_, sizeof(lightInfo_));
    lightPanel_->SetLightInfo(words[0], words[1], words[2], words[3]);
}

// ---- Profile ----

void CHeadsetPadDevice::SetProfilePaths() {
    const CDuiString folder = GetUserDataDir();
    Profile().SetProfilePath(folder + profileFileName_ + L".Json");
    Profile().SetLightConfigPath(folder + lightConfigName_ + L".config");
    // The device folder is known only once the page is wired, so the default is set here.
    Profile().SetDefaultProfilePath(GetDefaultProfilePath());
}

CDuiString CHeadsetPadDevice::GetProfilePath() { return Profile().GetProfilePath(); }

void CHeadsetPadDevice::SaveProfile() { Profile().SaveProfile(); }

int CHeadsetPadDevice::ReloadProfile() {
    // The paths come first because the load below reads the one set here.
    SetProfilePaths();
    Profile().LoadProfile(GetProfilePath());
    return ApplyProfileLight();
}

void CHeadsetPadDevice::LoadDefaultProfile() {
    LoadFactoryProfile(Profile(), [this] { ApplyProfileLight(); });
}

void CHeadsetPadDevice::SetNameListIndex(int index) {
    CZelvaronUSBDevice::SetNameListIndex(index);
    SetProfileRows(Profile(), kLightModeCount);
}

void CHeadsetPadDevice::SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) {
    // The base call runs first, so the profile receives lightInfo_ as that call left it.
    CZelvaronUSBDevice::SetLightInfo(word0, word1, word2, word3);
    Profile().SetLightInfo(lightInfo_);
}

int CHeadsetPadDevice::ApplyProfileLight() {
    // The light thread reads these while they change: each byte goes as a relaxed atomic.
    StoreLightSettings(Profile().GetLightInfo());
    const LightInfoRecord info = lightInfo_;
    light::StoreLightInfoBytes(lightState_.bytes, info);
    {
        // The light thread's ApplyKeyEffects takes the same lock, so it never meets a
        // half-replaced list. The three start passes run before the lock is released and take none
        // themselves.
        std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
        perKeyLights_ = Profile().GetLightList();
        KeyEffectBreathing(1);
        KeyEffectBlink(1);
        KeyEffectSpectrum(1);
    }
    Profile().LoadLightConfig(Profile().GetLightConfigPath());
    {
        std::lock_guard<std::recursive_mutex> lock(effectListLock_);
        // List, length and position change together, so a position reached in a longer old list
        // cannot point past the end of a shorter new one.
        effectList_ = Profile().GetCustomLightEffect();
        effectListLength_ = static_cast<int>(effectList_.size());
        effectListPosition_ = 0;
    }
    return 1;
}

// ---- On-device light record and sync request ----

int CHeadsetPadDevice::ReadLightRecord() {
    commandChannel_.SetLightSync(0);
    std::array<uint8_t, kRecordReadSize> record{};
    // Preset from the light state, so that a closed channel still yields the last known index.
    uint8_t index = light::Load(lightState_.bytes[0]);
    if (commandChannel_.IsOpen() != 0) {
        if (commandChannel_.ReadProfileMemory(&index, 1, 0) != kChannelDone ||
            commandChannel_.ReadProfileMemory(record.data(), kRecordReadSize, index * kRecordReadSpacing) !=
                kChannelDone) {
            // What the device holds is unknown: the light state stays as it was.
            return light::Load(lightState_.bytes[0]);
        }
    }
    // The light state keeps the profile index in byte 0, so it replaces whatever the block held
    // there.
    record[0] = index;
    for (std::size_t row = 0; row < lightModeCodes_.size(); ++row) {
        if (lightModeCodes_[row] == record[1]) {
            record[1] = static_cast<uint8_t>(row);
            break;
        }
    }
    // The device counts speed the other way round: its 1 becomes level 3 and its 4 becomes level
    // 0. A byte above 4 wraps, 6 giving 254, and the same subtraction in WriteDeviceRecord turns
    // it back into 6.
    record[3] = static_cast<uint8_t>(4 - record[3]);
    // Only the first 21 of the 34 bytes read are kept.
    for (int i = 0; i < HeadsetPadLightState::kSize; ++i)
        light::Store(lightState_.bytes[static_cast<std::size_t>(i)], record[static_cast<std::size_t>(i)]);
    return index;
}

void CHeadsetPadDevice::OnSyncRequest() {
    // SendMessage returns only after the window has handled the message, and the light state is
    // already updated by then. After a failed read the window is still notified, with the index
    // held before.
    const int index = ReadLightRecord();
    if (notifyWindow_ != nullptr)
        SendMessage(notifyWindow_, WM_DEVICE_SYNC_NOTIFY, static_cast<WPARAM>(index), 0);
}

int CHeadsetPadDevice::WriteDeviceRecord(int profileIndex, int, int, int, int) {
    // The conversion works on a copy, because the light thread goes on reading the row and level
    // from the light state.
    std::array<uint8_t, HeadsetPadLightState::kSize> record{};
    for (int i = 0; i < HeadsetPadLightState::kSize; ++i)
        record[static_cast<std::size_t>(i)] = light::Load(lightState_.bytes[static_cast<std::size_t>(i)]);
    // A row outside the mode codes is a code the device reported that no row holds: it goes
    // back as it came.
    const uint8_t row = record[1];
    if (row < lightModeCodes_.size())
        record[1] = static_cast<uint8_t>(lightModeCodes_[row]);
    record[3] = static_cast<uint8_t>(4 - record[3]);
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.CmdBegin();
    // Write offsets are spaced more widely than read offsets: profile 2 is written at 128 but read
    // at 66.
    commandChannel_.WriteProfileMemory(record.data(), HeadsetPadLightState::kSize, profileIndex * kRecordWriteSpacing);
    commandChannel_.CmdEnd();
    return 1;
}

// ---- Light thread, effect player and per-key passes ----

namespace {

// What the engine's dispatch hands back to the device.
class DeviceHost final : public HeadsetPadLightHost {
public:
    // Lets the engine call back into the device without knowing its class. It holds only a
    // reference, so RunLightTurn can build one on the stack for each turn.
    explicit DeviceHost(CHeadsetPadDevice& device) : device_(device) {}
    int EffectSpectrum() override { return device_.EffectSpectrum(); }
    int EffectBreathing() override { return device_.EffectBreathing(); }
    int EffectStatic() override { return device_.EffectStatic(); }
    int EffectBlink() override { return device_.EffectBlink(); }
    int EffectOff() override { return device_.EffectOff(); }
    void PlayEffectList() override { device_.PlayEffectList(); }
    void ApplyKeyEffects() override { device_.ApplyKeyEffects(); }

private:
    CHeadsetPadDevice& device_;
};

}  // namespace

void CHeadsetPadDevice::StartLightThread() {
    lightThread_.Start([this] { return LightGate(); }, [this](unsigned& count) { RunLightTurn(count); },
                       CLightThread::Pace::SleepPerTurn, [this](unsigned count) { return IdleLightTurns(count); });
}

void CHeadsetPadDevice::RunLightTurn(unsigned& count) {
    DeviceHost host(*this);
    lightEngine_.RunTurn(count, host);
    OfferPreviewFrame();
}

// Animated per-key lights need their pass on every turn, so they rule out idling even when the
// mode's next frame is not yet due.
unsigned CHeadsetPadDevice::IdleLightTurns(unsigned count) {
    std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
    return CPerKeyLight::Animates(perKeyLights_) ? 0 : lightEngine_.IdleTurns(count);
}

void CHeadsetPadDevice::PlayEffectList() {
    PlayEffectListAs(playerKind_);
}

void CHeadsetPadDevice::ApplyKeyEffects() {
    std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
    perKeyLight_.ApplyKeyEffects(perKeyLights_, ledColors_);
}

// This and the next two passes take no lock, so a caller outside the light thread must hold
// perKeyLightLock_, as ApplyProfileLight does.
void CHeadsetPadDevice::KeyEffectBreathing(int start) {
    perKeyLight_.KeyEffectBreathing(perKeyLights_, ledColors_, start != 0);
}
void CHeadsetPadDevice::KeyEffectBlink(int start) { perKeyLight_.KeyEffectBlink(perKeyLights_, ledColors_, start != 0); }
void CHeadsetPadDevice::KeyEffectSpectrum(int start) {
    perKeyLight_.KeyEffectSpectrum(perKeyLights_, ledColors_, start != 0);
}
