#pragma once
// The program's one top-level window: the device pages and objects (through the device manager
// it derives from), the worker threads, the tray icon and its menu, the language and the display
// scale. Window messages arrive at the message hub (HandleCustomMessage), notifications at the
// routing (Notify).
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <json/value.h>

#include "capture/DeviceHook.h"
#include "devicelink/DeviceTables.h"
#include "manager/DeviceManager.h"
#include "platform/dui/FileDialog.h"
#include "platform/dui/MenuWnd.h"
#include "platform/dui/NotifyPump.h"
#include "platform/dui/TrayIcon.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/ProgramLauncher.h"
#include "platform/win/Types.h"
#include "profile/ProfileRecords.h"
#include "shell/LightSync.h"
#include "shell/windows/SkinObserver.h"
#include "shell/windows/AudioLightInfo.h"

class CDeviceProfileUI;
class CKeySetControlUI;
class CMacroControlUI;
class CMainWnd;
class CShootControlUI;
class CZelvaronHS6533Device;
class CZelvaronMouseDevice;

// The scale policy's DPI for a monitor: 144 where both sides exceed 1500 x 960, else 96.
int ChooseDpiForMonitor(const RECT& monitor);

// The file name of a path without its folder and its extension (a leading dot is no extension).
CDuiString GetFileTitleNoExt(const CDuiString& path);

// The argument record of one worker slot.
struct WorkerThreadArgs {
    CMainWnd* window = nullptr;
    HANDLE stopEvent = nullptr;
};

// The virtual window "mainpage": its notifications end here.
class CMainPage : public CNotifyPump {
public:
    void SetPaintMgr(CPaintManagerUI* manager) { m_pm = manager; }

protected:
    DuiMessageMap GetMessageMap() override;

private:
    CPaintManagerUI* m_pm = nullptr;
};

class CMainWnd : public WindowImplBase, public CDeviceManager, public SkinReceiver {
public:
    static constexpr int kWorkerSlots = 20;
    static constexpr int kDiscoverySlot = 0;
    static constexpr int kLightSyncSlot = 8;
    // The main window's own timers; each is a one-shot.
    static constexpr UINT_PTR kStartupTimer = 1011;
    static constexpr UINT_PTR kTrayMenuTimer = 1032;
    static constexpr UINT_PTR kGameLightTimer = 1066;
    static constexpr UINT_PTR kProfileSwitchTimer = 1055;
    static constexpr UINT kProfileSwitchDelayMs = 400;

    CMainWnd();
    ~CMainWnd() override;

    // The builder callback of the main skin and of the device pages.
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;
    void InitWindow() override;
    void OnWindowInit();
    void Notify(TNotifyUI& msg) override;

    virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    void StopWorkerThreads();
    // Sets every worker's stop event and stops the window's painting, so that neither goes on
    // with work for a window that is about to go; safe on any thread.
    void TellWorkersToStop();

    // The tray's exit: the window closes at once (as Alt+F4 and, without a tray, the close button
    // close it) once applied key changes are settled with the user, and stays when the user
    // chooses to.
    void RequestExit();
    // The session's end (SIGTERM, SIGINT): the window closes at once, asking nothing and writing
    // nothing new.
    void EndSession();
    // While applied key changes wait to be written (the selection flag down and the key panel's
    // buttons enabled) asks once: write them to the device, discard them, or stay. True to go on.
    bool SettleAppliedKeyChanges();
    bool HasAppliedKeyChanges();

    // The caption controls, found once the skin is built.
    enum class Caption { Close, Max, Restore, Min, Skin, GameMode, Cloud, SmartEyes, Set, About, Count };
    CControlUI* CaptionControl(Caption caption) const { return captionControls_[static_cast<int>(caption)]; }

    // Shows the window in front, restoring it from the tray or the taskbar.
    void ShowAndRaise() override;
    // Hides the window to the tray; without a tray on the desktop it is minimised instead, so the
    // user can always bring it back. True when it was hidden.
    bool HideToTray();
    // 1 pauses the power queries of every mouse and keyboard, 0 resumes them.
    void SetDevicesPowerState(int state);

