#pragma once
// The device manager: one page per device model (device object, selector entry, power panel),
// attach and detach of the interfaces the discovery side reports, the move between cable and
// receiver, and the selector. The main window derives from this class; the shell members it
// calls are virtual here with their least behaviour, and the shell overrides them.
#include <mutex>
#include <vector>

#include "devicelink/DeviceDiscovery.h"
#include "manager/DeviceAccessBar.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/win/Types.h"

class CContainerUI;
class CControlUI;
class CDeviceOptionUI;
class CMpDevicePowerUI;
class CPaintManagerUI;
class CZelvaronUSBDevice;

class CDeviceManager : public CDeviceDiscovery, public IDialogBuilderCallback {
public:
    CDeviceManager() = default;
    ~CDeviceManager() override;

    // The paint manager whose skin holds the device area; the main window gives it at init.
    void SetDevicePaintManager(CPaintManagerUI* manager) { paintManager_ = manager; }

    // The program's own classes of the page XML, created by tag while a page is built.
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // Pages.
    void CreateAllDevicePages();
    void DestroyAllDevicePages();
    int CreateMousePage(int slot, int subKind);
    int CreateKeyboardPage(int slot, int subKind);
    int CreateMousePadPage(int slot, int subKind);
    int CreateHeadsetPage(int slot, int subKind);
    void DestroyMousePage(int slot, int subKind);
    void DestroyKeyboardPage(int slot, int subKind);
    void DestroyMousePadPage(int slot, int subKind);
    void DestroyHeadsetPage(int slot, int subKind);
    void RemovePageControls(int powerIndex, int pageIndex);
    bool HasOptionForSlot(int slot) const;

    // Attach and detach, on the UI thread.
    void OnDeviceArrived(WPARAM slot, LPARAM lParam);
    void OnDeviceRemoved(WPARAM slot, LPARAM lParam);
    // After a time in which the arrivals and removals were not acted on (a suspend): detaches every
    // interface that went, then attaches every one that came, so that pages and slots agree again.
    void ResyncDeviceSlots();
    void AttachKeyboard(int slot);
    void DetachKeyboard(int slot);
    void AttachMouse(int slot);
    void DetachMouse(int slot);
    void AttachMousePad(int slot);
    void DetachMousePad(int slot);
    void AttachHeadset(int slot);
    void DetachHeadset(int slot);
    bool IsPartnerPresent(int slot) const;
    void SwitchDeviceLink(int slot, int subKind);
    void AttachConsumerInterface(int slot, int kind);
    void DetachConsumerInterface(int slot, int kind);
    void OnPairedDeviceChanged(WPARAM index, LPARAM action);
    // A supported device the system will not open, as the discovery side tells it: the bar names it.
    void OnDeviceRefused(const DeviceAccessProblem& problem);
    void CloseAccessBar();
    void RefreshAccessBar();

    // Selector.
    void ShowDeviceOption(int index, bool visible, bool select);
    void RemoveDeviceOption(int index);
    void SelectPrevDevice();
    void SelectNextDevice();
    void UpdateCurrentSelection();
    bool GetFirstConnectedOption(int& index, int& count) const;
    CZelvaronUSBDevice* GetCurrentDevice() const;
    // The device object of that identity, of any kind; null when there is none.
    CZelvaronUSBDevice* FindDevice(const DeviceIdInfo& identity) const;
    void SetLightControl(bool on);
    void SetWindowActive(bool on);
    // The window was shown, hidden, minimised or restored: the light pictures are drawn only while
    // it can be seen, and the first paint after it shows again is current.
    void FollowWindowView();
    void SetMultiDeviceFlag(bool on);

    // The shell's members.
    virtual void ShowAndRaise();
    virtual void ClosePopups();
    virtual void StopMacroRecord() {}
    virtual void EnableDeviceSelection(bool alsoSelector, bool enable);
    virtual bool IsDeviceSelectionEnabled() const { return selectionEnabled_; }
    virtual HWND GetSettingsWindow() const { return settingsWindow_; }
    void SetSettingsWindow(HWND window) { settingsWindow_ = window; }
    virtual void SendHookControl(WPARAM action);

