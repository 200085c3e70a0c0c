/*
 * Builds and takes down the page of a device model, which is three controls made from skin XML: a
 * power panel, the device page and a selector entry. The builder calls back into CreateControl for
 * the program's own tags, and CreatePage then wires the three together and files the device in the
 * list of its kind. The entry holds the positions of the other two in their containers, so taking
 * a page out means renumbering the entries behind it. Pages and entries must be added and removed
 * in pairs, because one index is used for both.
 */
#include "manager/DeviceManager.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "devicelink/DeviceTables.h"
#include "devices/headset/ZelvaronHS6533Device.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "devices/headset/ZelvaronMousePadDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/LightControlUI.h"
#include "panels/MagicControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "panels/PanelControls.h"
#include "panels/SelectPanelUI.h"
#include "panels/ShootControlUI.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

constexpr const wchar_t* kPowerPanelXml = L"XML/CustomControlXML/MpDevicePower.xml";

// Tags match as a whole and without regard to case, so "DeviceProfile" and "DeviceProfileUI" stay
// two different tags.
bool SameTag(LPCTSTR a, const wchar_t* b) { return CDuiString(a).CompareNoCase(b) == 0; }

// Null when the XML's root made a control of another class. CreatePage relies on this check for
// its later static_cast to the mouse class.
template <class Device>
CZelvaronUSBDevice* AsKind(CControlUI* page)
{
    return dynamic_cast<Device*>(page);
}

}  // namespace

CDeviceManager::~CDeviceManager() = default;

// Tries the classes named here, then the shared panel controls, then the panels that have a file
// of their own. Null means that the tag is none of these.
CControlUI* CDeviceManager::CreateControl(LPCTSTR tag)
{
    if (SameTag(tag, L"ZelvaronKeyboardDevice"))
        return new CZelvaronKeyboardDevice();
    if (SameTag(tag, L"ZelvaronMouseDevice"))
        return new CZelvaronMouseDevice();
    if (SameTag(tag, L"ZelvaronMousePadDevice"))
        return new CZelvaronMousePadDevice();
    if (SameTag(tag, L"ZelvaronHS6533Device"))
        return new CZelvaronHS6533Device();
    if (SameTag(tag, L"SelectPanel"))
        return new CSelectPanelUI();
    if (SameTag(tag, L"DeviceKeyButton"))
        return new CDeviceKeyButtonUI();
    if (SameTag(tag, L"DeviceProfile"))
        return new CDeviceProfileUI();
    if (SameTag(tag, L"LightControl"))
        return new CLightControlUI();
    if (SameTag(tag, L"KeySetControl"))
        return new CKeySetControlUI();
    if (SameTag(tag, L"DeviceOption"))
        return new CDeviceOptionUI();
    if (SameTag(tag, L"MpDevicePower"))
        return new CMpDevicePowerUI();
    if (SameTag(tag, L"ShootControl"))
        return new CShootControlUI();
    if (SameTag(tag, L"Voice6533Control"))
        return new CVoice6533ControlUI();
    if (SameTag(tag, L"MagicControl"))
        return new CMagicControlUI();
    if (CControlUI* control = CreatePanelControl(tag))
        return control;
    // Panels that are skin files of their own.
    static const std::pair<const wchar_t*, const wchar_t*> kPanels[] = {
        {L"DeviceProfileUI", L"XML/CustomControlXML/DeviceProfile.xml"},
        {L"LightSetControlUI", L"XML/CustomControlXML/LightControl.xml"},
        {L"KeySetControlUI", L"XML/CustomControlXML/KeySetControl.xml"},
        {L"MacroSetControlUI", L"XML/CustomControlXML/MacroControl.xml"},
        {L"ShootKeySetControlUI", L"XML/CustomControlXML/ShootControl.xml"},
        {L"Voice6533SetControlUI", L"XML/CustomControlXML/Voice6533Control.xml"},
        {L"MagicSetControlUI", L"XML/CustomControlXML/MagicControl.xml"},
        {L"VirtualSetControlUI", L"XML/CustomControlXML/VirtualSet.xml"}};
    // The nested file is built with this object as its callback too, so the program's own tags
    // inside it come back to CreateControl.
    for (const auto& [panelTag, file] : kPanels)
        if (SameTag(tag, panelTag))
            return CDialogBuilder().Create(file, nullptr, this, paintManager_, nullptr);
    return nullptr;
}