    void ShowTrayMenu();
    // Places the tray menu beside the taskbar: the menu's edges at the point follow its side.
    void GetTrayMenuAlignment(POINT& point, DWORD& alignment) const;
    void OnTrayClick();
    void RefreshLinkOverlay(WPARAM link);

    // Language and display scale.
    int ReadLanguageIndex() const;
    void WriteLanguageId(int id) const;
    void ApplyLanguage(int index);
    void SetUIFont(LPCTSTR face);
    void ApplyDpiPolicy();
    void OnDisplayChange(WPARAM wParam, LPARAM lParam);

    // The profile commands of the current device's profile bar; each question or notice goes
    // to the user first.
    void AddProfile();
    void DeleteProfile();
    void CopyProfile();
    void ImportProfile();
    void ExportProfile();
    void RenameProfile();
    void ToggleProfileMenu();
    // A selection in the profile combo switches that device's profile 400 ms after the last one.
    void ArmProfileSwitch();
    // Timer 1055: the profile switch of the device whose combo was used (the current device when
    // none waits): the selected profile's record, macros and key table to the device.
    void ApplyProfileSelection();
    void ResetDeviceDefaults();
    void ResetDevice();
    void DeleteColorOptionFile();
    // 1 with the chosen path, 0 when cancelled; an open dialog also keeps the file's title. Both
    // start in the folder of the last file chosen, at first the user's home. A save suggests the
    // name path holds on entry and gives the chosen name the filter's extension when it has none.
    int OpenFileDialog(const FileDialogFilter& filter, HWND owner, CDuiString& path);
    int SaveFileDialog(const FileDialogFilter& filter, HWND owner, CDuiString& path);
    const CDuiString& GetDialogFileTitle() const { return dialogFileTitle_; }

    // The mouse's DPI stages and the mouse's and keyboard's system settings, read from the page,
    // stored, saved and, for most, written to the device at once.
    void OnDpiStageEnable(int stage);
    void OnDpiStageSelect(int stage);
    void OnDpiSliderChanged(int stage);
    void OnDpiSliderMoved(int stage);
    void OnDpiEditCommit(int stage);
    void OnTavixDpiSliderMoved(int stage);
    void OnTavixDpiEditCommit(int stage);
    void OnPollingRateSelect(int index);
    void OnRepeatDelaySelect(int index);
    void OnRepeatRateChanged();
    void OnWinLockOption();
    void OnWFlagOption();
    void On6KeyFlagOption();
    void ClearRepeatInput();
    void OnPointerSpeedChanged();
    void OnPointerPrecisionCheck();
    void OnScrollSpeedChanged();
    void OnScrollPageCheck();
    void OnDoubleClickChanged();

    // Page commands.
    void SelectFunctionTab(int tab);
    void OnKeyButton(int index);

    // Key assignment of the current keyboard or mouse.
    void OnKeyFunctionSelect();
    void OnKeyMacroModeSelect();
    void SaveKeyAssignment();
    void RestoreDefaultKey();
    void CancelKeyAssignment();
    // The applied key changes written to the current device; false when they still wait.
    bool WriteKeysToDevice();
    void EnableDeviceSelection(bool alsoSelector, bool enable) override;
    void OnComboKeyCheck(int choice);
    void OnHookSingleKey(WPARAM wParam, const KBDLLHOOKSTRUCT& key);
    // wParam 1 starts single-key capture, 0 ends any capture.
    void OnHookControl(WPARAM action);
    // Starts the desktop's on-screen keyboard unless the one it started still runs.
    void StartOnScreenKeyboard();

