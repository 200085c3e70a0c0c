/*
 * Holds the behaviour device pages share: it binds the key and LED buttons of the page, computes
 * simple light effects, and sends the result to the picture and the device. Effects write packed
 * entries into ledColors_, which SendLightFrame shows on the buttons and scales to colour bytes
 * for the channel. The key and LED counts must be set before BindKeyButtons, which drops numbers
 * outside them. Light settings, effect steps and LED entries are accessed as relaxed atomics
 * because a light thread runs beside the UI thread. UpdateLightUse decides whether that thread has
 * work, and LightGate tells it so.
 */
#include "devices/base/ZelvaronUSBDevice.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "devicelink/WindowMessages.h"
#include "platform/win/DebugLog.h"
#include "devices/base/DeviceMacros.h"
#include "devices/light/EffectPlayer.h"
#include "devices/light/LightOps.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/win/Folders.h"
#include "platform/win/Window.h"
#include "platform/win/Tick.h"
#include "platform/win/Utf8.h"
#include "profile/BasicProfiledata.h"
#include "profile/TextHelpers.h"

namespace {

// Red, green and blue 255 in the preview packing.
constexpr uint32_t kWhiteLight = 0xFFFFFF;
// The row of a page that holds its device picture, and the function panel of the macro editor.
constexpr wchar_t kPictureRow[] = L"device_picture_layout";
constexpr int kMacroPanel = 3;

}  // namespace

CZelvaronUSBDevice::CZelvaronUSBDevice() = default;

CZelvaronUSBDevice::~CZelvaronUSBDevice() {
    keyLayoutContainer_ = nullptr;
    // Whichever of the two goes first unlinks the other.
    if (optionItem_ != nullptr && optionItem_->GetDevice() == this)
        optionItem_->AttachDevice(nullptr);
    optionItem_ = nullptr;
    powerPanel_ = nullptr;
    keyButtons_.clear();
    ledButtons_.clear();
    keyPositionMap_.clear();
    framePositionMap_.clear();
}

LPCTSTR CZelvaronUSBDevice::GetClass() const { return L"ZelvaronUSBDevice"; }

void* CZelvaronUSBDevice::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

void CZelvaronUSBDevice::Notify(TNotifyUI& msg) {
    if (msg.pSender == nullptr || GetManager() == nullptr)
        return;
    // Only notifications of this device's own page go on to its handlers.
    if (GetManager()->FindSubControlByName(this, msg.pSender->GetName()) == msg.pSender)
        NotifyPump(msg);
}

// The vector holds plain integers, so atomic_ref gives each entry an untorn read while another
// thread stores to it. Relaxed order promises nothing between entries: a reader can see some LEDs
// of a new frame beside some of the old one. The index isn't checked here, so callers keep it
// below ledColors_.size().
uint32_t CZelvaronUSBDevice::LoadLed(std::size_t index) const {
    return std::atomic_ref<const uint32_t>(ledColors_[index]).load(std::memory_order_relaxed);
}

void CZelvaronUSBDevice::StoreLed(std::size_t index, uint32_t entry) {
    std::atomic_ref<uint32_t>(ledColors_[index]).store(entry, std::memory_order_relaxed);
}

// ---- Device interface: base bodies ----

void CZelvaronUSBDevice::InitDevice() {
    if (panelXml_.IsEmpty()) {
        ClearKeyLayout();
        return;
    }
    // Only direct children are searched, and the first SelectPanel found is taken.
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (child != nullptr && CDuiString(child->GetClass()) == L"SelectPanel") {
            keyLayoutContainer_ = child;
            break;
        }
    }
    if (keyLayoutContainer_ != nullptr)
        BindKeyButtons(keyLayoutContainer_, false);
}

// The counts go to zero together with the arrays, so range checks against keyCount_ and ledCount_
// reject every index afterwards.
void CZelvaronUSBDevice::ClearKeyLayout() {
    keyCount_ = 0;
    ledCount_ = 0;
    ledColors_.clear();
    ledButtons_.clear();
    keyButtons_.clear();
}

