#pragma once
// A device page as the device manager builds it: the page, its tab item and its power panel
// built from the skin, the device object wired in the manager's order, and its interfaces
// opened on the virtual bus as attach opens them. Messages the device sends its main window
// are recorded. Every device test builds its page through here.
#include <memory>
#include <string>
#include <vector>

#include "devicelink/DeviceIdInfo.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/win/Types.h"

class CContainerUI;
class CDeviceOptionUI;
class CMpDevicePowerUI;
class CTabLayoutUI;
class CZelvaronUSBDevice;

namespace testsupport {

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The program's own skin tags, as the main window's control factory answers them.
class PageControlFactory : public IDialogBuilderCallback {
public:
    explicit PageControlFactory(CPaintManagerUI& manager) : manager_(manager) {}
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    CPaintManagerUI& manager_;
};

class DevicePage {
public:
    // Builds the page of a DeviceTabTable row; slotRow is the HidInterfaceTable row whose
    // identity the device is given (its cable command interface).
    DevicePage(int tabRow, int slotRow);
    ~DevicePage();
    DevicePage(const DevicePage&) = delete;
    DevicePage& operator=(const DevicePage&) = delete;

    bool IsBuilt() const { return device_ != nullptr; }
    CZelvaronUSBDevice* Device() const { return device_; }
    template <class T>
    T* DeviceAs() const {
        return static_cast<T*>(device_);
    }
    CDeviceOptionUI* Option() const { return option_; }
    CMpDevicePowerUI* Power() const { return power_; }
    CPaintManagerUI& Manager() { return manager_; }
    HWND NotifyWindow() const { return notifyWindow_; }
    // Messages received by the notify window so far (handled on this thread).
    std::vector<RecordedMessage> Messages() const;
    std::vector<RecordedMessage> MessagesOf(UINT message) const;
    void ClearMessages();

    // Opens the device's command channel on the present interface of a HidInterfaceTable row,
    // through the receiver or on the cable, as attach does; false when no such interface is present.
    bool AttachCommand(int slotRow, bool receiver);
    void DetachCommand();
    // The present path of a HidInterfaceTable row's interface, or empty.
    static std::wstring FindPath(const DeviceIdInfo& row);

private:
    HWND pageWindow_ = nullptr;
    CPaintManagerUI manager_;
    PageControlFactory factory_{manager_};
    CContainerUI* root_ = nullptr;
    CZelvaronUSBDevice* device_ = nullptr;
    CDeviceOptionUI* option_ = nullptr;
    CMpDevicePowerUI* power_ = nullptr;
    HWND notifyWindow_ = nullptr;
    std::shared_ptr<std::vector<RecordedMessage>> messages_ = std::make_shared<std::vector<RecordedMessage>>();
};

}  // namespace testsupport