CControlUI* CDeviceManager::Find(LPCTSTR name) const
{
    return paintManager_ != nullptr ? paintManager_->FindControl(name) : nullptr;
}

CContainerUI* CDeviceManager::Selector() const
{
    return dynamic_cast<CContainerUI*>(Find(L"device_select_layout"));
}

// Null for an index out of range and for an item that is no device entry. Callers may therefore
// pass on the -1 of OptionIndexOf unchecked.
CDeviceOptionUI* CDeviceManager::OptionAt(int index) const
{
    CContainerUI* selector = Selector();
    if (selector == nullptr || index < 0 || index >= selector->GetCount())
        return nullptr;
    return dynamic_cast<CDeviceOptionUI*>(selector->GetItemAt(index));
}

int CDeviceManager::OptionIndexOf(const CZelvaronUSBDevice* device) const
{
    CContainerUI* selector = Selector();
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        const CDeviceOptionUI* option = OptionAt(i);
        if (option != nullptr && option->GetDevice() == device)
            return i;
    }
    return -1;
}

void CDeviceManager::CreateAllDevicePages()
{
    // The last row is left out: of 5 rows, rows 0 to 3 are tried. A row whose model has no command
    // or other slot in the slot table is skipped.
    for (int row = 0; row + 1 < DeviceTabTableCount; ++row) {
        const DeviceTabInfo& tab = DeviceTabTable[row];
        const int slot = FindSlotRow(static_cast<std::uint16_t>(tab.VendorId), static_cast<std::uint16_t>(tab.ProductId),
                                     static_cast<std::uint16_t>(tab.Kind), static_cast<std::uint16_t>(tab.SubKind));
        if (slot < 0)
            continue;
        switch (tab.Kind) {
        case kKindKeyboard:
        case kKindKeyboardReceiver: CreateKeyboardPage(slot, tab.SubKind); break;
        case kKindMouse:
        case kKindMouseReceiver: CreateMousePage(slot, tab.SubKind); break;
        case kKindMousePad: CreateMousePadPage(slot, tab.SubKind); break;
        case kKindHeadset: CreateHeadsetPage(slot, tab.SubKind); break;
        default: break;
        }
    }
}

// The mouse is the one kind that sets the logo LED, and its asKind check is what makes the cast to
// the mouse class in CreatePage valid.
int CDeviceManager::CreateMousePage(int slot, int subKind)
{
    return CreatePage(slot, subKind, {&mice_, &AsKind<CZelvaronMouseDevice>, true, true});
}

int CDeviceManager::CreateKeyboardPage(int slot, int subKind)
{
    return CreatePage(slot, subKind, {&keyboards_, &AsKind<CZelvaronKeyboardDevice>, true, false});
}

int CDeviceManager::CreateMousePadPage(int slot, int subKind)
{
    return CreatePage(slot, subKind, {&mousePads_, &AsKind<CZelvaronMousePadDevice>, true, false});
}

// The headset keeps its initial model index.
int CDeviceManager::CreateHeadsetPage(int slot, int subKind)
{
    return CreatePage(slot, subKind, {&headsets_, &AsKind<CZelvaronHS6533Device>, false, false});
}