void CZelvaronUSBDevice::BindKeyButtons(CControlUI* container, bool ledsByName) {
    // Set before the container is examined, so the picture counts as changed even when nothing can
    // be bound.
    previewChanged_ = true;
    MarkLightFrame();
    auto* items = static_cast<IContainerUI*>(container->GetInterface(L"IContainer"));
    if (items == nullptr)
        return;
    for (int i = 0; i < items->GetCount(); ++i) {
        CControlUI* child = items->GetItemAt(i);
        if (child == nullptr || CDuiString(child->GetClass()) != L"DeviceKeyButton")
            continue;
        auto* button = static_cast<CDeviceKeyButtonUI*>(child);
        CDuiString prefix;
        int number = 0;
        // A button named key_5 goes to keyButtons_[5], provided keyCount_ is above 5. Numbers
        // outside the counts are skipped, and of two buttons with the same number the later one
        // stays.
        if (SplitNameIndex(button->GetName(), prefix, number)) {
            if (prefix.CompareNoCase(L"key_") == 0 && number >= 0 && number < keyCount_)
                keyButtons_[number] = button;
            else if (ledsByName && prefix.CompareNoCase(L"light_") == 0 && number >= 0 && number < ledCount_) {
                ledButtons_[number] = button;
                button->SetLight(kWhiteLight, 255, true);
            }
        }
        // The user data is looked at whatever the name gave, so one button can stand for a key
        // through its name and for an LED through its user data. This happens even when ledsByName
        // is false.
        if (SplitNameIndex(button->GetUserData(), prefix, number) && prefix.CompareNoCase(L"light_") == 0 &&
            number >= 0 && number < ledCount_) {
            ledButtons_[number] = button;
            button->SetLight(kWhiteLight, 255, true);
        }
    }
}

int CZelvaronUSBDevice::ApplyProfileLight() { return 0; }
void CZelvaronUSBDevice::OnDeviceConnected() {}
void CZelvaronUSBDevice::OnSyncRequest() {}
void CZelvaronUSBDevice::OnTimer1003() {}
void CZelvaronUSBDevice::OnTimer1004() {}
void CZelvaronUSBDevice::QueryPowerState() {}
bool CZelvaronUSBDevice::IsLinkOnline() { return true; }
int CZelvaronUSBDevice::ReloadProfile() { return 0; }
int CZelvaronUSBDevice::ReservedQuery() { return 0; }
void CZelvaronUSBDevice::RefreshUI() {}
void CZelvaronUSBDevice::ReservedHook1() {}
void CZelvaronUSBDevice::ReservedHook2() {}
void CZelvaronUSBDevice::ValidateMacroAssignments() {}
void CZelvaronUSBDevice::LoadDefaultProfile() {}
std::vector<int> CZelvaronUSBDevice::CollectUsedMacros() { return {}; }
int CZelvaronUSBDevice::WriteKeyTable(int, std::vector<KeyAssignRecord>) { return 0; }
int CZelvaronUSBDevice::WriteCurrentKeyTable(int) { return 0; }
int CZelvaronUSBDevice::WriteCurrentFnKeyTable(int) { return 0; }
int CZelvaronUSBDevice::WriteFnKeyTable(int, std::vector<KeyAssignRecord>) { return 0; }
int CZelvaronUSBDevice::WriteMacros(std::vector<int>) { return 0; }
int CZelvaronUSBDevice::WriteDeviceRecord(int, int, int, int, int) { return 0; }
void CZelvaronUSBDevice::LoadNameLists() {}
void CZelvaronUSBDevice::SetKeyMap(std::map<int, int> map) { keyMap_ = std::move(map); }
void CZelvaronUSBDevice::SetProfilePaths() {}
CDuiString CZelvaronUSBDevice::GetProfilePath() { return {}; }
void CZelvaronUSBDevice::SaveProfile() {}
void CZelvaronUSBDevice::SetNameListIndex(int index) { nameListIndex_ = index; }
int CZelvaronUSBDevice::GetNameListIndex() { return nameListIndex_; }
void CZelvaronUSBDevice::SelectKey(int index) { selectedKey_ = index; }
void CZelvaronUSBDevice::SelectFnKey(int index) { selectedFnKey_ = index; }
void CZelvaronUSBDevice::SetAudioSpectrum(const int32_t*, int) {}
void CZelvaronUSBDevice::SetScreenColor(const int32_t*, int) {}
int CZelvaronUSBDevice::GetFunctionPanel() { return functionPanel_; }

void CZelvaronUSBDevice::SetProfileRows(CBasicProfiledata& profile, int builtInLightModes) const {
    profile.SetDeviceIndex(0);
    profile.SetLightConfigRow(nameListIndex_);
    profile.SetBuiltInLightModeCount(builtInLightModes);
}

