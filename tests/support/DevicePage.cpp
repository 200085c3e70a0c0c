/*
 * Builds a device page without the main window: a root layout on a message window, with the power
 * panel, the device page and its tab item made from the skin and placed in it. The constructor
 * makes the three controls, gives the device its table values, initialises it and then binds the
 * tab item to it. A second message window records what the device sends. AttachCommand and
 * DetachCommand open and close the device's command channel afterwards, under the channel's
 * transport lock.
 */
#include "tests/support/DevicePage.h"

#include <mutex>
#include <utility>

#include "devicelink/DevicePath.h"
#include "devicelink/DeviceTables.h"
#include "devicelink/HidDevice.h"
#include "devices/headset/ZelvaronHS6533Device.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "devices/headset/ZelvaronMousePadDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControlUI.h"
#include "panels/MagicControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "panels/PanelControls.h"
#include "panels/SelectPanelUI.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/VerticalLayoutUI.h"
#include "platform/win/Window.h"
#include "tests/support/SourceSkin.h"

namespace testsupport {

namespace {

// Skin tags are compared without regard to case.
bool SameTag(LPCTSTR a, const wchar_t* b) { return CDuiString(a).CompareNoCase(b) == 0; }

}  // namespace

// Tries the control classes first, then CreatePanelControl, then the panels that have a skin file
// of their own; a tag none of them knows gives nullptr.
CControlUI* PageControlFactory::CreateControl(LPCTSTR tag) {
    if (SameTag(tag, L"SelectPanel"))
        return new CSelectPanelUI();
    if (SameTag(tag, L"DeviceKeyButton"))
        return new CDeviceKeyButtonUI();
    if (SameTag(tag, L"ZelvaronKeyboardDevice"))
        return new CZelvaronKeyboardDevice();
    if (SameTag(tag, L"ZelvaronMouseDevice"))
        return new CZelvaronMouseDevice();
    if (SameTag(tag, L"ZelvaronMousePadDevice"))
        return new CZelvaronMousePadDevice();
    if (SameTag(tag, L"ZelvaronHS6533Device"))
        return new CZelvaronHS6533Device();
    if (SameTag(tag, L"Voice6533Control"))
        return new CVoice6533ControlUI();
    if (SameTag(tag, L"MagicControl"))
        return new CMagicControlUI();
    if (SameTag(tag, L"DeviceProfile"))
        return new CDeviceProfileUI();
    if (SameTag(tag, L"LightControl"))
        return new CLightControlUI();
    if (SameTag(tag, L"KeySetControl"))
        return new CKeySetControlUI();
    if (CControlUI* control = CreatePanelControl(tag))
        return control;
    // These tags stand for a whole panel built from its file, so "DeviceProfile" makes a bare
    // control while "DeviceProfileUI" builds DeviceProfile.xml. The build is given no callback, so
    // tags inside these files are not passed back to this factory.
    static const std::pair<const wchar_t*, const wchar_t*> kPanels[] = {
        {L"DeviceProfileUI", L"XML/CustomControlXML/DeviceProfile.xml"},
        {L"LightSetControlUI", L"XML/CustomControlXML/LightControl.xml"},
        {L"KeySetControlUI", L"XML/CustomControlXML/KeySetControl.xml"},
        {L"MacroSetControlUI", L"XML/CustomControlXML/MacroControl.xml"},
        {L"ShootKeySetControlUI", L"XML/CustomControlXML/ShootControl.xml"},
        {L"VirtualSetControlUI", L"XML/CustomControlXML/VirtualSet.xml"},
        {L"Voice6533SetControlUI", L"XML/CustomControlXML/Voice6533Control.xml"},
        {L"MagicSetControlUI", L"XML/CustomControlXML/MagicControl.xml"}};
    for (const auto& [panelTag, file] : kPanels)
        if (SameTag(tag, panelTag))
            return CDialogBuilder().Create(file, nullptr, nullptr, &manager_, nullptr);
    return nullptr;
}

// tabRow indexes both DeviceTabTable and DeviceXmlTable, so the two tables must keep their rows in
// step. Neither row number is checked here; the caller must pass valid ones.
DevicePage::DevicePage(int tabRow, int slotRow) {
    UseSourceSkin();
    CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
    // The callback holds its own reference to the list, so it does not depend on this object's
    // address or lifetime.
    auto messages = messages_;
    notifyWindow_ = CreateMessageWindow([messages](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        messages->push_back({message, wParam, lParam});
        return 0;
    });
    auto* root = new CVerticalLayoutUI();
    auto* powerSwitch = new CTabLayoutUI();
    powerSwitch->SetName(L"device_power_switch");
    auto* deviceSwitch = new CTabLayoutUI();
    // BindTab below refers to this layout by the same name; change both together.
    deviceSwitch->SetName(L"device_switch");
    auto* selector = new CHorizontalLayoutUI();
    selector->SetName(L"device_select_layout");
    root->Add(selector);
    root->Add(powerSwitch);
    root->Add(deviceSwitch);
    // The page's window: the paint manager's timers and messages run through it.
    pageWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        LRESULT result = 0;
        manager_.MessageHandler(message, wParam, lParam, result);
        return result;
    });
    // The manager gets its window before the dialog is attached. The window's callback uses
    // manager_ through this, so the destructor must destroy the window while the manager still
    // exists.
    manager_.Init(pageWindow_);
    manager_.SetInitSize(800, 572);
    manager_.AttachDialog(root);
    root_ = root;

    const DeviceTabInfo& tab = DeviceTabTable[tabRow];
    const DeviceXmlInfo& xml = DeviceXmlTable[tabRow];
    const DeviceIdInfo& slot = HidInterfaceTable[slotRow];
    CDialogBuilder builder;
    // The casts here and below are unchecked: the root element of each skin file must be of the
    // class named.
    power_ = static_cast<CMpDevicePowerUI*>(
        builder.Create(L"XML/CustomControlXML/MpDevicePower.xml", nullptr, &factory_, &manager_, nullptr));
    option_ = static_cast<CDeviceOptionUI*>(builder.Create(tab.OptionXml, nullptr, &factory_, &manager_, nullptr));
    device_ = static_cast<CZelvaronUSBDevice*>(builder.Create(xml.PageXml, nullptr, &factory_, &manager_, nullptr));
    // All three or none: they are not in the tree yet, so whatever was built is deleted here. The
    // pointers go back to null, which makes IsBuilt() false and lets the destructor skip
    // DetachCommand.
    if (power_ == nullptr || option_ == nullptr || device_ == nullptr) {
        delete power_;
        delete option_;
        delete device_;
        power_ = nullptr;
        option_ = nullptr;
        device_ = nullptr;
        return;
    }
    powerSwitch->Add(power_);
    power_->SetDeviceInfo(slot.Kind, slot.SubKind);

    device_->SetManager(&manager_, nullptr, false);
    device_->SetPanelXml(xml.PageXml);
    device_->SetNotifyWindow(notifyWindow_);
    device_->SetKeyCount(xml.KeyCount);
    device_->SetLedCount(xml.LedCount);
    device_->SetModelIndex(tabRow);
    device_->SetPowerReporting(xml.PowerReporting);
    // Other kinds of device give a null cast and get no logo LED index.
    if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(device_))
        mouse->SetLogoLedIndex(xml.LogoLedIndex);
    device_->SetProfileFileName(L"");
    device_->SetDeviceFolderName(tab.FolderName);
    device_->SetPowerPanel(power_);
    device_->SetDeviceId(slot);
    device_->SetNameListIndex(tab.NameListIndex);
    device_->SetLightConfigName(xml.LightConfigName);
    deviceSwitch->Add(device_);
    // Runs after the setters above and once the device is in the tab layout, so it starts with its
    // identity, counts, names and power panel in place.
    device_->InitDevice();

    selector->Add(option_);
    option_->ShowSynchroOption(false);
    option_->SetGroup(tab.OptionGroup);
    // The page was the last one added, so its index is the count less one: with one page, 1 - 1 =
    // 0. The same holds for the power tab, so both must be added before this.
    option_->BindTab(L"device_switch", deviceSwitch->GetCount() - 1);
    option_->BindPowerTab(tab.PowerTabName, powerSwitch->GetCount() - 1);
    option_->SetDeviceType(tab.Kind, tab.SubKind);
    option_->SetVisible(false);
    option_->SetDeviceName(tab.FolderName);
    option_->AttachDevice(device_);
    option_->SetRepaintTarget(device_->GetKeyLayoutContainer());
}

