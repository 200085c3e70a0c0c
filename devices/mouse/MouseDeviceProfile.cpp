// The mouse's profile, the tables read at connection and the 71-byte on-device record.
#include <algorithm>

#include "devices/light/LightOps.h"
#include "devices/mouse/MouseDefaultKeyTable.h"
#include "devices/mouse/MouseDpiScale.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/SliderUI.h"

namespace {

// Stage i starts at byte 14 + 9 * i. Five stages end at byte 58, just before the flag at byte 59.
constexpr int kStageOffset = 14;
constexpr int kStageSize = 9;
constexpr uint8_t kMaxLevel = 4;
constexpr int kReportRateCount = 5;

// Stores the low byte first: 1600 (0x0640) becomes 0x40, 0x06. Bits above the lower 16 are
// dropped.
void PutWord(MouseProfileRecord& record, int at, int value) {
    record.bytes[static_cast<std::size_t>(at)] = static_cast<uint8_t>(value);
    record.bytes[static_cast<std::size_t>(at) + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// A wired channel passes without any check, even when closed. A wireless one must be open and
// answer the link query, which is not sent on a closed channel.
bool CZelvaronMouseDevice::WirelessGate() {
    return commandChannel_.IsWireless() == 0 || (commandChannel_.IsOpen() != 0 && commandChannel_.QueryLink());
}

// ---- Profile ----

void CZelvaronMouseDevice::SetProfilePaths() {
    const CDuiString folder = GetUserDataDir();
    profile_.SetProfilePath(folder + profileFileName_ + L".Json");
    profile_.SetLightConfigPath(folder + lightConfigName_ + L".config");
    // The device folder is known only once the page is wired, so the default is set again here.
    profile_.SetDefaultProfilePath(GetDefaultProfilePath());
}

CDuiString CZelvaronMouseDevice::GetProfilePath() { return profile_.GetProfilePath(); }

void CZelvaronMouseDevice::SaveProfile() { profile_.SaveProfile(); }

void CZelvaronMouseDevice::SetNameListIndex(int index) {
    CZelvaronUSBDevice::SetNameListIndex(index);
    SetProfileRows(profile_, kLightModeCount);
}

void CZelvaronMouseDevice::SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) {
    // The base call comes first because the profile is then given lightInfo_ as that call left it.
    CZelvaronUSBDevice::SetLightInfo(word0, word1, word2, word3);
    profile_.SetLightInfo(lightInfo_);
}

void CZelvaronMouseDevice::SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2) {
    // Same order as in SetLightInfo: the base call first, then the member goes to the profile.
    CZelvaronUSBDevice::SetAudioLightInfo(word0, word1, word2);
    profile_.SetAudioLightInfo(audioLightInfo_);
}

// Copies the loaded profile into the members the device works with. ReloadProfile and
// LoadDefaultProfile share it, so a new profile setting that is mirrored in a member belongs here.
void CZelvaronMouseDevice::TakeProfileSettings() {
    keyList_ = profile_.GetKeyList();
    ApplyProfileLight();
    dpiStages_ = profile_.GetDpiStages();
    systemStages_ = profile_.GetSystemStages();
}

int CZelvaronMouseDevice::ReloadProfile() {
    // The paths are set first because the load below asks for the profile path.
    SetProfilePaths();
    profile_.LoadProfile(GetProfilePath());
    keyList_ = profile_.GetKeyList();
    // Buttons and keys are paired by index up to the shorter list, and an empty button slot is
    // skipped.
    for (std::size_t n = 0; n < keyButtons_.size() && n < keyList_.size(); ++n) {
        if (CDeviceKeyButtonUI* button = keyButtons_[n]) {
            // The key-set image is hidden while the current assignment equals the default, so only
            // reassigned keys show it.
            button->SetHideKeySetImage(KeyAssignCode::IsSameAssignment(keyList_[n].Current, keyList_[n].Default));
            button->SetKeyAssignedFlag(0);
        }
    }
    TakeProfileSettings();
    return 1;
}

void CZelvaronMouseDevice::LoadDefaultProfile() {
    LoadFactoryProfile(profile_, [this] { TakeProfileSettings(); });
}

int CZelvaronMouseDevice::ApplyProfileLight() {
    // Read before StoreLightSettings replaces the mode; afterwards a mode change could no longer
    // be detected.
    const uint8_t previousMode = light::Load(lightState_.Mode());
    // The light thread reads these while they change: each byte goes as a relaxed atomic.
    StoreLightSettings(profile_.GetLightInfo());
    audioLightInfo_ = profile_.GetAudioLightInfo();
    const LightInfoRecord info = lightInfo_;
    light::StoreLightInfoBytes(lightState_.bytes, info);
    // Only a change of mode clears the reactive buffers and resets the pattern start, so reloading
    // a profile with the same mode leaves the running effect's state alone.
    if (info.SelectItem != previousMode) {
        ClearReactiveBuffers();
        light::Store(lightPattern_[0], 1);
        if (info.SelectItem == kMusicMode)
            ResetLightEffects();
    }
    {
        // The lock covers both the new list and the three restarts, so a thread that takes it
        // cannot see the new lights with the old effect state.
        std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
        perKeyLights_ = profile_.GetLightList();
        KeyEffectBreathing(1);
        KeyEffectBlink(1);
        KeyEffectSpectrum(1);
    }
    // Loaded before the effect list is fetched from the profile, and outside effectListLock_, so a
    // player waiting for that lock is not held up by the file.
    profile_.LoadLightConfig(profile_.GetLightConfigPath());
    {
        // List, length and position change together under the lock. The position returns to 0
        // because the old one could lie beyond the end of a shorter list.
        std::lock_guard<std::recursive_mutex> lock(effectListLock_);
        effectList_ = profile_.GetCustomLightEffect();
        effectListLength_ = static_cast<int>(effectList_.size());
        effectListPosition_ = 0;
    }
    return 1;
}

// ---- Connection tables ----

void CZelvaronMouseDevice::ReadDeviceTables() {
    // Each step needs the one before it. If a read or the block size fails, the function returns
    // with the key table image, the key map and the DPI ranges unchanged.
    if (commandChannel_.IsOpen() == 0 || !WirelessGate())
        return;
    commandChannel_.CmdBegin();
    if (commandChannel_.ReadInfoBlock(infoBlock_.bytes.data()) != kChannelDone)
        return;
    // The block size is three bytes per key position, so 20 positions give 60 bytes. The count
    // comes from the information block, which therefore has to be read first.
    if (!commandChannel_.SetBlockSize(static_cast<uint16_t>(3 * infoBlock_.PositionCount())))
        return;
    // Read into a local table, so a failed read cannot leave a half-filled keyTableImage_.
    std::array<uint8_t, 512> table{};
    if (commandChannel_.ReadKeyTable(table.data()) != kChannelDone)
        return;
    keyTableImage_ = table;
    commandChannel_.CmdEnd();
    // Uses keyTableImage_ and the position count of infoBlock_, so both must be up to date here.
    BuildLedKeyMap();
    const int highest = infoBlock_.HighestDpiCode();
    // The edit takes what the slider can show: on a sensor with wider steps at the top, the
    // highest code's number is more than the highest code times the step.
    const int highestNumber = MouseDpiScale(infoBlock_).ToNumber(highest);
    for (int i = 0; i < MouseProfileRecord::kStageCount; ++i) {
        if (auto* slider = static_cast<CSliderUI*>(FindIndexed(L"DPI_slider_", i))) {
            // The sliders work in device codes, while the edits below work in DPI numbers.
            slider->SetMinValue(0);
            slider->SetMaxValue(highest);
        }
        if (auto* edit = static_cast<CEditUI*>(FindIndexed(L"DPI_edit_", i)))
            edit->SetMaxValue(highestNumber);
    }
}

void CZelvaronMouseDevice::BuildLedKeyMap() {
    keyPositionMap_ = MouseKeyPositions(keyTableImage_.data(), static_cast<int>(keyTableImage_.size()),
                                        infoBlock_.PositionCount());
}

// ---- The on-device record ----

uint8_t CZelvaronMouseDevice::ModeCode(int row) const {
    // A custom effect row is stored as the first mode; without a value list the row itself is
    // the code.
    if (row >= kLightModeCount)
        row = 0;
    // A row beyond the end of the value list also stands for its own code.
    return static_cast<std::size_t>(row) < lightModeCodes_.size()
               ? static_cast<uint8_t>(lightModeCodes_[static_cast<std::size_t>(row)])
               : static_cast<uint8_t>(row);
}

// The way back from ModeCode. With the codes 0, 3, 5, code 3 gives row 1; code 9 is not listed and
// is returned as row 9. The first match wins if a code is listed twice.
int CZelvaronMouseDevice::ModeRow(uint8_t code) const {
    for (std::size_t row = 0; row < lightModeCodes_.size(); ++row)
        if (lightModeCodes_[row] == code)
            return static_cast<int>(row);
    return code;
}

// Takes over the device's active profile: reads the index, then the record in that slot, and
// passes its values to the light state, lightInfo_ and the saved profile. Returns 1 on success and
// 0 on failure.
int CZelvaronMouseDevice::ReadDeviceRecord(int& profileIndex) {
    commandChannel_.SetLightSync(0);
    // Set before the first possible failure, so the caller gets the last known index even when 0
    // is returned.
    profileIndex = lightState_.ProfileIndex();
    if (commandChannel_.IsOpen() == 0 || !WirelessGate())
        return 0;
    uint8_t index = 0;
    if (commandChannel_.ReadProfileMemory(&index, 1, 0) != kChannelDone)
        return 0;
    // From here the new index stands, even if reading the record itself fails.
    light::Store(lightState_.ProfileIndex(), index);
    profileIndex = index;
    MouseProfileRecord record;
    if (commandChannel_.ReadProfileMemory(record.bytes.data(), MouseProfileRecord::kSize,
                                          index * MouseProfileRecord::kSpacing) != kChannelDone)
        return 0;
    record.bytes[0] = index;
    // The device's mode code becomes the page's row here, and the code below works with the row.
    record.bytes[1] = static_cast<uint8_t>(ModeRow(record.bytes[1]));
    record.bytes[9] = 0;
    // The kept record holds the levels as the device sent them; the bounded values go only to the
    // light state and the light settings.
    profileRecord_ = record;
    const uint8_t previousMode = light::Load(lightState_.Mode());
    // Levels from the device index the brightness and speed tables: beyond 4 they count as 4.
    const uint8_t brightness = std::min(record.bytes[2], kMaxLevel);
    // The device counts speed the other way round: its 1 is speed 3 here, and its 4 or more is
    // speed 0.
    const uint8_t speed = static_cast<uint8_t>(kMaxLevel - std::min(record.bytes[3], kMaxLevel));
    // Pairs of position and value in the light state. Position 0 already holds the profile index,
    // and position 4 is left as it is.
    const std::pair<int, uint8_t> stateBytes[] = {{1, record.bytes[1]}, {2, brightness},       {3, speed},
                                                  {5, record.bytes[5]}, {6, record.bytes[6]}, {7, record.bytes[7]},
                                                  {8, record.bytes[8]}};
    for (const auto& [at, value] : stateBytes)
        light::Store(lightState_.bytes[static_cast<std::size_t>(at)], value);
    // Starts from the current settings, so fields not set below, such as Fx, keep their values.
    LightInfoRecord info = lightInfo_;
    info.SelectItem = record.bytes[1];
    info.Light = brightness;
    info.Speed = speed;
    info.MultiColor = record.bytes[5];
    info.Red = record.bytes[6];
    info.Green = record.bytes[7];
    info.Blue = record.bytes[8];
    StoreLightSettings(info);
    // The effects restart only when music mode is newly entered, not when it was already running.
    if (record.bytes[1] != previousMode && record.bytes[1] == kMusicMode)
        ResetLightEffects();
    profile_.SetActiveDpiStage(record.ActiveStage());
    profile_.SetLightInfo(lightInfo_);
    profile_.SaveProfile();
    return 1;
}

// Builds the record from the profile and writes it to the slot of profileIndex. That index only
// picks the address; byte 0 is the caller's firstByte.
int CZelvaronMouseDevice::WriteDeviceRecord(int profileIndex, int firstByte, int flag, int width, int height) {
    // Kept before anything can fail, so the arguments of a write that stays pending are not lost.
    lastRecordWrite_ = {profileIndex, firstByte, flag, width, height};
    MouseProfileRecord record;
    const std::vector<DpiStageRecord> stages = profile_.GetDpiStages();
    // Settings from a file the user may have edited or imported are bounded to what the sensor
    // and the record can take.
    const MouseDpiScale scale(infoBlock_);
    // The profile may hold fewer stages than the record; the bytes of missing stages stay as the
    // new record has them.
    for (int i = 0; i < MouseProfileRecord::kStageCount && static_cast<std::size_t>(i) < stages.size(); ++i) {
        const DpiStageRecord& stage = stages[static_cast<std::size_t>(i)];
        // Stage 2 starts at byte 32: active flag 32, XY 33, X code 34 and 35, Y code 36 and 37,
        // colour 38 to 40.
        const int at = kStageOffset + kStageSize * i;
        record.bytes[static_cast<std::size_t>(at)] = stage.StageActive != 0 ? 1 : 0;
        record.bytes[static_cast<std::size_t>(at) + 1] = stage.StageXY;
        PutWord(record, at + 2, scale.BoundCode(stage.StageDPIX));
        PutWord(record, at + 4, scale.BoundCode(stage.StageDPIY));
        record.bytes[static_cast<std::size_t>(at) + 6] = stage.StageColorR;
        record.bytes[static_cast<std::size_t>(at) + 7] = stage.StageColorG;
        record.bytes[static_cast<std::size_t>(at) + 8] = stage.StageColorB;
    }
    // A report-rate index from the file outside the five options is the first option, as the
    // page shows it.
    const int reportRate = profile_.GetSystemStages().ReportRate;
    record.bytes[11] = static_cast<uint8_t>(reportRate < kReportRateCount ? reportRate : 0);
    const int activeStage = profile_.GetActiveDpiStage();
    record.ActiveStage() = static_cast<uint8_t>(activeStage >= 0 && activeStage < MouseProfileRecord::kStageCount ? activeStage : 0);
    const LightInfoRecord info = profile_.GetLightInfo();
    record.bytes[1] = ModeCode(info.SelectItem);
    record.bytes[2] = info.Light;
    // Mirrors the conversion in ReadDeviceRecord: speed 3 is stored as 1. Without the bound, a
    // speed above 4 would wrap round to a large byte.
    record.bytes[3] = static_cast<uint8_t>(kMaxLevel - std::min(info.Speed, kMaxLevel));
    record.bytes[4] = info.Fx;
    record.bytes[5] = info.MultiColor;
    record.bytes[6] = info.Red;
    record.bytes[7] = info.Green;
    record.bytes[8] = info.Blue;
    record.bytes[0] = static_cast<uint8_t>(firstByte);
    record.bytes[59] = static_cast<uint8_t>(flag);
    PutWord(record, 60, width);
    PutWord(record, 62, height);
    // The first selected entry supplies both bytes. With none selected they stay as the new record
    // has them.
    for (const CorrectRecord& entry : profile_.GetCorrectInfo()) {
        if (entry.CorrectSelect != 0) {
            record.bytes[64] = entry.CorrectMinSq;
            record.bytes[65] = entry.CorrectPixThresh;
            break;
        }
    }
    // A closed wireless gate: the mouse is away from its receiver and takes the record once back.
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return SettleWrite(kPendingRecord, kChannelNoReply);
        commandChannel_.CmdBegin();
    }
    // Asked again because the link may have dropped since the first check, and because a closed
    // wireless channel skipped the block above.
    if (!WirelessGate())
        return SettleWrite(kPendingRecord, kChannelNoReply);
    const int written = commandChannel_.WriteProfileMemory(record.bytes.data(), MouseProfileRecord::kSize,
                                                           profileIndex * MouseProfileRecord::kSpacing);
    // If the link is gone after the write, its result does not count and the record is settled as
    // unanswered.
    if (!WirelessGate())
        return SettleWrite(kPendingRecord, kChannelNoReply);
    commandChannel_.CmdEnd();
    return SettleWrite(kPendingRecord, written);
}
