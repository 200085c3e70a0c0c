#pragma once
// The base of the device objects: at once the toolkit container that shows one device's page
// and the model of that device (identity, channels, information block, light state, panel
// links). The virtual operations are the device interface the main window, the device manager
// and the device tab item work through; their order is fixed.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DeviceIdInfo.h"
#include "devicelink/DeviceInfoBlock.h"
#include "devices/light/LightTables.h"
#include "devices/light/LightThread.h"
#include "platform/dui/HorizontalLayoutUI.h"
#include "platform/dui/NotifyPump.h"
#include "platform/win/Types.h"
#include "profile/JsonFile.h"
#include "profile/ProfileRecords.h"

class CBasicProfiledata;
class CConsumerListener;
class CDeviceKeyButtonUI;
class CDeviceOptionUI;
class CDeviceProfileUI;
class CKeySetControlUI;
class CLightControlUI;
class CMacroControlUI;
class CMpDevicePowerUI;
class CTabLayoutUI;
enum class LightDeviceKind;

// Per-LED arrays of the light engines cover at most this many LEDs.
inline constexpr int kMaxLightLeds = 170;
inline constexpr int kLightPatternSize = 23;

class CZelvaronUSBDevice : public CHorizontalLayoutUI, public CNotifyPump, public INotifyUI {
public:
    CZelvaronUSBDevice();
    ~CZelvaronUSBDevice() override;

    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    void Notify(TNotifyUI& msg) override;

    // The device interface, in its fixed order.
    virtual void InitDevice();
    virtual int ApplyProfileLight();
    virtual int EffectBreathing();
    virtual int EffectBreathingPalette();
    virtual int EffectStatic();
    virtual int EffectSpectrum();
    virtual int EffectBlink();
    virtual int EffectBlinkPalette();
    virtual int EffectOff();
    virtual void SendLightFrame();
    // The frame timer's frame: it goes to the device as every frame does, and the page's picture
    // takes the LEDs only when a frame was made since it last took them (the timer runs at the
    // device's pace, faster than the light thread makes frames).
    void SendPacedLightFrame();
    // A frame of LED colours was made (by the light thread, the common light or a change of what
    // the light shows) for the picture to take. Any thread may call it.
    void MarkLightFrame() { lightFrameMade_.store(true, std::memory_order_release); }
    virtual void SetLedColor(int index, uint32_t packed);
    virtual uint32_t GetLedColor(int index);
    virtual void OnDeviceConnected();
    virtual void OnSyncRequest();
    virtual void OnTimer1003();
    virtual void OnTimer1004();
    virtual void QueryPowerState();
    virtual bool IsLinkOnline();
    virtual int ReloadProfile();
    virtual int ReservedQuery();
    virtual void RefreshUI();
    virtual void ReservedHook1();
    virtual void ReservedHook2();
    virtual void ValidateMacroAssignments();
    virtual void LoadDefaultProfile();
    virtual std::vector<int> CollectUsedMacros();
    virtual int WriteKeyTable(int bank, std::vector<KeyAssignRecord> keys);
    virtual int WriteCurrentKeyTable(int bank);
    virtual int WriteCurrentFnKeyTable(int bank);
    virtual int WriteFnKeyTable(int bank, std::vector<KeyAssignRecord> keys);
    virtual int WriteMacros(std::vector<int> macros);
    virtual int WriteDeviceRecord(int profileIndex, int firstByte, int flag, int width, int height);
    virtual void LoadNameLists();
    virtual void SetKeyMap(std::map<int, int> map);
    virtual void DecayReactiveLevel(int index, int type);
    virtual void LightPatternKeys();
    virtual void RotatePattern(int right);
    virtual void ClearReactiveBuffers();
    virtual void ShowFunctionPanel(int type);
    virtual int GetFunctionPanel();
    virtual void SetProfilePaths();
    virtual CDuiString GetProfilePath();
    virtual void SaveProfile();
    virtual void SetNameListIndex(int index);
    virtual int GetNameListIndex();
    virtual void SetLightInfo(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3);
    virtual void SetAudioLightInfo(uint32_t word0, uint32_t word1, uint32_t word2);
    virtual AudioLightRecord GetAudioLightInfo(int takeColor);
    virtual void SelectKey(int index);
    virtual void SelectFnKey(int index);
    virtual void SetAudioSpectrum(const int32_t* values, int count);
    virtual void SetScreenColor(const int32_t* values, int count);
    // The light settings; one body for every kind.
    LightInfoRecord GetLightInfo() const { return lightInfo_; }

    // Cyclic counter step of every light effect: forward wraps to 0, backward to period - step.
    static uint8_t StepCyclic(uint8_t forward, uint8_t period, uint8_t value, uint8_t step);