// The command channel is closed first, then the timers are removed while their window still
// exists, and the windows go last. The manager is a member and outlives this body.
DevicePage::~DevicePage() {
    if (device_ != nullptr)
        DetachCommand();
    manager_.RemoveAllTimers();
    if (notifyWindow_ != nullptr)
        DestroyWindow(notifyWindow_);
    if (pageWindow_ != nullptr)
        DestroyWindow(pageWindow_);
}

// Returns a copy, so messages that arrive later or a call to ClearMessages do not disturb a caller
// going through it.
std::vector<RecordedMessage> DevicePage::Messages() const { return *messages_; }

std::vector<RecordedMessage> DevicePage::MessagesOf(UINT message) const {
    std::vector<RecordedMessage> found;
    for (const RecordedMessage& m : *messages_)
        if (m.message == message)
            found.push_back(m);
    return found;
}

void DevicePage::ClearMessages() { messages_->clear(); }

// One device can show several interfaces with the same vendor and product, so the interface and
// collection numbers must match too. The first match wins; a failed enumeration and no match both
// give an empty path.
std::wstring DevicePage::FindPath(const DeviceIdInfo& row) {
    CHidDevice enumerator;
    if (!enumerator.EnumDevices())
        return {};
    while (const wchar_t* path = enumerator.NextDevicePath()) {
        if (ParseVid(path) == row.VendorId && ParsePid(path) == row.ProductId &&
            ParseInterface(path) == row.InterfaceNumber && ParseCollection(path) == row.CollectionNumber)
            return path;
    }
    return {};
}

bool DevicePage::AttachCommand(int slotRow, bool receiver) {
    const std::wstring path = FindPath(HidInterfaceTable[slotRow]);
    if (path.empty() || device_ == nullptr)
        return false;
    CDeviceChannel& channel = device_->CommandChannel();
    // Held until the return, so a thread that takes the same lock does not see the interface
    // changed but the channel's type and open flag not yet set.
    std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
    CHidDevice& device = receiver ? channel.ReceiverInterface() : channel.CableInterface();
    // An earlier attach may have left this interface open.
    device.Close();
    if (device.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE) == 0)
        return false;
    channel.SetConnectionType(receiver ? kConnectionReceiver : 1);
    // Set last, once the interface has opened; if Open fails, the type and the flag keep their
    // earlier values.
    channel.SetOpen(1);
    return true;
}

// Needs a built page, as device_ is used unchecked. The flag is cleared before the interfaces
// close, and both are closed because either may have been attached.
void DevicePage::DetachCommand() {
    CDeviceChannel& channel = device_->CommandChannel();
    std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
    channel.SetOpen(0);
    channel.CableInterface().Close();
    channel.ReceiverInterface().Close();
}

}  // namespace testsupport