// Each word is unpacked from its lowest byte up, so word0 = 0x04030201 fills bytes 0 to 3 with 1,
// 2, 3 and 4. Only the low 16 bits of word3 are used, for bytes 12 and 13. Because the bytes are
// copied straight into the record, the layout of LightInfoRecord has to agree with this order.
void CZelvaronUSBDevice::SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) {
    uint8_t bytes[sizeof(LightInfoRecord)];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(word0 >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(word1 >> (8 * i));
        bytes[8 + i] = static_cast<uint8_t>(word2 >> (8 * i));
    }
    bytes[12] = static_cast<uint8_t>(word3);
    bytes[13] = static_cast<uint8_t>(word3 >> 8);
    LightInfoRecord record;
    std::memcpy(&record, bytes, sizeof(bytes));
    StoreLightSettings(record);
}

// The light use has to be worked out again after each change of settings, because the SelectItem
// value in them decides whether frames are streamed to the device.
void CZelvaronUSBDevice::StoreLightSettings(const LightInfoRecord& info) {
    light::StoreLightInfo(lightInfo_, info);
    LightUseChanged();
}

void CZelvaronUSBDevice::SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2) {
    uint8_t bytes[sizeof(AudioLightRecord)];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(word0 >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(word1 >> (8 * i));
    }
    bytes[8] = static_cast<uint8_t>(word2);
    AudioLightRecord audio;
    std::memcpy(&audio, bytes, sizeof(bytes));
    light::StoreAudioLightInfo(audioLightInfo_, audio);
    if (lightPanel_ != nullptr)
        lightPanel_->SetAudioLightInfo(word0, word1, word2);
}

// While a light panel is attached its values replace the stored ones before the record is
// returned. Without a panel the caller gets what was stored last.
AudioLightRecord CZelvaronUSBDevice::GetAudioLightInfo(int takeColor) {
    if (lightPanel_ != nullptr)
        light::StoreAudioLightInfo(audioLightInfo_, lightPanel_->GetAudioLightInfo(takeColor));
    return audioLightInfo_;
}

// ---- Base light effects ----

uint8_t CZelvaronUSBDevice::StepCyclic(uint8_t forward, uint8_t period, uint8_t value, uint8_t step) {
    return light::StepCyclic(forward, period, value, step);
}

// The base effects run on a light thread while the UI thread sets the light info and restarts
// the steps: those fields go as relaxed atomics.
uint8_t CZelvaronUSBDevice::LevelBrightness() const { return light::LevelBrightness(light::Load(lightInfo_.Light)); }

// The colour is packed once and the same entry goes to each LED. The return value is the number of
// LEDs written, which the effects pass on as their own result.
int CZelvaronUSBDevice::FillLeds(const LightRgb& colour, uint8_t brightness) {
    const uint32_t entry = light::PackLed(colour, brightness);
    for (std::size_t i = 0; i < ledColors_.size(); ++i)
        StoreLed(i, entry);
    return static_cast<int>(ledColors_.size());
}

int CZelvaronUSBDevice::EffectBreathing() {
    const LightInfoRecord info = light::LoadLightInfo(lightInfo_);
    const uint8_t step = StepCyclic(info.Fx, 128, light::Load(effectStep_), 1);
    light::Store(effectStep_, step);
    uint8_t colourStep = light::Load(colorStep_);
    if (step == 0) {
        colourStep = static_cast<uint8_t>(colourStep + 16);
        if (colourStep > 192)
            colourStep = 0;
        light::Store(colorStep_, colourStep);
    }
    const LightRgb colour = info.MultiColor != 0 ? ColorWheelTable[colourStep] : LightRgb{info.Red, info.Green, info.Blue};
    // The table value is scaled by the level brightness: 128 at level 200 gives 128 * 200 / 256 =
    // 100. The effects share effectStep_, and the modulo keeps the index between 0 and 127
    // whatever step was left there.
    return FillLeds(colour, static_cast<uint8_t>(BreathingTable[step % 128] * LevelBrightness() / 256));
}

int CZelvaronUSBDevice::EffectBreathingPalette() {
    const uint8_t step = StepCyclic(light::Load(lightInfo_.Fx), 128, light::Load(effectStep_), 1);
    light::Store(effectStep_, step);
    uint8_t colourStep = light::Load(colorStep_);
    // The colour moves on only when the breathing cycle is back at step 0. colorStep_ is shared
    // with EffectBreathing, which counts in sixteens, so a leftover 48 shows palette entry 0
    // through the modulo below, then becomes 49 at the next step 0 and is reset to 0.
    if (step == 0 && ++colourStep > 3)
        colourStep = 0;
    light::Store(colorStep_, colourStep);
    return FillLeds(PaletteTable[colourStep % 4],
                    static_cast<uint8_t>(BreathingTable[step % 128] * LevelBrightness() / 256));
}