    // Wiring by the main window.
    void SetPanelXml(const CDuiString& xml) { panelXml_ = xml; }
    const CDuiString& GetPanelXml() const { return panelXml_; }
    void SetNotifyWindow(HWND window) { notifyWindow_ = window; }
    HWND GetNotifyWindow() const { return notifyWindow_; }
    void SetKeyCount(int count);
    int GetKeyCount() const { return keyCount_; }
    void SetLedCount(int count);
    int GetLedCount() const { return ledCount_; }
    void SetModelIndex(int row) { modelIndex_ = row; }
    int GetModelIndex() const { return modelIndex_; }
    void SetProfileFileName(const CDuiString& name) { profileFileName_ = name; }
    const CDuiString& GetProfileFileName() const { return profileFileName_; }
    void SetLightConfigName(const CDuiString& name) { lightConfigName_ = name; }
    void SetDeviceFolderName(const CDuiString& name) { deviceFolderName_ = name; }
    const CDuiString& GetDeviceFolderName() const { return deviceFolderName_; }
    void SetPowerReporting(int flag);
    int HasPowerReporting() const { return powerReporting_; }
    void SetPowerPanel(CMpDevicePowerUI* panel);
    CMpDevicePowerUI* GetPowerPanel() const { return powerPanel_; }
    void SetDeviceId(const DeviceIdInfo& identity);
    DeviceIdInfo GetDeviceId() const { return identity_; }
    void SetDeviceKind(int kind, int subKind);
    int GetDeviceKind() const { return kind_; }
    void SetDeviceSubKind(int subKind) { subKind_ = subKind; }
    int GetDeviceSubKind() const { return subKind_; }
    CControlUI* GetKeyLayoutContainer() const { return keyLayoutContainer_; }

    // Links and state.
    // The light thread asks the tab item for frames: the link changes under a lock. The item and
    // the device unlink each other when either goes.
    void SetOptionItem(CDeviceOptionUI* item);
    CDeviceOptionUI* GetOptionItem() const { return optionItem_; }
    void SetPowerState(int state);
    int GetPowerState() const { return powerState_; }
    void EnableHostLighting(int flag);
    int IsHostLightingEnabled() const { return hostLighting_; }
    void EnablePreview(int flag);
    int IsPreviewEnabled() const { return preview_; }
    // What the light is wanted for: nothing, the page's picture in view, or frames the device
    // shows. The light thread turns only while it is wanted, and the frame timer runs at the frame
    // pace only for frames; for the picture alone the light thread asks for a frame after a turn.
    enum class LightUse { None, Preview, Frames };
    // Works the use out again on the UI thread, once the tab item's connect step has begun the
    // frames (wanted until then); the light thread wakes when the light became wanted.
    LightUse UpdateLightUse();
    LightUse GetLightUse() const { return lightUse_.load(); }
    // Something the use depends on changed: works it out again and asks for one frame, which shows
    // the change (and goes on at the frame pace while frames are wanted).
    void LightUseChanged();
    // Whether the picture is to be repainted whole since the last call that said so: its buttons
    // were bound, or an LED changed while the picture was out of view (one in view repaints the
    // LEDs that changed as they change); the frame timer repaints it only then.
    bool TakePreviewChange() { return std::exchange(previewChanged_, false); }
    CLightControlUI* GetLightPanel() const { return lightPanel_; }
    CDeviceProfileUI* GetProfilePanel() const { return profilePanel_; }
    // Keyboards and mice: the key-assignment panel and macro editor of the page (null elsewhere).
    CKeySetControlUI* GetKeySetPanel() const { return keySetPanel_; }
    CMacroControlUI* GetMacroPanel() const { return macroPanel_; }
    CDeviceChannel& CommandChannel() { return commandChannel_; }
    CDeviceChannel& ListenChannel() { return listenChannel_; }
    const DeviceInfoBlock& GetInfoBlock() const { return infoBlock_; }
    int GetSelectedKey() const { return selectedKey_; }
    int GetSelectedFnKey() const { return selectedFnKey_; }
    CDeviceKeyButtonUI* GetKeyButton(int index) const;
    CDeviceKeyButtonUI* GetLedButton(int index) const;

    // What the device was sent and did not take while the profile kept it. A device that comes
    // back (answers again, is plugged in again, takes a write again) is given these, in place of
    // the read that would put its own older record over the profile.
    enum PendingWrite : unsigned {
        kPendingRecord = 1u << 0,
        kPendingKeyTable = 1u << 1,   // with the macros it names
        kPendingFnKeyTable = 1u << 2,
        kPendingColors = 1u << 3,     // the custom colour bank in use
    };
    bool HasPendingWrites() const { return pendingWrites_.load() != 0; }
    bool IsWritePending(PendingWrite what) const { return (pendingWrites_.load() & what) != 0; }
    // Writes again what is pending, from what the profile holds now; true once nothing is left.
    bool WritePendingChanges();
    // True once for each stretch of writes the device does not take: the user hears of it once.
    bool TakeNotTakenNotice();

