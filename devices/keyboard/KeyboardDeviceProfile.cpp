// The keyboard's profile, name lists, key lists and on-device record.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "devices/light/LightOps.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "profile/TextHelpers.h"

namespace {

// Stands in record byte 1 for a mode the PC renders. WriteDeviceRecord puts it there, and
// ReadDeviceRecord takes it as a sign to leave the PC's own mode alone.
constexpr uint8_t kStreamedModeCode = 0xFE;
constexpr int kCustomColorMode = 20;
constexpr uint16_t kPollingRateCount = 4;

// The listener and light threads read the state while these change.
void StoreStateBytes(DeviceLightState& state, std::initializer_list<std::pair<std::size_t, uint8_t>> values) {
    // Each byte is stored atomically, but the group is not: a reader on another thread can see the
    // new mode together with the old speed until the loop ends.
    for (const auto& [index, value] : values)
        light::Store(state.bytes[index], value);
}

// The listener threads set record bytes meanwhile: the record goes byte by byte.
KeyboardProfileRecord LoadRecord(const KeyboardProfileRecord& shared) {
    // The copy is no snapshot of one moment. OnDeviceProfileSwitched may store byte 17 during the
    // loop, and the copy then holds either the old or the new value of that byte.
    KeyboardProfileRecord record;
    for (std::size_t i = 0; i < record.bytes.size(); ++i)
        record.bytes[i] = light::Load(shared.bytes[i]);
    return record;
}

void StoreRecord(KeyboardProfileRecord& shared, const KeyboardProfileRecord& record) {
    for (std::size_t i = 0; i < record.bytes.size(); ++i)
        light::Store(shared.bytes[i], record.bytes[i]);
}

}  // namespace

// Builds the paths from the current profile and light-config names, so it has to run again after a
// name changes and before the load that uses the path. ReloadProfile does this on each call.
void CZelvaronKeyboardDevice::SetProfilePaths() {
    const CDuiString folder = GetUserDataDir();
    profile_.SetProfilePath(folder + profileFileName_ + L".Json");
    profile_.SetLightConfigPath(folder + lightConfigName_ + L".config");
    // The device folder is known only once the page is wired, so the default is set here.
    profile_.SetDefaultProfilePath(GetDefaultProfilePath());
}

CDuiString CZelvaronKeyboardDevice::GetProfilePath() { return profile_.GetProfilePath(); }

int CZelvaronKeyboardDevice::ReloadProfile() {
    SetProfilePaths();
    profile_.LoadProfile(GetProfilePath());
    TakeProfileSettings();
    return 1;
}

// Brings the device object's own copies in line with profile_. Both ReloadProfile and the factory
// load use it, so a setting added to the profile needs its copy step here to take effect in either
// case.
void CZelvaronKeyboardDevice::TakeProfileSettings() {
    keyList_ = profile_.GetKeyList();
    ApplyProfileLight();
    systemStages_ = profile_.GetSystemStages();
}

void CZelvaronKeyboardDevice::LoadDefaultProfile() {
    LoadFactoryProfile(profile_, [this] { TakeProfileSettings(); });
}

void CZelvaronKeyboardDevice::SaveProfile() { profile_.SaveProfile(); }

void CZelvaronKeyboardDevice::SetNameListIndex(int index) {
    CZelvaronUSBDevice::SetNameListIndex(index);
    SetProfileRows(profile_, kLightModeCount);
}

void CZelvaronKeyboardDevice::SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) {
    CZelvaronUSBDevice::SetLightInfo(word0, word1, word2, word3);
    // Read after the base call, so the profile receives lightInfo_ as the base class left it.
    profile_.SetLightInfo(lightInfo_);
}

void CZelvaronKeyboardDevice::SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2) {
    CZelvaronUSBDevice::SetAudioLightInfo(word0, word1, word2);
    profile_.SetAudioLightInfo(audioLightInfo_);
}

AudioLightRecord CZelvaronKeyboardDevice::GetAudioLightInfo(int takeColor) {
    CZelvaronUSBDevice::GetAudioLightInfo(takeColor);
    return audioLightInfo_;
}

void CZelvaronKeyboardDevice::ApplyLightMode(uint8_t mode, bool fromDevice) {
    // The reset comes before the switch because the engine's reset zeroes the levels, colour
    // indexes and effect step; run afterwards, it would wipe the start values the init methods
    // set.
    ResetLightEffects();
    switch (mode) {
    case 13: InitCentreRipple(); break;
    case 15: InitPhasedBreathing(); break;
    case 16: InitBouncingSweep(); break;
    case kCustomColorMode:
        // The flag picks the source of the key colours: ReadDeviceRecord passes true to take them
        // from the keyboard, ApplyProfileLight passes false to take them from the profile's group.
        if (fromDevice)
            ReadCustomColors();
        else
            LoadCustomColorGroup();
        break;
    case 22: InitColumnBreathing(); break;
    default: InitRainbowPhases(); break;
    }
}