int CZelvaronUSBDevice::EffectStatic() {
    const LightInfoRecord info = light::LoadLightInfo(lightInfo_);
    return FillLeds({info.Red, info.Green, info.Blue}, LevelBrightness());
}

int CZelvaronUSBDevice::EffectSpectrum() {
    const uint8_t step = StepCyclic(light::Load(lightInfo_.Fx), 192, light::Load(effectStep_), 1);
    light::Store(effectStep_, step);
    return FillLeds(ColorWheelTable[step], LevelBrightness());
}

// Flips the blink phase once the half period has passed, and reports true only on the call that
// flips it. A table entry of 3 makes the half period 600 ms; a speed beyond the table gets 200 ms.
// The unsigned subtraction survives the wrap of the tick counter: now = 5 and blinkTime_ =
// 0xFFFFFFFB give 10. The next period counts from this call, so a late call shifts the rhythm
// instead of causing several flips.
bool CZelvaronUSBDevice::BlinkToggleDue() {
    const uint32_t now = GetTickCount();
    const uint8_t speed = light::Load(lightInfo_.Speed);
    const uint32_t halfPeriod = speed < SpeedStepTable.size() ? SpeedStepTable[speed] * 200u : 200u;
    if (now - blinkTime_ < halfPeriod)
        return false;
    blinkPhase_ = blinkPhase_ != 0 ? 0 : 1;
    blinkTime_ = now;
    return true;
}

int CZelvaronUSBDevice::EffectBlink() {
    uint8_t step = light::Load(effectStep_);
    if (BlinkToggleDue()) {
        // The colour wheel index moves by 16 at each flip, lit or dark, and returns from 176 to 0
        // because 192 is past the last index used.
        step = static_cast<uint8_t>(step + 16);
        if (step >= 192)
            step = 0;
        light::Store(effectStep_, step);
    }
    // The dark phase writes black entries instead of skipping the frame; otherwise the LEDs would
    // keep the colour of the lit phase.
    if (blinkPhase_ == 0)
        return FillLeds({0, 0, 0}, 0);
    const LightInfoRecord info = light::LoadLightInfo(lightInfo_);
    const LightRgb colour = info.MultiColor != 0 ? ColorWheelTable[step] : LightRgb{info.Red, info.Green, info.Blue};
    return FillLeds(colour, LevelBrightness());
}

int CZelvaronUSBDevice::EffectBlinkPalette() {
    uint8_t step = light::Load(effectStep_);
    if (BlinkToggleDue() && ++step > 3)
        step = 0;
    light::Store(effectStep_, step);
    if (blinkPhase_ == 0)
        return FillLeds({0, 0, 0}, 0);
    return FillLeds(PaletteTable[step % 4], LevelBrightness());
}

int CZelvaronUSBDevice::EffectOff() { return FillLeds({0, 0, 0}, 0); }

// An entry holds red in its lowest byte, then green, then blue, with the brightness on top. For
// 0x800040FF, shift 0 gives 255 * 128 / 256 = 127 and shift 8 gives 64 * 128 / 256 = 32. Dividing
// by 256 means that full colour at full brightness comes out as 254, not 255.
uint8_t CZelvaronUSBDevice::ScaledComponent(uint32_t entry, int shift) {
    return static_cast<uint8_t>(((entry >> shift) & 0xFF) * (entry >> 24) / 256);
}

bool CZelvaronUSBDevice::ShowLedOnButton(CDeviceKeyButtonUI* button, uint32_t entry, bool lit) {
    if (!pictureTakesFrame_)
        return false;
    const uint32_t red = entry & 0xFF;
    const uint32_t green = (entry >> 8) & 0xFF;
    const uint32_t blue = (entry >> 16) & 0xFF;
    // The button wants green and blue in the opposite places from an LED entry, so they are
    // swapped here. Entry 0x800040FF is passed as colour 0x4000FF with brightness 128.
    const bool changed = lit ? button->SetLight(red | blue << 8 | green << 16, static_cast<int>(entry >> 24), true)
                             : button->SetLight(0, 0, true);
    if (!changed)
        return false;
    // Only the LEDs that changed are painted again, not the picture around them.
    if (IsPreviewInView())
        button->RepaintLight();
    else
        previewChanged_ = true;
    return true;
}