    // Command 0x1A to the power panel and to the notify window (its byte 4 with message 0xD01),
    // unless the power state is already known or the wireless link is down.
    void ReadPowerStatus();

    // Data folders; each ends with '/'.
    CDuiString GetDefaultDataDir() const;
    CDuiString GetDefaultProfilePath() const;
    CDuiString GetUserDataDir() const;

    // The consumer-control listener of an interface kind, for the devices that have them.
    void OpenInputInterface(const CDuiString& path, int kind);
    void CloseInputInterface(int kind);
    void ReopenInputInterface(const CDuiString& path, int kind);
    void StartInputThread(int kind);
    void StopInputThread(int kind);

protected:
    // The listener of an interface kind; none by default.
    virtual CConsumerListener* Listener(int kind);
    CControlUI* FindPageControl(const wchar_t* name);
    // Binds the page's profile bar and lighting panel, after making the page's option groups its
    // own.
    void BindProfileAndLightPanels();
    // Binds the page's macro and key-set panels.
    void BindMacroPanels();
    // The light thread's gate over the command channel and the light's use.
    CLightThread::Gate LightGate();
    // Whether the device shows host frames in its light mode: the base body streams only the
    // mouse's music mode.
    virtual bool StreamsLightFrames() const;
    // Whether the page's LED buttons show the light on the page's present panel.
    virtual bool ShowsLightPreview() { return true; }
    // Stores new light settings for the light thread, which reads them while they change.
    void StoreLightSettings(const LightInfoRecord& info);
    // After a light turn: marks a frame made, and asks for it when only the page's picture shows
    // the light.
    void OfferPreviewFrame();
    // One step of the custom effect list with the effect player of a device kind.
    void PlayEffectListAs(LightDeviceKind kind);
    // Puts the factory profile in place of the user's: loads it into profile, lets the device take
    // its settings, saves it as the user's profile and refreshes the page. Before the page is
    // wired there is no device folder, and a load would write a profile into the program's folder.
    template <class Profile, class TakeSettings>
    void LoadFactoryProfile(Profile& profile, TakeSettings takeSettings) {
        if (deviceFolderName_.IsEmpty())
            return;
        SetProfilePaths();
        profile.LoadProfile(GetDefaultProfilePath());
        takeSettings();
        SaveProfile();
        RefreshUI();
    }
    // Points a profile at this device: its element of the profile file, and its custom light
    // effects, which lie in the row of its name-list index of the light configuration and are
    // numbered after the device's built-in light modes.
    void SetProfileRows(CBasicProfiledata& profile, int builtInLightModes) const;
    // Arms the option item's sync timer, which asks for a sync request delayMs later on the UI
    // thread.
    void ArmSyncTimer(UINT delayMs);
    static constexpr UINT_PTR kSyncTimer = 1002;
    // Loads the name lists and puts back the default of every key assigned a macro the macro
    // list no longer has; true when any key changed.
    bool ResetLostMacros(std::vector<KeyAssignRecord>& keys);
    // The key and LED buttons among a container's children: "key_N" names key button N, user data
    // "light_N" LED button N (and, with ledsByName, so does the name "light_N").
    void BindKeyButtons(CControlUI* container, bool ledsByName);
    // Empties the counts and lists of a device whose page has no key layout.
    void ClearKeyLayout();
    // Paints an LED button with the preview packing red | blue << 8 | green << 16; true when the
    // button's light changed, which repaints the button while the picture is in view.
    bool ShowLedOnButton(CDeviceKeyButtonUI* button, uint32_t entry, bool lit);
    // The page's tab is selected and the preview on: a changed LED button repaints itself at once.
    bool IsPreviewInView() const;
    static uint8_t ScaledComponent(uint32_t entry, int shift);
    // Fills every LED colour with one colour at one brightness; returns the LED count.
    int FillLeds(const LightRgb& colour, uint8_t brightness);
    uint8_t LevelBrightness() const;
    // Toggles the blink phase when its half-period (speed step x 200 ms) has passed.
    bool BlinkToggleDue();
    // The command channel is open, reaches the device through its receiver, and the receiver
    // reports the device online.
    bool IsReceiverLinkUp();
    // The name lists in file order: macro names of the user's macro index (the keyboard's and the
    // mouse's "macro.config"; the headset's and the pad's "tavix_macro.config"); light-mode names,
    // visible flags and values, and area names, of "default_light.json"; custom light names of
    // "tavix_light.config"; the rows of the name-list index. A missing or invalid file leaves the
    // lists of that file as they were (the macro list: empty).
    void ReadNameListFiles(const wchar_t* macroIndexFile = L"macro.config");
    // Text of a language id through the page's hidden label "text_test".
    CDuiString LanguageText(const CDuiString& id);
    void PauseAfterFailedWrite() const;
    // Notes whether a write of `what` went through (a channel result); 1 when it did, else 0. What
    // did not go through is tried again a while later once the device answers, and at the connect
    // step of a device plugged in again.
    int SettleWrite(PendingWrite what, int channelResult);
    // The record's write, as the window asked for it last: a pending record goes again the same way.
    struct RecordWrite {
        int profileIndex = 0;
        int firstByte = 0;
        int flag = 0;
        int width = 0;
        int height = 0;
    };
    RecordWrite lastRecordWrite_;
    // The custom colour bank in use written again; a device without one has nothing pending.
    virtual void WritePendingColors();
    uint32_t LoadLed(std::size_t index) const;
    void StoreLed(std::size_t index, uint32_t entry);