int CZelvaronKeyboardDevice::ApplyProfileLight() {
    // Taken before the state bytes are overwritten below; read later it would always equal the new
    // mode, and a mode change would go unnoticed.
    const uint8_t previousMode = lightState_.Mode();
    // The light thread reads these while they change: each byte goes as a relaxed atomic.
    StoreLightSettings(profile_.GetLightInfo());
    light::StoreAudioLightInfo(audioLightInfo_, profile_.GetAudioLightInfo());
    const LightInfoRecord info = lightInfo_;
    StoreStateBytes(lightState_, {{1, info.SelectItem}, {2, info.Light}, {3, info.Speed}, {5, info.MultiColor},
                                  {6, info.Red}, {7, info.Green}, {8, info.Blue}, {22, info.CustomGroup}});
    const uint8_t mode = lightState_.Mode();
    // An unchanged mode keeps its running animation. Mode 20 is applied again regardless, since
    // the profile can bring another colour group or other colours under the same mode number.
    if (mode != previousMode || mode == kCustomColorMode)
        ApplyLightMode(mode, false);
    {
        // The list is replaced and its three effects are called under one hold of the lock, so a
        // thread that takes the same lock cannot come in between the steps.
        std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
        perKeyLights_ = profile_.GetLightList();
        KeyEffectBreathing(1);
        KeyEffectBlink(1);
        KeyEffectSpectrum(1);
    }
    // Has to follow ApplyLightMode: mode 24 falls into its default branch, which spreads the
    // indexes over the colour wheel, while this mode starts with every index at 0.
    if (mode == 24)
        for (uint8_t& index : ledColorIndexes_)
            light::Store(index, 0);
    light::Store(effectStep_, 0);
    profile_.LoadLightConfig(profile_.GetLightConfigPath());
    {
        // The config file is loaded before the lock is taken, so file access does not hold up the
        // player. List, length and position change together; an old position could lie past the
        // end of a shorter new list.
        std::lock_guard<std::recursive_mutex> lock(effectListLock_);
        effectList_ = profile_.GetCustomLightEffect();
        effectListLength_ = static_cast<int>(effectList_.size());
        effectListPosition_ = 0;
    }
    return 1;
}

void CZelvaronKeyboardDevice::LoadNameLists() { ReadNameListFiles(); }

void CZelvaronKeyboardDevice::SetKeyList(std::vector<KeyAssignRecord> keys) {
    keyList_ = std::move(keys);
    // Passes the member, because the parameter has been moved from and no longer holds the keys.
    profile_.SetKeyList(keyList_);
}

void CZelvaronKeyboardDevice::SetOtherKeyList(std::vector<KeyAssignRecord> keys) {
    otherKeyList_ = std::move(keys);
    profile_.SetOtherKeyList(otherKeyList_);
}

void CZelvaronKeyboardDevice::SetSelectedKeyAssignment(KeyAssignRecord record) {
    // A negative index means there is nothing to change, and the upper check covers a list that
    // became shorter after the key was selected. The cast is reached only for values that are not
    // negative.
    if (selectedKey_ < 0 || static_cast<std::size_t>(selectedKey_) >= keyList_.size())
        return;
    keyList_[selectedKey_] = record;
    profile_.SetKeyList(keyList_);
}