bool CZelvaronUSBDevice::IsPreviewInView() const {
    return optionItem_ != nullptr && optionItem_->IsPageInView() && preview_ != 0;
}

void CZelvaronUSBDevice::PauseAfterFailedWrite() const {
    // A device marked not answering was sent nothing and has nothing to recover from.
    if (commandChannel_.IsAnswering())
        Sleep(200);
}

void CZelvaronUSBDevice::SendLightFrame() {
    if (hostLighting_ == 0)
        return;
    // Starts zeroed, so positions that have no LED entry are sent as dark.
    std::array<uint8_t, CDeviceChannel::kMaxBlockSize> frame{};
    for (std::size_t i = 0; i < ledColors_.size(); ++i) {
        const uint32_t entry = LoadLed(i);
        CDeviceKeyButtonUI* button = GetLedButton(static_cast<int>(i));
        if (button != nullptr && button->IsVisible())
            ShowLedOnButton(button, entry, true);
        // The picture is updated for every LED, but only the first kMaxLightLeds get bytes in the
        // frame, three for each LED.
        if (i < static_cast<std::size_t>(kMaxLightLeds)) {
            frame[3 * i] = ScaledComponent(entry, 0);
            frame[3 * i + 1] = ScaledComponent(entry, 8);
            frame[3 * i + 2] = ScaledComponent(entry, 16);
        }
    }
    // The qualified call uses this class's own test even where a derived class has another
    // version. Outside that light mode the frame ends at the picture and nothing is written to the
    // device.
    if (!CZelvaronUSBDevice::StreamsLightFrames())
        return;
    // A wireless link is sent one position for each LED, while a wired one gets as many as the
    // info block reports. 100 positions make 300 bytes, and the length is cut to the size of the
    // buffer.
    const int positions = commandChannel_.IsWireless() != 0 ? ledCount_ : infoBlock_.PositionCount();
    const int length = std::min(3 * positions, static_cast<int>(frame.size()));
    if (commandChannel_.WriteLightFrame(frame.data(), length) != kChannelDone)
        PauseAfterFailedWrite();
}

void CZelvaronUSBDevice::SendPacedLightFrame() {
    // The exchange takes the mark and clears it in one step, so a frame marked by another thread
    // meanwhile stays marked for the next call. Without a newly made frame the buttons are left
    // alone, though the device is still written to. The flag goes back to true afterwards so that
    // direct calls of SendLightFrame update the picture.
    pictureTakesFrame_ = lightFrameMade_.exchange(false, std::memory_order_acq_rel);
    SendLightFrame();
    pictureTakesFrame_ = true;
}

void CZelvaronUSBDevice::SetLedColor(int index, uint32_t packed) {
    // Both the count and the size of the vector are checked, as they are separate values. An index
    // outside either is ignored here and reads as 0 in GetLedColor.
    if (index < 0 || index >= ledCount_ || static_cast<std::size_t>(index) >= ledColors_.size())
        return;
    StoreLed(static_cast<std::size_t>(index), packed);
    MarkLightFrame();
}

uint32_t CZelvaronUSBDevice::GetLedColor(int index) {
    if (index < 0 || index >= ledCount_ || static_cast<std::size_t>(index) >= ledColors_.size())
        return 0;
    return LoadLed(static_cast<std::size_t>(index));
}

void CZelvaronUSBDevice::ClearReactiveBuffers() {
    // A mode change clears them on the UI thread while the light thread may still read them.
    for (uint8_t& level : reactiveLevels_)
        light::Store(level, 0);
    for (uint8_t& mark : lightPattern_)
        light::Store(mark, 0);
}

// ---- Shared light operations ----

void CZelvaronUSBDevice::DecayReactiveLevel(int index, int type) {
    if (index < 0 || index >= kMaxLightLeds)
        return;
    uint8_t& level = reactiveLevels_[static_cast<std::size_t>(index)];
    light::Store(level, light::DecayedLevel(light::Load(level), type));
}

void CZelvaronUSBDevice::LightPatternKeys() { light::LightPatternKeys(lightPattern_, reactiveLevels_); }

void CZelvaronUSBDevice::RotatePattern(int right) { light::RotatePattern(lightPattern_, right != 0); }

// ---- Page binding, accessors and data folders ----