    // The macro editor of the current keyboard or mouse page; with another page current nothing
    // happens. The action edits and manual steps are saved at once by their callers.
    void InsertMacroLeftDown();
    void InsertMacroLeftUp();
    void InsertMacroRightDown();
    void InsertMacroRightUp();
    void InsertMacroMiddleDown();
    void InsertMacroMiddleUp();
    void InsertMacroForwardDown();
    void InsertMacroForwardUp();
    void InsertMacroBackDown();
    void InsertMacroBackUp();
    void InsertMacroMouseMoveX(int left);
    void InsertMacroMouseMoveY(int up);
    void SaveMacro();
    void ReloadMacro();
    void OnMacroSelect();
    void MoveMacroActionUp();
    void MoveMacroActionDown();
    void MoveMacroActionToTop();
    void MoveMacroActionToBottom();
    void DeleteMacroAction();
    void DeleteAllMacroActions();
    void AddMacro();
    // Renumbers the macro keys of every profile of the device after the deletion.
    void DeleteMacro();
    void RenameMacro();
    void ImportMacro();
    void ExportMacro();
    // Recording: the hooks in a capture mode, the device selector and profile bar locked.
    void SetHookCapture(uint32_t hookMode, bool on, bool useKeyboardHook, bool useDllHook);
    void StartMacroRecord(int delayMode, uint32_t hookMode);
    void OnMacroRecordButton();
    // Does nothing unless a recording runs.
    void StopMacroRecord() override;
    bool IsMacroRecording() const { return macroRecording_; }
    // The hook messages of a recording, each with a copy of its event.
    void OnHookKbMacro(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroPrevious(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroLater(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroSingle(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacro(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroPrevious(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroLater(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroSingle(WPARAM wParam, LPARAM lParam);
    void ShowMacroActionMenu(TNotifyUI& msg);
    // The macro action menu's items: manual mouse steps and recordings.
    void OnMacroMenuCommand(const CDuiString& name);

    // The shoot editor of a mouse page; with another page current nothing happens.
    void SelectShootGun(int gun);
    void SelectShootBullet(int bullet);
    // next 0: the previous bullet, else the next.
    void StepShootBullet(int next);
    void SaveShootBullet();
    void WriteShootData();
    void ResetShootGun();
    void ImportShootData();
    void ExportShootData();
    void UpdateBulletXDirection();
    void UpdateBulletYDirection();

    // The headset page's audio controls; with another page current nothing happens.
    void OnMagicVoiceEnable();
    void OnMagicVoiceSelect(int voice);
    void OnHeadsetMicInMute();
    void OnHeadsetMicInVolume();
    void OnHeadsetMicMonitorMute();
    void OnHeadsetMicMonitorVolume();
    void OnHeadsetEqBand(int band);
    void OnHeadsetEqPreset(int preset);
    void OnHeadsetCustomEqSelect();
    // A name the headset refuses (in use, none given, or a twenty-first) is told in a notice.
    void SaveHeadsetCustomEq();
    void DeleteHeadsetCustomEq();

    // Lighting forwarders: each reads the changed control of the current device's lighting panel
    // into the device's light record, stores it and writes it to the device.
    void OnLightModeSelect();
    void OnLightCustomModeSelect();
    void OnLightBrightnessChanged();
    void OnLightSpeedChanged();
    void OnZZCCModeSelect();
    void OnLightPaletteColor();
    void OnLightRedEdit();
    void OnLightGreenEdit();
    void OnLightBlueEdit();
    void OnLight7ColorCheck();
    void OnLightColorOption(int number);
    void OnLightDirectionCheck(int direction);
    void ApplySameModeToAllDevices();
    // A click on "Same on all devices": ticking it spreads the current device's light, unticking
    // only takes every device out of the common light.
    void OnSameModeClick(CControlUI* option);
    void LeaveCommonLight(CControlUI* option);
    void FillCustomKeyColors(int on);
    void SelectMouseSettingsTab(int page);
    // The caption's light-control button, and the same switch asked for by another program.
    void ToggleLightControl();
    void OnLightControlMessage(WPARAM wParam, LPARAM lParam);

    // The end of a rubber-band selection on the keyboard's and the mouse's key panels.
    void ApplyKeyAreaLight(CControlUI* panel);
    void ApplyMouseKeyAreaLight(CControlUI* panel);
    // The colour just picked goes to the keyboard's marked keys, as a click on each gives it,
    // while its lighting tab shows a per-key colour mode.
    void ColourMarkedKeys();
    // Unmarks the current keyboard's keys; true when one was marked.
    bool ClearKeyboardMarks();
    // Escape clears the keyboard's marks.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // A game's event shows a light mode on the current device for a while.
    void OnGameEvent(WPARAM wParam, LPARAM lParam);
    void RestoreDeviceLight();

    // Music and screen light: the capture producers' data reach the current keyboard and mouse;
    // the music-light controls of the lighting panel; the styles kept in "AudioFile.json".
    static constexpr int kSpectrumValues = 500;
    static constexpr int kScreenStatValues = 6;
    // Names this window the producers' target; from then on the producers run as the light modes
    // use them (UpdateCaptureUse).
    void RegisterAudioCapture();
    // The screen sampler runs while a connected keyboard is in its screen-colour mode, the audio
    // capture while a connected keyboard or mouse is in its music mode or the music window is
    // open; each starts and stops as that changes. Nothing before RegisterAudioCapture.
    void UpdateCaptureUse();
    bool IsScreenCaptureRunning() const { return screenCapture_; }
    bool IsAudioCaptureRunning() const { return audioCapture_; }
    // The hub has copied a spectrum (kind 1) or screen statistics (kind 2) into the buffers.
    void OnSpectrumData();
    void OnScreenColorData();
    std::array<int32_t, kSpectrumValues>& SpectrumBuffer() { return spectrum_; }
    std::array<int32_t, kScreenStatValues>& ScreenColorBuffer() { return screenStats_; }
    void OnAudioLightModeSelect();
    void OnAudioPaletteColor();
    void OnAudioRgbEdit(int channel);
    void OnAudioColorOption(int number);
    void OnAudioColorLayerCheck();
    void ClearAudioBackgroundColor();
    AudioLightInfo LoadAudioLightInfo();
    void SaveAudioLightInfo(const AudioLightInfo& info);
    void ResetAudioFile();
    void SendAudioStyleColor(const AudioLightInfo& info);
    void OpenMusicSettings();
    void SaveAudioFile();
    void WriteAudioFileDevice(const Json::Value& value, const CDuiString& path);
    void SetAudioFilePath(const CDuiString& path);
    const CDuiString& GetAudioFilePath() const { return audioFilePath_; }
    const Json::Value& GetAudioDocument() const { return audioDocument_; }
    HWND GetMusicWindow() const { return musicWindow_; }

    // The common light of the devices that follow it.
    void SyncStepBreathing();
    void SyncStepStatic();
    void SyncStepBlink();
    void SyncStepColorCycle();
    void SyncStepOff();
    void BroadcastSyncColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness);
    LightSyncState GetLightSyncState() const { return lightSync_.GetState(); }

    // The secondary windows: each opener returns at once while its window is open.
    void OpenSettings(bool centred);
    void BuildFirmwareList();
    const std::vector<DeviceModelInfo>& GetFirmwareList() const { return firmwareList_; }
    void OpenAbout();
    void PickDpiColor(int stage);
    // The menus' items other than "exit".
    void OnMenuCommand(const CDuiString& name);
    // The about window, the colour picker and the music window close with the settings window.
    void ClosePopups() override;
    HWND GetAboutWindow() const { return aboutWindow_; }
    HWND GetColorWindow() const { return colorWindow_; }
    // Answers a companion tool's query (the port's ticket for the asking tool).
    void SendToolWindowData(LPARAM query);
    // A background the skin picker chose, on the root control.
    int Receive(SkinChangedParam param) override;

    int GetLanguageIndex() const { return languageIndex_; }
    int GetDpi() const { return dpi_; }
    bool IsDisplayChanged() const { return displayChanged_ != 0; }
    void ClearDisplayChanged() { displayChanged_ = 0; }
    int GetLightControl() const { return lightControl_; }
    bool IsPowerGateOpen() const { return powerGate_; }
    bool IsWindowActiveFlag() const { return windowActive_ != 0; }
    bool IsPreviewOn() const { return preview_ != 0; }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    HANDLE WorkerStopEvent(int slot) const { return workerArgs_[slot] ? workerArgs_[slot]->stopEvent : nullptr; }
    const CTrayIcon& TrayIcon() const { return trayIcon_; }
    CControlUI* FindControl(LPCTSTR name) const { return m_pm.FindControl(name); }

protected:
    CDuiString GetSkinFile() override { return L"XML_MAIN"; }
    LPCTSTR GetWindowClassName() const override { return L"MainWnd"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    DuiMessageMap GetMessageMap() override;

    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    virtual void OnItemActivate(TNotifyUI& msg);
    virtual void OnSetFocusNotify(TNotifyUI& msg);

private:
    // The hub's handling of one message, before the producers are matched to the light modes.
    LRESULT DispatchCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // Steps of the hub that run in any state of the suspend gate.
    void HandleWindowState(UINT uMsg, WPARAM wParam);
    // The hub's numbered and system messages, behind the suspend gate.
    void HandleOwnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    void OnMenuClick(MenuCmd* command);
    void CreateWorkerSlots();
    // The current device as a mouse or a headset, or null when it is none or of another kind.
    CZelvaronMouseDevice* CurrentMouse() const;
    CShootControlUI* CurrentShootPanel() const;
    CZelvaronHS6533Device* CurrentHeadset() const;
    void RaiseToFront();
    // Sets the light-control flag, shows it on "control_light_status" and tells the devices.
    void ApplyLightControl(int flag);
    // The lighting forwarders' common tail: store the record, save it, let the light engine take
    // it over (unless told not to) and write the device's record.
    void StoreLightRecord(CZelvaronUSBDevice& device, const LightInfoRecord& record, bool applyLight = true);
    // A colour edit's value into byte 5, 6 or 7 of the record.
    void OnLightRgbEdit(int channel);
    // A colour (0xAARRGGBB) into the record, then the panel's edits and seven-colour option.
    void ApplyLightColour(DWORD colour, bool setPalette);
    static unsigned LightSyncThreadProc(void* block);
    // One pass of the light-sync thread once a device follows the common light.
    void RunLightSyncTurn();
    bool AnyDeviceFollowsCommonLight();
    void StartLightSync();
    void StopLightSync();
    // The macro editor of the current device when it is a keyboard or a mouse.
    CMacroControlUI* CurrentMacroPanel() const;
    // A hook message of a recording, checked to come from this program's own hook in the running
    // capture; false when the message is none of them.
    bool OnMacroHookMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The key-assignment panel of the current device when it is a keyboard or a mouse.
    CKeySetControlUI* CurrentKeySetPanel() const;
    // The language text of an id with its "%d" replaced by the number, through "str_test"; empty
    // without that label.
    CDuiString NumberedText(LPCTSTR textId, int number);
    // Profiles and device settings.
    CDeviceProfileUI* CurrentProfileBar() const;
    void SwitchProfile(CZelvaronUSBDevice& device);
    // The title, a text id too, names the command when questions share their text.
    int AskConfirm(LPCTSTR textId, LPCTSTR titleId = nullptr);
    void TellNotice(LPCTSTR textId);
    // The device's record, written with the screen's size; false when the device did not take it.
    bool WriteRecord(CZelvaronUSBDevice& device);
    // Tells the user that the device did not take a change, once for each stretch of writes it
    // does not take; told after the handler at hand is done.
    void TellNotTakenOnce(CZelvaronUSBDevice& device);
    // The used macros to the device, then its key table. When the macros do not fit that is told
    // and the key table is left as it was.
    enum class KeysWritten { Done, MacrosTooLarge, NotTaken };
    KeysWritten WriteMacrosAndKeyTable(CZelvaronUSBDevice& device);
    // Stage stage of the mouse's DPI stages changed by change, stored, saved and written.
    template <class Change>
    void StoreDpiStage(CZelvaronMouseDevice& mouse, int stage, Change change);
    // Stage stage's code as read gives it, shown on the page and stored.
    void CommitDpiCode(int stage, int (CZelvaronMouseDevice::*read)(int));
    // The mouse's and keyboard's system settings changed by change, stored, saved and written
    // when write is set.
    template <class Change>
    void StoreMouseSettings(CZelvaronMouseDevice& mouse, bool write, Change change);
    template <class Change>
    void StoreKeyboardSettings(bool write, Change change);
    // WM_COPYDATA of the capture producers: a spectrum or screen statistics into their buffer.
    void ReceiveCaptureData(WPARAM wParam, LPARAM lParam);
    // Window initialisation's step: the audio document from the user's file, else the default's.
    void LoadAudioFile();
    // The music-light forwarders' common tail: the panel's record, changed, stored and shown.
    template <typename Change>
    void ChangeAudioLight(int takeButtonColour, Change change);

    CMainPage mainPage_;
    CDeviceHook deviceHook_;
    // Whether the on-screen keyboard this window started still runs.
    ProgramRunning onScreenKeyboard_ = std::make_shared<std::atomic<bool>>(false);
    CTrayIcon trayIcon_;
    std::unique_ptr<CMenuWnd> trayMenu_;
    std::unique_ptr<CMenuWnd> actionMenu_;
    bool macroRecording_ = false;
    std::array<CControlUI*, static_cast<int>(Caption::Count)> captionControls_{};
    // The stop events are set from other threads too (TellWorkersToStop).
    std::mutex stopEventsLock_;
    std::array<HANDLE, kWorkerSlots> stopEvents_{};
    bool sessionEnding_ = false;
    // Applied key or macro changes wait to be written (see EnableDeviceSelection).
    bool keyChangesWaiting_ = false;
    bool exitQuestionOpen_ = false;
    std::array<std::unique_ptr<WorkerThreadArgs>, kWorkerSlots> workerArgs_;
    int languageIndex_ = -1;
    int lightControl_ = 1;
    bool powerGate_ = true;
    int windowActive_ = 0;
    int preview_ = 0;
    int displayChanged_ = 0;
    int dpi_ = 96;
    RECT windowRect_{0, 0, 0, 0};
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    CLightSync lightSync_;
    // The device a game event changed, the mode the restore gives it back, and its profile's light
    // record, which the temporary mode never replaces. Kept here: a reload of the device's record
    // may drop the remembered mode.
    struct GameLight {
        DeviceIdInfo device;
        uint8_t mode = 0;
        LightInfoRecord own;
    };
    std::optional<GameLight> gameLight_;
    // The device whose profile combo armed timer 1055.
    std::optional<DeviceIdInfo> profileSwitch_;
    HANDLE lightSyncThread_ = nullptr;
    std::vector<DeviceModelInfo> firmwareList_;
    HWND aboutWindow_ = nullptr;
    HWND colorWindow_ = nullptr;
    CDuiString dialogFileTitle_;
    CDuiString dialogFolder_;
    std::array<int32_t, kSpectrumValues> spectrum_{};
    std::array<int32_t, kSpectrumValues> previousSpectrum_{};
    std::array<int32_t, kScreenStatValues> screenStats_{};
    // The hand-over of band levels every third spectrum, one count for keyboards, one for mice.
    int keyboardFrames_ = 0;
    int mouseFrames_ = 0;
    Json::Value audioDocument_;
    CDuiString audioFilePath_;
    AudioLightInfo audioLightInfo_;
    HWND musicWindow_ = nullptr;
    bool captureRegistered_ = false;
    bool screenCapture_ = false;
    bool audioCapture_ = false;
};
