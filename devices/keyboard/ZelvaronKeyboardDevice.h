#pragma once
// The keyboard's device object, on its cable or through its receiver (kinds 1 and 9): its
// profile, key lists, system settings, the copies of the device's key and key-position tables,
// the light state the light engine renders from, and the two input-report listeners.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "devices/base/ConsumerListener.h"
#include "devices/base/DeviceLightState.h"
#include "devices/keyboard/KeyboardLightEngine.h"
#include "devices/light/LightThread.h"
#include "devices/light/PerKeyLight.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"
#include "profile/KeyboardProfiledata.h"

class COptionUI;
class CSliderUI;
class CRichEditUI;

// The keyboard's 34-byte on-device profile record (records lie 33 bytes apart). The listener
// threads set its bytes as relaxed atomics while the UI thread reads and writes it.
struct KeyboardProfileRecord {
    static constexpr int kSize = 34;
    static constexpr int kSpacing = 33;
    std::array<uint8_t, kSize> bytes{};
};

inline constexpr int kKeyboardMacroKeyCount = 126;

class CZelvaronKeyboardDevice : public CZelvaronUSBDevice {
public:
    // The light modes of the keyboard's mode list; its custom effects are numbered after them.
    static constexpr int kLightModeCount = 31;

    CZelvaronKeyboardDevice();
    ~CZelvaronKeyboardDevice() override;

    static CControlUI* CreateControl();
    LPCTSTR GetClass() const override;

    // Overrides of the device interface, in its order.
    void InitDevice() override;
    int ApplyProfileLight() override;
    void SendLightFrame() override;
    void OnDeviceConnected() override;
    void OnSyncRequest() override;
    void QueryPowerState() override { ReadPowerStatus(); }
    bool IsLinkOnline() override;
    int ReloadProfile() override;
    void RefreshUI() override;
    void ValidateMacroAssignments() override;
    void LoadDefaultProfile() override;
    std::vector<int> CollectUsedMacros() override;
    int WriteKeyTable(int bank, std::vector<KeyAssignRecord> keys) override;
    int WriteCurrentKeyTable(int bank) override;
    int WriteCurrentFnKeyTable(int bank) override;
    int WriteFnKeyTable(int bank, std::vector<KeyAssignRecord> keys) override;
    int WriteMacros(std::vector<int> macros) override;
    int WriteDeviceRecord(int profileIndex, int firstByte, int flag, int width, int height) override;
    void LoadNameLists() override;
    void ShowFunctionPanel(int type) override;
    void SetProfilePaths() override;
    CDuiString GetProfilePath() override;
    void SaveProfile() override;
    void SetNameListIndex(int index) override;
    void SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) override;
    void SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2) override;
    AudioLightRecord GetAudioLightInfo(int takeColor) override;
    void SelectKey(int index) override;
    void SelectFnKey(int index) override;
    void SetAudioSpectrum(const int32_t* values, int count) override;
    void SetScreenColor(const int32_t* values, int count) override;
    virtual void BindDeviceControls();

    // The light engine's operations the device object calls.
    void ResetLightEffects();
    void OnKeyEvent(int position, int state);
    void StartRipple(int key, int state);
    void InitRainbowPhases();
    void InitCentreRipple();
    void InitPhasedBreathing();
    void InitBouncingSweep();
    void InitColumnBreathing();
    void SetCustomColorGroup(int group);
    void LoadCustomColorGroup();
    void ReadCustomColors();
    void KeyEffectBreathing(int start);
    void KeyEffectBlink(int start);
    void KeyEffectSpectrum(int start);
    void StartLightThread();
    void StopLightThread();
    // Mode 5 and 6 bodies of the keyboard's engine; the other base effects keep the base bodies.
    int EffectBreathing() override;
    int EffectStatic() override;
    // One light-thread turn of the keyboard.
    void RunLightTurn(unsigned& count);
    unsigned IdleLightTurns(unsigned count);
    void PlayEffectList();
    void ApplyKeyEffects();
    void FillCustomColors(bool on);
    void ReloadCustomColorGroup();
    CKeyboardLightEngine& LightEngine() { return lightEngine_; }

    // Connection, power and link.
    void ReadDeviceTables(int unused = 0);
    void BuildLedKeyMap();
    // The picture draws the keys the device's key table holds, each in its place among them.
    void ShowDeviceKeys();
    int ReadDeviceRecord(int& profileIndex, int& unused);

    // Key lists.
    std::vector<KeyAssignRecord> GetKeyList() const { return keyList_; }
    void SetKeyList(std::vector<KeyAssignRecord> keys);
    void SetOtherKeyList(std::vector<KeyAssignRecord> keys);
    void SetSelectedKeyAssignment(KeyAssignRecord record);

    // Per-key colours and system settings. In the custom colour mode the keys take the light's
    // colour, saved to the group's colours and written to its bank once for all of them.
    bool InCustomColorMode() const;
    int SetKeyCustomColor(unsigned int index);
    int SetKeysCustomColor(const std::vector<unsigned int>& indexes);
    int WriteCustomColors();
    int WriteCustomColorsFromProfile();
    void SetSystemStages(KeyboardSystemStages stages);
    KeyboardSystemStages GetSystemStages() const { return systemStages_; }
    void SelectPollingRateOption(int index);
    void SetWinLockOption(bool on);
    void SetWFlagOption(bool on);
    void Set6KeyFlagOption(bool on);
    bool IsWinLockSelected();
    bool IsWFlagSelected();
    bool Is6KeyFlagSelected();
    void SetRepeatRate(int value);
    int GetRepeatRate();
    void SelectRepeatDelayOption(int index);
    void SetRepeatDelayLabel(int index);
    void ClearRepeatInput();
    void SetRepeatInputTip();

    // Input listeners.
    void OnDeviceProfileSwitched(uint16_t code);
    // Acts on one consumer-control report code as the listener threads do.
    void HandleReportCode(uint16_t code);

    // Key texts and marks.
    void RefreshKeyTooltips();
    void SetKeyTooltip(int index, CDuiString text);
    // The key's name as its tooltip titles it; empty for a key the key tables do not name.
    CDuiString KeyName(int index);
    // The key panel's heading names the selected key.
    void ShowSelectionHeading();
    void ResetKeyHighlights();
    void HighlightChangedKeys();

    // State tests and the listeners look at.
    const DeviceLightState& GetLightState() const { return lightState_; }
    const KeyboardProfileRecord& GetProfileRecord() const { return profileRecord_; }
    const std::map<int, int>& GetKeyPositionMap() const { return keyPositionMap_; }
    const std::vector<int>& GetFramePositionMap() const { return framePositionMap_; }
    bool IsProfileResetPending() const { return profileResetPending_.load(); }
    CKeyboardProfiledata& Profile() { return profile_; }