void CZelvaronUSBDevice::ShowFunctionPanel(int type) {
    // Stored before LightUseChanged and before the manager is checked, so the chosen panel is
    // remembered even when there is no page to switch yet.
    functionPanel_ = type;
    LightUseChanged();
    if (GetManager() == nullptr)
        return;
    // The switches are looked up once and kept. A search that finds nothing is repeated on the
    // next call.
    if (functionSwitch_ == nullptr)
        functionSwitch_ = static_cast<CTabLayoutUI*>(GetManager()->FindSubControlByName(this, L"device_function_switch"));
    if (keyFunctionSwitch_ == nullptr)
        keyFunctionSwitch_ =
            static_cast<CTabLayoutUI*>(GetManager()->FindSubControlByName(this, L"device_key_function_switch"));
    if (functionSwitch_ == nullptr || keyFunctionSwitch_ == nullptr)
        return;
    struct Layout {
        int functionPage;
        int keyPage;      // -1: unchanged
        int keyShown;     // -1: unchanged, 0 hidden, 1 shown
    };
    // The values for types not listed below: first function page, first key page, visibility as it
    // was. Type 3, for example, selects function page 1, leaves the key page alone and hides the
    // key function switch.
    Layout layout{0, 0, -1};
    switch (type) {
    case 1: layout = {0, 0, 1}; break;
    case 2: layout = {0, 1, 1}; break;
    case 3: layout = {1, -1, 0}; break;
    case 4: layout = {0, 2, 1}; break;
    case 5: layout = {2, -1, -1}; break;
    // The headset's equaliser and voice changer are pages of the key function switch: it is shown
    // for them, or a page left before on the macros tab (which hides it) stays blank.
    case 6: layout = {0, 1, 1}; break;
    case 7: layout = {0, 2, 1}; break;
    case 8: layout = {1, -1, -1}; break;
    default: break;
    }
    functionSwitch_->SelectItem(layout.functionPage);
    // The macro editor has nothing to do with the device picture: it takes the picture's room too.
    if (CControlUI* picture = GetManager()->FindSubControlByName(this, kPictureRow))
        picture->SetVisible(type != kMacroPanel);
    if (layout.keyPage >= 0)
        keyFunctionSwitch_->SelectItem(layout.keyPage);
    // Shown, the key function pages take the rest of the page under the device picture, so every
    // page fits the smallest window; a fixed height would push them past its bottom.
    if (layout.keyShown >= 0) {
        keyFunctionSwitch_->SetVisible(layout.keyShown != 0);
        keyFunctionSwitch_->SetFixedHeight(0);
    }
}

// Buttons bound below the new count keep their places, and added places are null until
// BindKeyButtons fills them. A negative count leaves the array empty.
void CZelvaronUSBDevice::SetKeyCount(int count) {
    if (count == keyCount_)
        return;
    keyCount_ = count;
    keyButtons_.resize(static_cast<std::size_t>(std::max(count, 0)), nullptr);
}

// An unchanged count skips only the resizing. The per-key lights and the LED colours are cleared
// either way, so calling this with the same count works as a reset.
void CZelvaronUSBDevice::SetLedCount(int count) {
    if (count != ledCount_) {
        ledCount_ = count;
        const std::size_t size = static_cast<std::size_t>(std::max(count, 0));
        ledButtons_.resize(size, nullptr);
        ledColors_.resize(size, 0);
        perKeyLights_.resize(size);
    }
    std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
    for (auto& entry : perKeyLights_)
        entry = LightInfoRecord{};
    for (std::size_t i = 0; i < ledColors_.size(); ++i)
        StoreLed(i, 0);
}

void CZelvaronUSBDevice::SetPowerReporting(int flag) {
    powerReporting_ = flag;
    if (powerPanel_ != nullptr)
        powerPanel_->ShowPowerLayout(flag != 0);
}

// The reporting flag is applied here as well as in SetPowerReporting, so the panel and the flag
// can arrive in either order.
void CZelvaronUSBDevice::SetPowerPanel(CMpDevicePowerUI* panel) {
    powerPanel_ = panel;
    if (powerPanel_ != nullptr)
        powerPanel_->ShowPowerLayout(powerReporting_ != 0);
}

void CZelvaronUSBDevice::SetDeviceId(const DeviceIdInfo& identity) {
    identity_ = identity;
    kind_ = identity.Kind;
    subKind_ = identity.SubKind;
}