    CDeviceChannel commandChannel_;
    CDeviceChannel listenChannel_;
    DeviceInfoBlock infoBlock_;
    CLightControlUI* lightPanel_ = nullptr;
    CDeviceProfileUI* profilePanel_ = nullptr;
    CKeySetControlUI* keySetPanel_ = nullptr;
    CMacroControlUI* macroPanel_ = nullptr;
    CControlUI* keyLayoutContainer_ = nullptr;
    CDeviceOptionUI* optionItem_ = nullptr;
    CMpDevicePowerUI* powerPanel_ = nullptr;
    CTabLayoutUI* functionSwitch_ = nullptr;
    CTabLayoutUI* keyFunctionSwitch_ = nullptr;
    CDuiString panelXml_;
    HWND notifyWindow_ = nullptr;
    CDuiString profileFileName_;
    CDuiString lightConfigName_;
    CDuiString deviceFolderName_;
    int kind_ = 0;
    int subKind_ = 0;
    int keyCount_ = 0;
    int ledCount_ = 0;
    int modelIndex_ = -1;
    int selectedKey_ = -1;
    int selectedFnKey_ = -1;
    int functionPanel_ = 1;
    std::vector<CDeviceKeyButtonUI*> keyButtons_;
    std::vector<CDeviceKeyButtonUI*> ledButtons_;
    std::map<int, int> keyPositionMap_;
    std::vector<int> framePositionMap_;  // each key's place in a light frame, by key
    std::vector<int> fnKeyIndexes_;
    std::map<int, int> keyMap_;
    // Written by the light threads and read by frame sending, each entry whole (LoadLed, StoreLed).
    std::vector<uint32_t> ledColors_;
    LightInfoRecord lightInfo_;
    CJsonFile jsonFile_;
    std::recursive_mutex effectListLock_;
    std::recursive_mutex perKeyLightLock_;
    std::vector<LedEffectStep> effectList_;
    std::vector<LightInfoRecord> perKeyLights_;
    int effectListPosition_ = 0;
    int effectListLength_ = 0;
    int hostLighting_ = 1;
    int preview_ = 1;
    bool previewChanged_ = true;
    std::atomic<bool> lightFrameMade_{true};
    // Cleared while a paced frame that brings nothing new goes out: the picture keeps what it shows.
    bool pictureTakesFrame_ = true;
    // Wanted until first worked out, so a light thread started before the page turns.
    std::atomic<LightUse> lightUse_{LightUse::Frames};
    // Held while the light thread asks the tab item for a frame, and while the item changes.
    std::mutex optionItemLock_;
    CLightThread lightThread_;
    uint8_t effectStep_ = 0;
    uint8_t colorStep_ = 0;
    uint8_t engineByte_ = 0;
    uint8_t blinkPhase_ = 0;
    uint32_t blinkTime_ = 0;
    std::array<uint8_t, kMaxLightLeds> reactiveLevels_{};
    std::array<uint8_t, kMaxLightLeds> ledColorIndexes_{};
    std::array<uint8_t, kLightPatternSize> lightPattern_{};
    std::vector<CDuiString> areaLightNames_;
    std::vector<CDuiString> lightModeNames_;
    std::vector<int> lightModeVisible_;
    std::vector<CDuiString> customLightNames_;
    std::vector<CDuiString> macroNames_;
    std::vector<int> lightModeCodes_;
    int powerReporting_ = 0;
    int powerState_ = 0;
    DeviceIdInfo identity_;
    int nameListIndex_ = 0;
    AudioLightRecord audioLightInfo_;
    std::array<std::array<int32_t, 25>, 4> musicBuffers_{};
    std::array<int32_t, 24> screenColorValues_{};
    std::atomic<unsigned> pendingWrites_{0};
    bool notTakenTold_ = false;
};