// Returns 1 when the page stands and 0 when it could not be made. All lookups and builds come
// before the first Add, so a failure leaves the containers and lists as they were.
int CDeviceManager::CreatePage(int slot, int subKind, const PageKind& kind)
{
    if (slot < 0 || slot >= GetSlotCount())
        return 0;
    auto* powerSwitch = dynamic_cast<CContainerUI*>(Find(L"device_power_switch"));
    auto* deviceSwitch = dynamic_cast<CContainerUI*>(Find(L"device_switch"));
    CContainerUI* selector = Selector();
    if (powerSwitch == nullptr || deviceSwitch == nullptr || selector == nullptr)
        return 0;

    // A receiver mouse is shown as the mouse of its cable.
    const DeviceIdInfo slotInfo = GetSlot(slot);
    // Only a receiver mouse changes its kind here; a receiver keyboard is looked up under its own
    // kind and identity.
    const int pageKind = slotInfo.Kind == kKindMouseReceiver ? kKindMouse : slotInfo.Kind;
    const DeviceIdInfo identity = slotInfo.Kind == kKindMouseReceiver && slotInfo.HasPartner != 0
                                      ? GetSlot(slotInfo.PartnerRow)
                                      : slotInfo;
    // One row number serves both DeviceTabTable and DeviceXmlTable, so the two must keep the same
    // order.
    const int row = FindDeviceTabRow(identity.VendorId, identity.ProductId, pageKind, subKind);
    if (row < 0)
        return 0;
    const DeviceTabInfo& tab = DeviceTabTable[row];
    const DeviceXmlInfo& xml = DeviceXmlTable[row];

    // Built controls belong to no container until they are added: a failed build frees them here.
    CDialogBuilder builder;
    const auto build = [&](LPCTSTR file) {
        return std::unique_ptr<CControlUI>(builder.Create(file, nullptr, this, paintManager_, nullptr));
    };
    // Each build waits for the one before it, so the first failure ends the chain and leaves the
    // remaining pointers null.
    std::unique_ptr<CControlUI> powerControl = build(kPowerPanelXml);
    std::unique_ptr<CControlUI> optionControl = powerControl ? build(tab.OptionXml) : nullptr;
    std::unique_ptr<CControlUI> pageControl = optionControl ? build(xml.PageXml) : nullptr;
    auto* power = dynamic_cast<CMpDevicePowerUI*>(powerControl.get());
    auto* option = dynamic_cast<CDeviceOptionUI*>(optionControl.get());
    CZelvaronUSBDevice* device = pageControl ? kind.asKind(pageControl.get()) : nullptr;
    // Also catches a file that was built but whose root is of the wrong class. The three
    // unique_ptrs still own their controls at this point and free them on return.
    if (power == nullptr || option == nullptr || device == nullptr)
        return 0;
    // No return lies between here and the Add calls, so the released controls all reach a
    // container.
    powerControl.release();
    optionControl.release();
    pageControl.release();

    powerSwitch->Add(power);
    power->SetDeviceInfo(pageKind, subKind);
    powerPanels_.push_back(power);

    device->SetManager(paintManager_, nullptr, false);
    device->SetPanelXml(xml.PageXml);
    device->SetNotifyWindow(GetDeviceNotifyWindow());
    device->SetKeyCount(xml.KeyCount);
    device->SetLedCount(xml.LedCount);
    // The row becomes the device's model index, by which OnPairedDeviceChanged later finds its
    // entry.
    if (kind.setsModelIndex)
        device->SetModelIndex(row);
    device->SetPowerReporting(xml.PowerReporting);
    if (kind.setsLogoLed)
        static_cast<CZelvaronMouseDevice*>(device)->SetLogoLedIndex(xml.LogoLedIndex);
    device->SetProfileFileName(profileFileName_);
    device->SetDeviceFolderName(tab.FolderName);
    device->SetPowerPanel(power);
    // The slot's own identity, not the partner's that chose the table row. HasOptionForSlot and
    // DestroyPage compare against this identity.
    device->SetDeviceId(slotInfo);
    device->SetNameListIndex(tab.NameListIndex);
    device->SetLightConfigName(xml.LightConfigName);
    // Runs after the setters above, since it could not see a value that is set later.
    device->InitDevice();

    deviceSwitch->Add(device);
    {
        // Adding can move the vector's storage, which would break a walk on another thread. The
        // lock covers the list alone, not the building of the page.
        const std::lock_guard<std::mutex> lists(deviceListLock_);
        kind.list->push_back(device);
    }

    selector->Add(option);
    option->ShowSynchroOption(false);
    option->SetGroup(tab.OptionGroup);
    // The page was just added last, so its index is the count less one: the third page gets 2.
    // Nothing may be added to either switch between its Add and this reading.
    option->BindTab(L"device_switch", deviceSwitch->GetCount() - 1);
    option->BindPowerTab(tab.PowerTabName, powerSwitch->GetCount() - 1);
    option->SetDeviceType(tab.Kind, tab.SubKind);
    // The entry starts hidden; attaching the device shows it through ShowDeviceOption.
    option->SetVisible(false);
    option->SetDeviceName(tab.FolderName);
    // From here on OptionIndexOf and HasOptionForSlot can find the entry by its device.
    option->AttachDevice(device);
    option->SetRepaintTarget(device->GetKeyLayoutContainer());
    return 1;
}