// Changes only the working kind and subkind; identity_ keeps what the last SetDeviceId stored.
void CZelvaronUSBDevice::SetDeviceKind(int kind, int subKind) {
    kind_ = kind;
    subKind_ = subKind;
}

// A state that arrives while power reporting is off is dropped, not kept for later, so reporting
// has to be switched on first.
void CZelvaronUSBDevice::SetPowerState(int state) {
    if (powerReporting_ != 0)
        powerState_ = state;
}

void CZelvaronUSBDevice::EnableHostLighting(int flag) {
    if (win::DebugOn(win::DebugChannel::Light))
        win::DebugPrint(win::DebugChannel::Light, "%ls: the program's light frames %s", GetClass(),
                        flag != 0 ? "start" : "stop");
    // Has to be stored before LightUseChanged below, which derives the light use from it. The
    // command goes out only when lighting starts, and only to a keyboard; stopping sends nothing
    // here.
    hostLighting_ = flag;
    if (flag != 0 && kind_ == kKindKeyboard)
        commandChannel_.CmdHostLighting();
    LightUseChanged();
}

void CZelvaronUSBDevice::EnablePreview(int flag) {
    preview_ = flag;
    LightUseChanged();
}

bool CZelvaronUSBDevice::StreamsLightFrames() const {
    constexpr uint8_t kMouseMusicMode = 11;
    return light::Load(lightInfo_.SelectItem) == kMouseMusicMode;
}

CZelvaronUSBDevice::LightUse CZelvaronUSBDevice::UpdateLightUse() {
    // Before the tab item's connect step has begun the frames nothing says who sees the light:
    // it is wanted.
    if (optionItem_ == nullptr || !optionItem_->HaveFramesBegun())
        return lightUse_.load();
    // Streaming to the device outranks the preview. The preview counts only while host lighting
    // and the preview are both on, the page is in view and the device shows one.
    LightUse use = LightUse::None;
    if (hostLighting_ != 0 && StreamsLightFrames())
        use = LightUse::Frames;
    else if (hostLighting_ != 0 && preview_ != 0 && optionItem_->IsPageInView() && ShowsLightPreview())
        use = LightUse::Preview;
    // The exchange returns the earlier use, so the light thread is woken only on the step from
    // None to something. At None LightGate reports Idle, and in the other states the thread needs
    // no wake-up.
    if (lightUse_.exchange(use) == LightUse::None && use != LightUse::None)
        lightThread_.Wake();
    return use;
}

void CZelvaronUSBDevice::LightUseChanged() {
    MarkLightFrame();
    // Read before UpdateLightUse, which overwrites it. Only Frames both before and after means
    // that frames are already flowing; any other combination asks for one, so the picture catches
    // up with the change.
    const LightUse before = lightUse_.load();
    // Frames going on at their pace need no extra one.
    if ((UpdateLightUse() != LightUse::Frames || before != LightUse::Frames) && optionItem_ != nullptr)
        optionItem_->RequestLightFrame();
}

void CZelvaronUSBDevice::OfferPreviewFrame() {
    MarkLightFrame();
    if (lightUse_.load() != LightUse::Preview)
        return;
    // SetOptionItem replaces the pointer under the same lock, so the item can't be unlinked
    // between the null check and the request.
    std::lock_guard<std::mutex> lock(optionItemLock_);
    if (optionItem_ != nullptr)
        optionItem_->RequestLightFrame();
}

void CZelvaronUSBDevice::SetOptionItem(CDeviceOptionUI* item) {
    std::lock_guard<std::mutex> lock(optionItemLock_);
    optionItem_ = item;
}

void CZelvaronUSBDevice::ReadPowerStatus() {
    // The cheap checks come first, and the link is queried only when the channel is open and the
    // power state is 0.
    if (commandChannel_.IsOpen() == 0 || GetPowerState() != 0 || !commandChannel_.QueryLink())
        return;
    uint8_t status[6] = {};
    if (commandChannel_.ReadPowerStatus(status, sizeof(status), 0) != kChannelDone)
        return;
    // Byte 3 of the reply is replaced with the kind of link, 1 for wireless and 0 for wired,
    // before the panel sees the block.
    status[3] = commandChannel_.IsWireless() != 0 ? 1 : 0;
    if (powerPanel_ != nullptr)
        powerPanel_->UpdatePowerStatus(status, sizeof(status));
    // SendMessage returns only after the window has handled the message, so this call waits for
    // it. Byte 4 of the status travels as wParam.
    if (notifyWindow_ != nullptr)
        SendMessage(notifyWindow_, WM_DEVICE_POWER_NOTIFY, status[4], 0);
}