    const std::vector<CZelvaronUSBDevice*>& Mice() const { return mice_; }
    const std::vector<CZelvaronUSBDevice*>& Keyboards() const { return keyboards_; }
    const std::vector<CZelvaronUSBDevice*>& MousePads() const { return mousePads_; }
    const std::vector<CZelvaronUSBDevice*>& Headsets() const { return headsets_; }
    // Held by every change of the four device lists and by walks of them off the UI thread.
    std::mutex& DeviceListLock() const { return deviceListLock_; }
    const std::vector<CMpDevicePowerUI*>& PowerPanels() const { return powerPanels_; }
    int GetSelectedOptionIndex() const { return selectedOption_; }
    int GetSelectedKeyboardIndex() const { return selectedKeyboard_; }
    int GetSelectedMouseIndex() const { return selectedMouse_; }
    int GetSelectedKind() const { return selectedKind_; }
    int GetSelectedSubKind() const { return selectedSubKind_; }

protected:
    // The selection-enabled flag; while it is clear the current device is the one capturing.
    void StoreSelectionFlag(bool enable);

private:
    // What differs between the four kinds of page.
    struct PageKind {
        std::vector<CZelvaronUSBDevice*>* list;
        // The built page as the kind's device object; null when the page XML made another class.
        CZelvaronUSBDevice* (*asKind)(CControlUI* page);
        bool setsModelIndex;
        bool setsLogoLed;
    };

    CControlUI* Find(LPCTSTR name) const;
    CContainerUI* Selector() const;
    CDeviceOptionUI* OptionAt(int index) const;
    int OptionIndexOf(const CZelvaronUSBDevice* device) const;
    bool AnyOptionShown() const;
    // The selector's width to its shown entries, and its arrows enabled where they lead to one.
    void UpdateSelectorArrows();
    int CreatePage(int slot, int subKind, const PageKind& kind);
    void DestroyPage(std::vector<CZelvaronUSBDevice*>& list, int slot);
    // The command slot of a cable or receiver pair or of a single device: identity = own row,
    // or the partner's for a receiver with a partner.
    DeviceIdInfo IdentityOf(const DeviceIdInfo& slot, std::uint16_t receiverKind) const;
    static CZelvaronUSBDevice* FindByIdentity(const std::vector<CZelvaronUSBDevice*>& list,
                                              const DeviceIdInfo& identity);
    void AttachCommand(int slot, std::vector<CZelvaronUSBDevice*>& list, std::uint16_t cableKind,
                       std::uint16_t receiverKind);
    void DetachCommand(int slot, std::vector<CZelvaronUSBDevice*>& list, std::uint16_t cableKind,
                       std::uint16_t receiverKind);
    void WaitForReceiverLink(CZelvaronUSBDevice& device);
    void CloseSettingsWindow();
    // The slot whose identity a consumer interface's device carries (a receiver's: its partner).
    DeviceIdInfo ConsumerOwner(const DeviceIdInfo& slot) const;
    // Shows the entry's power panel; false when its power tab layout is missing.
    bool ShowPowerPage(CDeviceOptionUI& option);
    // A capture of the leaving device is ended even while the selection is disabled for it.
    void EndCaptureOf(CZelvaronUSBDevice* device);

    // The claim of a slot whose arrival was acted on (0: none, or its removal was acted on since).
    std::uint64_t SeenClaim(int slot) const;
    void SetSeenClaim(int slot, std::uint64_t claim);
    void DetachSlot(int slot, std::uint16_t kind);

    CPaintManagerUI* paintManager_ = nullptr;
    CDeviceAccessBar accessBar_;
    std::vector<std::uint64_t> seenClaims_;
    std::vector<CZelvaronUSBDevice*> mice_;
    std::vector<CZelvaronUSBDevice*> keyboards_;
    std::vector<CZelvaronUSBDevice*> mousePads_;
    std::vector<CZelvaronUSBDevice*> headsets_;
    mutable std::mutex deviceListLock_;
    std::vector<CMpDevicePowerUI*> powerPanels_;
    CDuiString profileFileName_;
    HWND settingsWindow_ = nullptr;
    bool selectionEnabled_ = false;
    CZelvaronUSBDevice* capturingDevice_ = nullptr;
    int selectedOption_ = 0;
    int selectedKeyboard_ = 0;
    int selectedMouse_ = 0;
    int selectedKind_ = 0;
    int selectedSubKind_ = 0;
};