void CDeviceManager::DestroyAllDevicePages()
{
    // A row without a slot gives -1 here, which DestroyPage turns away, so the loop needs no check
    // of its own.
    for (int row = 0; row < DeviceTabTableCount; ++row) {
        const DeviceTabInfo& tab = DeviceTabTable[row];
        const int slot = FindSlotRow(static_cast<std::uint16_t>(tab.VendorId), static_cast<std::uint16_t>(tab.ProductId),
                                     static_cast<std::uint16_t>(tab.Kind), static_cast<std::uint16_t>(tab.SubKind));
        switch (tab.Kind) {
        case kKindKeyboard:
        case kKindKeyboardReceiver: DestroyKeyboardPage(slot, tab.SubKind); break;
        case kKindMouse:
        case kKindMouseReceiver: DestroyMousePage(slot, tab.SubKind); break;
        case kKindMousePad: DestroyMousePadPage(slot, tab.SubKind); break;
        case kKindHeadset: DestroyHeadsetPage(slot, tab.SubKind); break;
        default: break;
        }
    }
}

void CDeviceManager::DestroyMousePage(int slot, int) { DestroyPage(mice_, slot); }
void CDeviceManager::DestroyKeyboardPage(int slot, int) { DestroyPage(keyboards_, slot); }
void CDeviceManager::DestroyMousePadPage(int slot, int) { DestroyPage(mousePads_, slot); }
void CDeviceManager::DestroyHeadsetPage(int slot, int) { DestroyPage(headsets_, slot); }

// Takes one device out of use in a fixed order: its positions are read, its channel is closed, the
// pointers and notifications that lead to it are dropped, and its controls go last. Does nothing
// when no device in the list carries the slot's identity.
void CDeviceManager::DestroyPage(std::vector<CZelvaronUSBDevice*>& list, int slot)
{
    if (list.empty() || slot < 0 || slot >= GetSlotCount())
        return;
    const DeviceIdInfo identity = GetSlot(slot);
    auto it = std::find_if(list.begin(), list.end(),
                           [&](CZelvaronUSBDevice* device) { return device->GetDeviceId() == identity; });
    if (it == list.end())
        return;
    CZelvaronUSBDevice* device = *it;
    const CDeviceOptionUI* option = device->GetOptionItem();
    // Read now because the entry that holds them is removed further down. Without an entry both
    // stay -1, and RemovePageControls then removes nothing.
    const int powerIndex = option != nullptr ? option->GetPowerTabIndex() : -1;
    const int pageIndex = option != nullptr ? const_cast<CDeviceOptionUI*>(option)->GetTabIndex() : -1;
    {
        CDeviceChannel& channel = device->CommandChannel();
        // Held so that no other holder of the transport lock is halfway through a transfer when
        // the interface closes.
        std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
        channel.SetOpen(0);
        channel.CableInterface().Close();
    }
    if (capturingDevice_ == device)
        capturingDevice_ = nullptr;
    // The device listens to the paint manager's notifications from its InitDevice on; it must
    // not be told of anything once its page is gone.
    if (paintManager_ != nullptr)
        paintManager_->RemoveNotifier(device);
    {
        // The device leaves the list before its page is removed, so a walk that holds the lock
        // cannot come upon a page that is being taken down.
        const std::lock_guard<std::mutex> lists(deviceListLock_);
        list.erase(it);
    }
    RemovePageControls(powerIndex, pageIndex);
}

