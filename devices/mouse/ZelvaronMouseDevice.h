#pragma once
// The mouse's device object, on its cable or through its receiver (kinds 2 and 6): its profile,
// DPI stages, system settings and key list, the copies of the device's key table and record, the
// light state the light engine renders from, the second LED row and logo of its page, and the
// two input-report listeners.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/base/ConsumerListener.h"
#include "devices/base/DeviceLightState.h"
#include "devices/light/LightThread.h"
#include "devices/mouse/MouseLightEngine.h"
#include "devices/light/PerKeyLight.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"
#include "profile/MouseProfiledata.h"

class CEditUI;
class CShootControlUI;
class COptionUI;
class CSliderUI;

// The mouse's 71-byte on-device profile record; records lie 128 bytes apart.
struct MouseProfileRecord {
    static constexpr int kSize = 71;
    static constexpr int kSpacing = 128;
    static constexpr int kStageCount = 5;
    std::array<uint8_t, kSize> bytes{};
    uint8_t& ActiveStage() { return bytes[12]; }
};

class CZelvaronMouseDevice : public CZelvaronUSBDevice {
public:
    // The light modes the mouse renders itself; row 11 is the music mode.
    static constexpr int kLightModeCount = 12;
    static constexpr int kMusicMode = 11;

    CZelvaronMouseDevice();
    ~CZelvaronMouseDevice() override;

    // Made for the skin tag "ZelvaronMouseDevice"; the class name stays the base's.
    static CControlUI* CreateControl();

    // Overrides of the device interface, in its order.
    void InitDevice() override;
    int ApplyProfileLight() override;
    void SendLightFrame() override;
    void OnDeviceConnected() override;
    void OnSyncRequest() override;
    void QueryPowerState() override { ReadPowerStatus(); }
    bool IsLinkOnline() override { return IsReceiverLinkUp(); }
    int ReloadProfile() override;
    void RefreshUI() override;
    void ValidateMacroAssignments() override;
    void LoadDefaultProfile() override;
    std::vector<int> CollectUsedMacros() override;
    int WriteKeyTable(int bank, std::vector<KeyAssignRecord> keys) override;
    int WriteCurrentKeyTable(int bank) override;
    int WriteMacros(std::vector<int> macros) override;
    int WriteDeviceRecord(int profileIndex, int firstByte, int flag, int width, int height) override;
    void LoadNameLists() override { ReadNameListFiles(); }
    void ShowFunctionPanel(int type) override;
    void SetProfilePaths() override;
    CDuiString GetProfilePath() override;
    void SaveProfile() override;
    void SetNameListIndex(int index) override;
    void SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) override;
    void SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2) override;
    void SelectKey(int index) override;
    void SetAudioSpectrum(const int32_t* values, int count) override;
    virtual void BindDeviceControls();

    // Page.
    void SelectSettingsTab(int page);
    void SetLogoLedIndex(int index) { logoLedIndex_ = index; }
    int GetLogoLedIndex() const { return logoLedIndex_; }
    const std::vector<CDeviceKeyButtonUI*>& GetSecondLedRow() const { return secondLedRow_; }
    CDeviceKeyButtonUI* GetLogoButton() const { return logoButton_; }
    CShootControlUI* GetShootPanel() const { return shootPanel_; }

    // The light thread and what the light engine does for the device's callers.
    void StartLightThread();
    void StopLightThread();
    // One light-thread turn of the mouse.
    void RunLightTurn(unsigned& count);
    // A click reported by the cable listener; the arguments are not used.
    void TriggerClickLight(int led, int state);
    void ResetLightEffects();
    void StartRipple(int led, int state);
    CMouseLightEngine& LightEngine() { return lightEngine_; }
    bool IsLightThreadRunning() const { return lightThread_.IsRunning(); }

    // Custom effect player and per-key passes (the passes run only when the profile light is
    // applied).
    void PlayEffectList();
    void KeyEffectBreathing(int start);
    void KeyEffectBlink(int start);
    void KeyEffectSpectrum(int start);

    // Connection tables and the on-device record.
    void ReadDeviceTables();
    int ReadDeviceRecord(int& profileIndex);
    // At a connect or a sync: the mouse is given what it did not take, then gives its record to the
    // profile unless that record was among it.
    void TakeDeviceRecord();
    void BuildLedKeyMap();

    // DPI stages and system settings.
    std::vector<DpiStageRecord> GetDpiStages() const { return dpiStages_; }
    void SetDpiStages(std::vector<DpiStageRecord> stages);
    void SelectDpiStage(int stage);
    void SetDpiStageEnabled(int stage, int enabled);
    bool IsDpiStageEnabled(int stage);
    void SetDpiStageValue(int stage, int code);
    int GetDpiSliderValue(int stage);
    int DpiEditToCode(int stage);
    DWORD GetDpiColor(int stage);
    void SetDpiColor(int stage, DWORD argb);
    void SelectPollingRateOption(int index);
    // Word 0: double-click time | pointer speed << 16; word 1: pointer precision | scroll by
    // page << 16; word 2: wheel lines | report-rate index << 16.
    void SetSystemStages(uint32_t word0, uint32_t word1, uint32_t word2);
    std::array<uint32_t, 3> GetSystemStages() const;
    int GetPointerSpeed();
    bool IsPointerPrecision();
    void SetScrollSettings(int page, int lines);
    bool IsScrollPage();
    int GetScrollSpeed();
    int GetDoubleClickSpeed();
    int GetDoubleClickSpeedMax();

    // Key lists.
    std::vector<KeyAssignRecord> GetKeyList() const { return keyList_; }
    void SetKeyList(std::vector<KeyAssignRecord> keys);
    void SetOtherKeyList(std::vector<KeyAssignRecord> keys);
    void SetSelectedKeyAssignment(uint32_t word0, uint32_t word1, uint32_t word2);
    void WriteShootData();

    // Input listeners.
    void OnDeviceProfileSwitched(uint16_t code);
    // Acts on one report code as the listener of that kind does.
    void HandleReportCode(int kind, uint16_t code);

    // Key texts and marks.
    void RefreshKeyTooltips();
    void SetKeyTooltip(int index, CDuiString text);
    // The button's number on the picture and its name ("Button 4 · Forward button").
    CDuiString KeyName(int index);
    // The key panel's heading names the selected button.
    void ShowSelectionHeading();
    void SetLogoTooltip();
    void ResetKeyHighlights();
    void HighlightChangedKeys();

    // State tests and the listeners look at.
    const DeviceLightState& GetLightState() const { return lightState_; }
    const MouseProfileRecord& GetProfileRecord() const { return profileRecord_; }
    const std::map<int, int>& GetKeyPositionMap() const { return keyPositionMap_; }
    CMouseProfiledata& Profile() { return profile_; }