bool CZelvaronUSBDevice::IsReceiverLinkUp() {
    return commandChannel_.IsOpen() != 0 && commandChannel_.IsWireless() != 0 && commandChannel_.QueryLink();
}

// The order of the checks matters: a closed channel is reported before the light use is
// considered, and light sync counts only when someone wants the light.
CLightThread::Gate CZelvaronUSBDevice::LightGate() {
    if (commandChannel_.IsOpen() == 0)
        return CLightThread::Gate::Closed;
    if (lightUse_.load() == LightUse::None)
        return CLightThread::Gate::Idle;
    if (commandChannel_.GetLightSync() == 0)
        return CLightThread::Gate::Open;
    // The common light paints the LEDs meanwhile; the picture shows them all the same.
    OfferPreviewFrame();
    return CLightThread::Gate::Synced;
}

// The list, its position and its length are handed over by reference with their lock, so the
// player works on this device's own state and not on a copy.
void CZelvaronUSBDevice::PlayEffectListAs(LightDeviceKind kind) {
    ::PlayEffectList(EffectPlayerFor(kind),
                     EffectListRef{effectListLock_, effectList_, effectListPosition_, effectListLength_}, ledColors_,
                     light::Load(lightInfo_.Speed));
}

// Without an option item that belongs to a manager no timer is started, and the caller isn't told.
void CZelvaronUSBDevice::ArmSyncTimer(UINT delayMs) {
    if (optionItem_ != nullptr && optionItem_->GetManager() != nullptr)
        optionItem_->GetManager()->SetTimer(optionItem_, kSyncTimer, delayMs);
}

bool CZelvaronUSBDevice::ResetLostMacros(std::vector<KeyAssignRecord>& keys) {
    // The name lists are reloaded first because the size of macroNames_ is the limit that decides
    // which macros still exist.
    LoadNameLists();
    const std::size_t macros = macroNames_.size();
    bool changed = false;
    for (KeyAssignRecord& entry : keys) {
        // Param1 is the index of the macro: with three names 0 to 2 are kept, while 3 and above
        // fall back to the key's default. The result tells the caller whether any record was
        // changed.
        if (devicemacros::IsMacro(entry.Current) && entry.Current.Param1 >= macros) {
            entry.Current = entry.Default;
            changed = true;
        }
    }
    return changed;
}

// An index outside the array gives null, the same as a key with no button bound, so one null check
// covers both cases.
CDeviceKeyButtonUI* CZelvaronUSBDevice::GetKeyButton(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < keyButtons_.size() ? keyButtons_[index] : nullptr;
}

CDeviceKeyButtonUI* CZelvaronUSBDevice::GetLedButton(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < ledButtons_.size() ? ledButtons_[index] : nullptr;
}

CDuiString CZelvaronUSBDevice::LanguageText(const CDuiString& id) {
    CControlUI* label = GetManager() != nullptr ? GetManager()->FindSubControlByName(this, L"text_test") : nullptr;
    if (label == nullptr)
        return id;
    // The label serves as a translator: the id is set as its text and the display text is read
    // back. It keeps the last id afterwards. Where the page has no such label, the id itself is
    // returned.
    label->SetText(id);
    return label->GetText();
}

CDuiString CZelvaronUSBDevice::GetDefaultDataDir() const {
    return CPaintManagerUI::GetInstancePath() + L"DefaultData/";
}

CDuiString CZelvaronUSBDevice::GetDefaultProfilePath() const {
    return GetDefaultDataDir() + deviceFolderName_ + L".Json";
}

CDuiString CZelvaronUSBDevice::GetUserDataDir() const {
    // Missing folders are made; a folder that cannot be made is not reported, as the path is
    // returned all the same and the files in it then fail to open.
    const std::string product = win::LocalAppDataFolder() + "/" + win::kProductName;
    const std::string folder = product + "/" + win::WideToUtf8(deviceFolderName_.str());
    // Made from the outermost folder inwards, so that the parent of each one is there when its
    // turn comes.
    win::EnsureFolder(win::LocalAppDataFolder());
    win::EnsureFolder(product);
    win::EnsureFolder(folder);
    return CDuiString(win::Utf8ToWide(folder + "/"));
}

CControlUI* CZelvaronUSBDevice::CreateControl() { return new CZelvaronUSBDevice(); }