// Renumbers the entries that stay and then removes the three controls. With four pages and page 1
// going, the entries bound to tabs 2 and 3 are bound to 1 and 2, while entry 0 keeps its tab.
void CDeviceManager::RemovePageControls(int powerIndex, int pageIndex)
{
    auto* powerSwitch = dynamic_cast<CContainerUI*>(Find(L"device_power_switch"));
    auto* deviceSwitch = dynamic_cast<CContainerUI*>(Find(L"device_switch"));
    CContainerUI* selector = Selector();
    if (powerSwitch == nullptr || deviceSwitch == nullptr || selector == nullptr)
        return;
    // Both counts are taken before anything is removed, because the old indexes compared below
    // were given out against them.
    const int n = selector->GetCount();
    const int m = powerSwitch->GetCount();
    if (pageIndex != -1 && pageIndex < n) {
        // Called while pageIndex still names the leaving entry and no other entry has been
        // renumbered.
        RemoveDeviceOption(pageIndex);
        for (int i = 0; i < n; ++i) {
            CDeviceOptionUI* option = OptionAt(i);
            if (option == nullptr)
                continue;
            const int q = option->GetPowerTabIndex();
            if (q != -1 && powerIndex < q && q < m)
                option->BindPowerTab(option->GetPowerTabLayoutName(), q - 1);
            const int r = option->GetTabIndex();
            if (r != -1 && pageIndex < r && r < n)
                option->BindTab(CDuiString(option->GetTabLayoutName()), r - 1);
        }
    }
    if (powerIndex != -1 && powerIndex < powerSwitch->GetCount()) {
        CControlUI* panel = powerSwitch->GetItemAt(powerIndex);
        // Dropped from the list first, so that powerPanels_ does not hold a panel that has left
        // its container.
        std::erase(powerPanels_, panel);
        powerSwitch->RemoveAt(powerIndex);
    }
    // The page and its entry share one index, so both are removed by it.
    if (pageIndex != -1 && pageIndex < selector->GetCount()) {
        deviceSwitch->RemoveAt(pageIndex);
        selector->RemoveAt(pageIndex);
    }
}

// Works out which identity a device for this slot would carry and looks for an entry with that
// device. A consumer slot is traced to the command slot of its model, and a receiver slot to its
// cable partner. A receiver's consumer slot may thus go from its own row to command row 6 and on
// to partner row 2, whose identity is compared.
bool CDeviceManager::HasOptionForSlot(int slot) const
{
    if (slot < 0 || slot >= GetSlotCount())
        return false;
    DeviceIdInfo copy = GetSlot(slot);
    if (copy.SubKind == kSubKindConsumer) {
        // Without a command row the consumer slot's own identity is compared.
        const int command = FindSlotRow(copy.VendorId, copy.ProductId, copy.Kind, kSubKindCommand);
        if (command >= 0) {
            copy = GetSlot(command);
            if ((copy.Kind == kKindMouseReceiver || copy.Kind == kKindKeyboardReceiver) && copy.HasPartner != 0)
                copy = GetSlot(copy.PartnerRow);
        }
    } else if (copy.SubKind == kSubKindCommand &&
               (copy.Kind == kKindMouseReceiver || copy.Kind == kKindKeyboardReceiver) && copy.HasPartner != 0) {
        const DeviceIdInfo partner = GetSlot(copy.PartnerRow);
        // The partner stands in only when it points back to this slot; otherwise the receiver is
        // looked up as itself.
        if (partner.PartnerRow == slot)
            copy = partner;
    }
    CContainerUI* selector = Selector();
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        const CDeviceOptionUI* option = OptionAt(i);
        if (option != nullptr && option->GetDevice() != nullptr && option->GetDevice()->GetDeviceId() == copy)
            return true;
    }
    return false;
}