private:
    // The control named prefix + index ("%s%d").
    CControlUI* FindIndexed(const wchar_t* prefix, int index);
    CConsumerListener* Listener(int kind) override;
    // True when the device may be talked to: always on the cable; through the receiver only
    // while the command channel is open and the receiver reports the device online.
    bool WirelessGate();
    void BindSelectPanel(CControlUI* panel);
    // Paints LED index's colour on a preview button, in the preview packing.
    bool ShowLedOn(CDeviceKeyButtonUI* button, int led);
    void TakeProfileSettings();
    uint8_t ModeCode(int row) const;
    int ModeRow(uint8_t code) const;
    // The cached control of one system setting, looked up once.
    template <class T>
    T* SystemControl(T*& cached, const wchar_t* name);
    // The pointer, wheel and double-click controls set to the profile's values.
    void ShowSystemStages();
    // The key-info row of the key the picture shows selected carries the mark too.
    void MarkSelectedKeyRow();

    std::array<uint8_t, 512> keyTableImage_{};
    DeviceLightState lightState_;
    MouseProfileRecord profileRecord_;
    std::vector<KeyAssignRecord> keyList_;
    std::vector<DpiStageRecord> dpiStages_;
    MouseSystemStages systemStages_{};
    std::vector<KeyAssignRecord> otherKeyList_;
    CMouseProfiledata profile_;
    CControlUI* hintLabel_ = nullptr;
    CShootControlUI* shootPanel_ = nullptr;
    CConsumerListener cableListener_{listenChannel_, CConsumerListener::Side::Cable,
                                     [this](uint16_t code) { HandleReportCode(kKindMouse, code); }};
    CConsumerListener receiverListener_{listenChannel_, CConsumerListener::Side::Receiver,
                                        [this](uint16_t code) { HandleReportCode(kKindMouseReceiver, code); }};
    CPerKeyLight perKeyLight_;
    CMouseLightEngine lightEngine_{MouseLightFields{
        ledColors_, lightInfo_, lightState_.bytes[1], lightState_.bytes[3], effectStep_, colorStep_, engineByte_,
        reactiveLevels_, ledColorIndexes_, lightPattern_, audioLightInfo_,
        std::span<int32_t, kMouseBandCount>(screenColorValues_.data() + kMouseBandOffset, kMouseBandCount)}};
    int logoLedIndex_ = -1;
    std::vector<CDeviceKeyButtonUI*> secondLedRow_;
    CDeviceKeyButtonUI* logoButton_ = nullptr;
    CControlUI* secondLedRowContainer_ = nullptr;
    // A button of the second row changed its light out of view since the row was last repainted.
    bool secondLedRowChanged_ = true;
    COptionUI* dpiEnableCheck_ = nullptr;
    CSliderUI* dpiSlider_ = nullptr;
    CEditUI* dpiEdit_ = nullptr;
    COptionUI* pollingRateOption_ = nullptr;
    CSliderUI* pointerSpeedSlider_ = nullptr;
    COptionUI* pointerPrecisionCheck_ = nullptr;
    COptionUI* scrollPageCheck_ = nullptr;
    CSliderUI* scrollSpeedSlider_ = nullptr;
    CSliderUI* doubleClickSlider_ = nullptr;
    uint8_t scrollLines_ = 0;
    uint8_t scrollPage_ = 0;
    // Owned by the UI thread; the listeners post the page refresh of a profile switch to it.
    HWND uiWindow_ = nullptr;
    static constexpr UINT kRefreshMessage = WM_APP + 1;
};
