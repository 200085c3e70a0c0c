#pragma once
// One device's entry in the device selector: its icon and name, the choice of its page and its
// tick for the common light; its timers drive the attached device on the UI thread.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/dui/HorizontalLayoutUI.h"

class COptionUI;
class CZelvaronUSBDevice;

// Ids of the device timers.
inline constexpr UINT kTimerLightFrame = 1000;
inline constexpr UINT kTimerConnect = 1001;
inline constexpr UINT kTimerSync = 1002;
inline constexpr UINT kTimer1003 = 1003;
inline constexpr UINT kTimer1004 = 1004;
inline constexpr UINT kTimerPower = 1005;
inline constexpr UINT kTimerLinkCheck = 1007;
inline constexpr UINT kTimerKeepAlive = 1008;
// Armed by the device's command channel when its device stops or starts answering again.
inline constexpr UINT kTimerAnswering = 1009;
// Writes the device answered but did not take, tried again.
inline constexpr UINT kTimerWriteRetry = 1010;

// Shown in the item's name while its device does not answer.
inline constexpr const wchar_t* kNotAnsweringTextId = L"device_not_answering_text";

class CDeviceOptionUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();
    // Starts with the icons of an unknown device until its kind is set.
    CDeviceOptionUI();
    ~CDeviceOptionUI() override;

    LPCTSTR GetClass() const override;
    void* GetInterface(LPCTSTR pstrName) override;
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void DoEvent(TEventUI& event) override;

    void SetDeviceType(int kind, int subKind);
    int GetDeviceType() const { return m_nKind; }
    int GetDeviceSubType() const { return m_nSubKind; }
    void BindTab(LPCTSTR layoutName, int index);
    int GetTabIndex();
    LPCTSTR GetTabLayoutName();
    void BindPowerTab(LPCTSTR layoutName, int index);
    int GetPowerTabIndex() const { return m_nPowerTabIndex; }
    CDuiString GetPowerTabLayoutName() const { return m_sPowerTabLayoutName; }
    void SetGroup(LPCTSTR groupName);
    void SetDeviceName(LPCTSTR text);
    void SetSelected(bool on);
    bool IsSelected();
    // Whether the device's page can be seen: chosen, in a window that is shown and not minimised.
    bool IsPageInView();
    void ShowSynchroOption(bool on);
    void SetSynchroSelected(bool on);
    bool IsSynchroSelected();

    void AttachDevice(CZelvaronUSBDevice* device);
    CZelvaronUSBDevice* GetDevice() const { return m_pDevice; }
    void SetRepaintTarget(CControlUI* control) { m_pRepaintTarget = control; }
    CControlUI* GetRepaintTarget() const { return m_pRepaintTarget; }
    bool IsShown() const { return m_bShown; }
    // Whether the item shows that its device does not answer.
    bool IsShowingNotAnswering() const { return m_bNotAnswering; }

    void StartConnectTimer();
    void RestartKeepAlive();
    void ScheduleLinkCheck(UINT milliseconds);
    // Tries the device's pending writes again a while later, once it answers, while it is open.
    void ScheduleWriteRetry();
    void OnDeviceTimer(UINT id);
    // Asks for a light frame soon, once the connect step has begun the frames and while the
    // channel is open. Any thread may ask.
    void RequestLightFrame();
    bool HaveFramesBegun() const { return m_bFramesBegun.load(); }

private:
    COptionUI* DeviceOption();
    COptionUI* SynchroOption();
    void ApplyIconPair(bool synchro);
    void Arm(UINT id, UINT milliseconds);
    void SendPairedChange(int shown);
    bool IsWireless() const;
    bool IsOpen() const;
    bool IsAnswering() const;
    // The link check of a wireless device: shows or hides the item by the receiver's link.
    void CheckLink();
    void ShowAnswering(bool answering);
    // Follows the mark of the channel: the item's state and text, and a fresh connect sequence
    // (the page then shows the device's state) once the device answers again.
    void OnAnsweringChanged();
    CControlUI* NameLabel();

    // Lets the channel's handler, which may run on the probe's thread, reach the item only while
    // it lives.
    struct AnsweringLink {
        std::mutex mutex;
        CDeviceOptionUI* option = nullptr;
    };
    std::shared_ptr<AnsweringLink> m_answeringLink = std::make_shared<AnsweringLink>();
    bool m_bNotAnswering = false;
    CDuiString m_sDeviceName;

    CControlUI* m_pRepaintTarget = nullptr;
    CZelvaronUSBDevice* m_pDevice = nullptr;
    COptionUI* m_pSynchroOption = nullptr;
    COptionUI* m_pDeviceOption = nullptr;
    CControlUI* m_pNameLabel = nullptr;
    int m_nKind = 0;
    int m_nSubKind = 0;
    CDuiString m_sSynchroSelectedIcon;
    CDuiString m_sSynchroNormalIcon;
    CDuiString m_sSelectedIcon;
    CDuiString m_sNormalIcon;
    CDuiString m_sPowerTabLayoutName;
    bool m_bShown = true;
    std::atomic<bool> m_bFramesBegun{false};
    int m_nPowerTabIndex = -1;
    CDuiString m_sTabLayoutName;
};