protected:
    bool StreamsLightFrames() const override;
    bool ShowsLightPreview() override;
    void WritePendingColors() override;

private:
    CConsumerListener* Listener(int kind) override;
    void TakeProfileSettings();
    // At a connect or a sync: the keyboard is given what it did not take, then gives its record to
    // the profile unless that record was among it.
    void TakeDeviceRecord();
    void SelectOptionGroup(const wchar_t* prefix, int index, COptionUI*& cached);
    void SetOption(const wchar_t* name, COptionUI*& cached, bool on);
    bool IsOptionSelected(const wchar_t* name, COptionUI*& cached);
    // The bank image of the LED colours, each colour byte passed through scale.
    std::array<uint8_t, 512> BankImage(bool scaleByAlpha) const;
    int WriteBank(const std::array<uint8_t, 512>& image);
    void ApplyLightMode(uint8_t mode, bool fromDevice);
    // The device key-table position of a key; 255 when it has none.
    int KeyPosition(int key) const;
    // The key's place in a light frame and in a colour bank, when it has one there.
    std::optional<std::size_t> FramePlace(std::size_t key) const;

    std::array<uint8_t, 512> keyTableImage_{};
    std::array<uint8_t, 512> fnBaseImage_{};
    std::array<uint8_t, 512> keyPositionTable_{};
    DeviceLightState lightState_;
    CKeyboardLightEngine lightEngine_{KeyboardLightFields{ledColors_, lightInfo_, lightState_.bytes, effectStep_,
                                                          colorStep_, reactiveLevels_, ledColorIndexes_,
                                                          audioLightInfo_, musicBuffers_[0], musicBuffers_[3],
                                                          screenColorValues_}};
    CPerKeyLight perKeyLight_;
    KeyboardProfileRecord profileRecord_;
    std::vector<KeyAssignRecord> keyList_;
    std::vector<KeyAssignRecord> otherKeyList_;
    std::vector<KeyAssignRecord> fnKeyList_;
    KeyboardSystemStages systemStages_{};
    CKeyboardProfiledata profile_;
    CConsumerListener cableListener_{listenChannel_, CConsumerListener::Side::Cable,
                                     [this](uint16_t code) { HandleReportCode(code); }};
    CConsumerListener receiverListener_{listenChannel_, CConsumerListener::Side::Receiver,
                                        [this](uint16_t code) { HandleReportCode(code); }};
    std::atomic<bool> profileResetPending_{false};
    // The listener threads look keys up in the key-position map while the UI thread replaces it
    // on connection; only the UI thread changes it, and it does so under this lock.
    mutable std::mutex keyPositionLock_;
    // The info block was read in the current connection, so it may be written back.
    bool infoBlockRead_ = false;
    COptionUI* pollingRateOption_ = nullptr;
    CSliderUI* repeatRateSlider_ = nullptr;
    COptionUI* winLockOption_ = nullptr;
    COptionUI* wFlagOption_ = nullptr;
    COptionUI* sixKeyOption_ = nullptr;
    COptionUI* repeatDelayOption_ = nullptr;
    CControlUI* repeatDelayLabel_ = nullptr;
    CRichEditUI* repeatInput_ = nullptr;
    // Owned by the UI thread; the listeners post the page refresh of a profile switch to it.
    HWND uiWindow_ = nullptr;
    static constexpr UINT kRefreshMessage = WM_APP + 1;
};