// Makes the PC follow the keyboard: reads the active profile index, then that profile's record,
// and spreads the values over the light state, lightInfo_, the system stages and the saved
// profile. Returns 0 when a read fails, before any of these change, and 1 otherwise.
int CZelvaronKeyboardDevice::ReadDeviceRecord(int& profileIndex, int& unused) {
    unused = 0;
    commandChannel_.SetLightSync(0);
    KeyboardProfileRecord record;
    if (commandChannel_.IsOpen() != 0) {
        uint8_t index = 0;
        // The first read fetches one byte at offset 0, the index, and the second uses it to find
        // the record: index 2 reads from 2 * kSpacing. The || keeps the second read from running
        // on an index that never arrived.
        if (commandChannel_.ReadProfileMemory(&index, 1, 0) != kChannelDone ||
            commandChannel_.ReadProfileMemory(record.bytes.data(), KeyboardProfileRecord::kSize,
                                              index * KeyboardProfileRecord::kSpacing) != kChannelDone) {
            // What the device holds is unknown: keep the state and the profile as they are.
            profileIndex = light::Load(lightState_.ProfileIndex());
            return 0;
        }
        light::Store(lightState_.bytes[0], index);
    }
    record.bytes[0] = light::Load(lightState_.ProfileIndex());
    profileIndex = record.bytes[0];
    // Turns the device's mode code into the PC's mode row, the reverse of the lookup in
    // WriteDeviceRecord. The break matters: byte 1 now holds a row number, which a later table
    // entry could match as if it were a code. A code not in the table stays as it is.
    for (std::size_t row = 0; row < lightModeCodes_.size(); ++row) {
        if (lightModeCodes_[row] == record.bytes[1]) {
            record.bytes[1] = static_cast<uint8_t>(row);
            break;
        }
    }
    record.bytes[16] = 0;
    // WriteDeviceRecord starts from this copy, so the bytes it does not set itself go back to the
    // keyboard as they were read here.
    StoreRecord(profileRecord_, record);
    LightInfoRecord info = lightInfo_;
    const uint8_t previousMode = info.SelectItem;
    // The PC's own mode stays when the device runs a streamed one.
    if (record.bytes[1] != kStreamedModeCode)
        info.SelectItem = record.bytes[1];
    info.Light = record.bytes[2];
    // The device counts speed in the opposite direction: byte 1 becomes level 3, and
    // WriteDeviceRecord turns 3 back into 1. A byte above 4 wraps to a large level, which the
    // engine's RenderPace treats as the fastest.
    info.Speed = static_cast<uint8_t>(4 - record.bytes[3]);
    info.Fx = record.bytes[4];
    info.MultiColor = record.bytes[5];
    info.Red = record.bytes[6];
    info.Green = record.bytes[7];
    info.Blue = record.bytes[8];
    info.ZZCCLedMode = record.bytes[18];
    info.CustomGroup = record.bytes[25];
    StoreStateBytes(lightState_, {{1, info.SelectItem}, {2, info.Light}, {3, info.Speed}, {4, info.Fx},
                                  {5, info.MultiColor}, {6, info.Red}, {7, info.Green}, {8, info.Blue},
                                  {21, info.ZZCCLedMode}, {22, info.CustomGroup}});
    StoreLightSettings(info);
    // Same rule as in ApplyProfileLight, with true so that mode 20 loads the keyboard's colours.
    // It runs after StoreLightSettings, so the new settings are already in place.
    if (info.SelectItem != previousMode || info.SelectItem == kCustomColorMode)
        ApplyLightMode(info.SelectItem, true);
    systemStages_.Key6Flag = record.bytes[20];
    systemStages_.WinFlag = record.bytes[21];
    systemStages_.WFlag = record.bytes[19];
    // Both copies go into the profile before it is saved; otherwise the next reload would bring
    // back the settings from before the read.
    profile_.SetSystemStages(systemStages_);
    profile_.SetLightInfo(lightInfo_);
    profile_.SaveProfile();
    return 1;
}

int CZelvaronKeyboardDevice::WriteDeviceRecord(int profileIndex, int firstByte, int flag, int width, int height) {
    lastRecordWrite_ = {profileIndex, firstByte, flag, width, height};
    // Works on a private copy, so the mode code and flags set below do not reach the shared
    // record. Bytes left alone here, such as 17, keep what the last read or the listener stored.
    KeyboardProfileRecord record = LoadRecord(profileRecord_);
    // Stages and light settings come from profile_, not from systemStages_ or lightInfo_, so a
    // change must reach the profile before this call to be written.
    const KeyboardSystemStages stages = profile_.GetSystemStages();
    // Settings from a file the user may have edited or imported: the flags are on or off, a
    // polling rate beyond the four options is the first, as the page shows it.
    record.bytes[19] = stages.WFlag != 0 ? 1 : 0;
    record.bytes[20] = stages.Key6Flag != 0 ? 1 : 0;
    record.bytes[21] = stages.WinFlag != 0 ? 1 : 0;
    // Rates 0 to 3 pass unchanged; a 7 is written as 0.
    record.bytes[22] = static_cast<uint8_t>(stages.PollingRate < kPollingRateCount ? stages.PollingRate : 0);
    const LightInfoRecord light = profile_.GetLightInfo();
    // A mode row without a device code keeps the byte the device last reported.
    if (light.SelectItem < lightModeCodes_.size())
        record.bytes[1] = static_cast<uint8_t>(lightModeCodes_[light.SelectItem]);
    record.bytes[2] = light.Light;
    record.bytes[3] = static_cast<uint8_t>(4 - light.Speed);
    record.bytes[5] = light.MultiColor;
    record.bytes[4] = light.Fx;
    record.bytes[6] = light.Red;
    record.bytes[7] = light.Green;
    record.bytes[8] = light.Blue;
    record.bytes[16] = 0;
    record.bytes[18] = light.ZZCCLedMode;
    record.bytes[25] = light.CustomGroup;
    record.bytes[0] = static_cast<uint8_t>(firstByte);
    // The PC streams the music and screen modes; the device does not run them itself.
    if (record.bytes[1] == 29 || record.bytes[1] == 30)
        record.bytes[1] = kStreamedModeCode;
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.CmdBegin();
    // Uses the same spacing as ReadDeviceRecord, so profile 2 is written at 2 * kSpacing. The slot
    // depends on profileIndex alone; firstByte only fills byte 0 of the record.
    const int written = commandChannel_.WriteProfileMemory(record.bytes.data(), KeyboardProfileRecord::kSize,
                                                           profileIndex * KeyboardProfileRecord::kSpacing);
    commandChannel_.CmdEnd();
    return SettleWrite(kPendingRecord, written);
}
