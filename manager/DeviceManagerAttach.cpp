/*
 * Turns the arrival and removal of device interfaces into opened and closed channels and shown or
 * removed selector entries. An arrival gets its page if it has none, then goes by kind to
 * AttachCommand, which opens a command interface itself and hands a consumer interface on;
 * removals take the mirrored path. When a cable and a receiver belong to one device,
 * SwitchDeviceLink moves the device between them instead. seenClaims_ records which claim of a
 * slot was acted on, and late, repeated or missed notices are told apart by it.
 */
#include <mutex>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devicelink/WindowMessages.h"
#include "manager/DeviceManager.h"
#include "devices/headset/HeadsetPadDevice.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/win/Window.h"

namespace {

// At most 26 pauses of 50 ms, which is 1300 ms, besides the time the queries take.
constexpr int kLinkQueryTries = 26;
constexpr DWORD kLinkQueryPauseMs = 50;
constexpr UINT kLinkCheckDelayMs = 2000;

bool IsReceiverKind(int kind) { return kind == kKindMouseReceiver || kind == kKindKeyboardReceiver; }

// The listen channel's open flag marks a cable input interface as open, its wireless flag a
// receiver's.
bool IsInputOpen(CZelvaronUSBDevice& device, int kind)
{
    CDeviceChannel& listen = device.ListenChannel();
    return IsReceiverKind(kind) ? listen.IsWireless() != 0 : listen.IsOpen() != 0;
}

// A consumer slot belongs to the device of its owner's vendor, product and kind.
bool HasOwner(const CZelvaronUSBDevice& device, const DeviceIdInfo& owner)
{
    const DeviceIdInfo identity = device.GetDeviceId();
    return identity.VendorId == owner.VendorId && identity.ProductId == owner.ProductId && identity.Kind == owner.Kind;
}

// The first device of the list that the consumer slot belongs to and whose input interface of
// that kind is open (or closed).
CZelvaronUSBDevice* FindListener(const std::vector<CZelvaronUSBDevice*>& list, const DeviceIdInfo& owner, int kind,
                                 bool open)
{
    // Stops at the first match, so one consumer interface is tied to one device here, whereas
    // OpenInputInterfaces goes through the whole list.
    for (CZelvaronUSBDevice* device : list)
        if (IsInputOpen(*device, kind) == open && HasOwner(*device, owner))
            return device;
    return nullptr;
}

// Every keyboard or mouse the slot belongs to opens the slot's input interface unless it has it open.
template <class Device>
void OpenInputInterfaces(const std::vector<CZelvaronUSBDevice*>& list, const DeviceIdInfo& owner,
                         const DeviceIdInfo& slot, int kind)
{
    // The template argument must be the class of the devices in the list, since the cast below is
    // unchecked.
    for (CZelvaronUSBDevice* device : list)
        if (!IsInputOpen(*device, kind) && HasOwner(*device, owner))
            static_cast<Device*>(device)->OpenInputInterface(slot.Path, kind);
}

}  // namespace

// The vector grows only when a claim is stored, so a slot beyond its end reads as 0, not attached.
std::uint64_t CDeviceManager::SeenClaim(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(seenClaims_.size()) ? seenClaims_[slot] : 0;
}

// Grows to the full slot count in one step. The slot must lie in 0 to GetSlotCount() - 1, which
// both callers have checked.
void CDeviceManager::SetSeenClaim(int slot, std::uint64_t claim)
{
    if (slot >= static_cast<int>(seenClaims_.size()))
        seenClaims_.resize(static_cast<std::size_t>(GetSlotCount()), 0);
    seenClaims_[slot] = claim;
}

void CDeviceManager::OnDeviceRefused(const DeviceAccessProblem& problem) { accessBar_.Add(paintManager_, problem); }

void CDeviceManager::CloseAccessBar() { accessBar_.Close(paintManager_); }

void CDeviceManager::RefreshAccessBar() { accessBar_.Refresh(paintManager_); }

// Acts on an interface that came: it clears what an earlier claim left behind, records the new
// claim, makes sure there is a page and attaches the interface. A second notice for the same claim
// detaches nothing, and AttachCommand leaves a channel that is already open alone.
void CDeviceManager::OnDeviceArrived(WPARAM slotIndex, LPARAM)
{
    const int slot = static_cast<int>(slotIndex);
    // Compares the full unsigned value, so one that would be cut short or turn negative as an int
    // is turned away too.
    if (slotIndex >= static_cast<WPARAM>(GetSlotCount()))
        return;
    std::uint64_t claim = 0;
    const DeviceIdInfo info = GetSlot(slot, claim);
    // A late arrival whose interface has gone again is not acted on.
    if (info.Present == 0 || info.Path.IsEmpty())
        return;
    // The slot's interface before this one left unseen: what it opened is dead, and would keep the
    // device's channel counted as open.
    if (const std::uint64_t seen = SeenClaim(slot); seen != 0 && seen != claim)
        DetachSlot(slot, info.Kind);
    // From here on the slot counts as attached, even if opening it fails: OnDeviceRemoved will act
    // on it, and IsPartnerPresent will count it for its partner.
    SetSeenClaim(slot, claim);
    accessBar_.Forget(paintManager_, info);
    // The page is made from the command row even when the consumer interface comes first. If there
    // is no such row, the -1 makes CreatePage return 0, and the attach that follows finds no
    // device.
    const int commandRow = FindSlotRow(info.VendorId, info.ProductId, info.Kind, kSubKindCommand);
    const bool exists = HasOptionForSlot(slot);
    switch (info.Kind) {
    case kKindKeyboard:
    case kKindKeyboardReceiver:
        if (!exists)
            CreateKeyboardPage(commandRow, kSubKindCommand);
        AttachKeyboard(slot);
        break;
    case kKindMouse:
    case kKindMouseReceiver:
        if (!exists)
            CreateMousePage(commandRow, kSubKindCommand);
        AttachMouse(slot);
        break;
    case kKindMousePad:
        if (!exists)
            CreateMousePadPage(commandRow, kSubKindCommand);
        AttachMousePad(slot);
        break;
    case kKindHeadset:
        if (!exists)
            CreateHeadsetPage(commandRow, kSubKindCommand);
        AttachHeadset(slot);
        break;
    default: break;
    }
    ShowAndRaise();
}

void CDeviceManager::OnDeviceRemoved(WPARAM slotIndex, LPARAM)
{
    const int slot = static_cast<int>(slotIndex);
    if (slotIndex >= static_cast<WPARAM>(GetSlotCount()))
        return;
    std::uint64_t claim = 0;
    const DeviceIdInfo info = GetSlot(slot, claim);
    // Only an attached interface leaves: not one whose arrival was never acted on, nor one whose
    // slot was claimed again and attached since.
    const std::uint64_t seen = SeenClaim(slot);
    // With claim 5 attached, a slot now at 0 or 6 is detached, and one still at 5 is kept. A slot
    // with nothing attached is ignored.
    if (seen == 0 || seen == claim)
        return;
    // Cleared so that a repeated removal notice, or the next arrival, does not detach the slot a
    // second time.
    SetSeenClaim(slot, 0);
    DetachSlot(slot, info.Kind);
}

void CDeviceManager::ResyncDeviceSlots()
{
    // If slot 3 went from claim 7 to claim 9 meanwhile, the first loop detaches 7 and sets the
    // seen claim to 0, and the second attaches 9. A slot whose claim did not change is touched by
    // neither loop.
    const int count = GetSlotCount();
    // Removals first, so that an interface unplugged and plugged again is attached afresh.
    for (int slot = 0; slot < count; ++slot)
        OnDeviceRemoved(static_cast<WPARAM>(slot), 0);
    for (int slot = 0; slot < count; ++slot) {
        std::uint64_t claim = 0;
        GetSlot(slot, claim);
        if (claim != 0 && claim != SeenClaim(slot))
            OnDeviceArrived(static_cast<WPARAM>(slot), 0);
    }
}

// Cable and receiver kinds share a method, because DetachCommand tells them apart again by the
// slot's own kind.
void CDeviceManager::DetachSlot(int slot, std::uint16_t kind)
{
    switch (kind) {
    case kKindKeyboard:
    case kKindKeyboardReceiver: DetachKeyboard(slot); break;
    case kKindMouse:
    case kKindMouseReceiver: DetachMouse(slot); break;
    case kKindMousePad: DetachMousePad(slot); break;
    case kKindHeadset: DetachHeadset(slot); break;
    default: break;
    }
}

// These pairs name the device list and the kinds to treat as cable and receiver. A receiver kind
// of 0, as for mouse pads and headsets, switches off all handling of partners.
void CDeviceManager::AttachKeyboard(int slot) { AttachCommand(slot, keyboards_, kKindKeyboard, kKindKeyboardReceiver); }
void CDeviceManager::DetachKeyboard(int slot) { DetachCommand(slot, keyboards_, kKindKeyboard, kKindKeyboardReceiver); }
void CDeviceManager::AttachMouse(int slot) { AttachCommand(slot, mice_, kKindMouse, kKindMouseReceiver); }
void CDeviceManager::DetachMouse(int slot) { DetachCommand(slot, mice_, kKindMouse, kKindMouseReceiver); }
void CDeviceManager::AttachMousePad(int slot) { AttachCommand(slot, mousePads_, kKindMousePad, 0); }
void CDeviceManager::DetachMousePad(int slot) { DetachCommand(slot, mousePads_, kKindMousePad, 0); }
void CDeviceManager::AttachHeadset(int slot) { AttachCommand(slot, headsets_, kKindHeadset, 0); }
void CDeviceManager::DetachHeadset(int slot) { DetachCommand(slot, headsets_, kKindHeadset, 0); }

bool CDeviceManager::IsPartnerPresent(int slot) const
{
    if (slot < 0 || slot >= GetSlotCount())
        return false;
    const DeviceIdInfo info = GetSlot(slot);
    // PartnerRow is used only when HasPartner is set, and is checked against the slot count before
    // it serves as an index.
    if (info.HasPartner == 0 || info.PartnerRow >= GetSlotCount())
        return false;
    std::uint64_t claim = 0;
    const DeviceIdInfo partner = GetSlot(info.PartnerRow, claim);
    // A partner counts once its arrival has been acted on: after a suspend, the interfaces that
    // came during it are attached one by one, as if they came in that order.
    return partner.PartnerRow == slot && partner.Present != 0 && !partner.Path.IsEmpty() &&
           SeenClaim(info.PartnerRow) == claim;
}

// A device with both links carries the identity of its cable row, so the receiver's slot has to be
// translated before the lists are searched.
DeviceIdInfo CDeviceManager::IdentityOf(const DeviceIdInfo& slot, std::uint16_t receiverKind) const
{
    if (receiverKind != 0 && slot.Kind == receiverKind && slot.HasPartner != 0)
        return GetSlot(slot.PartnerRow);
    return slot;
}

CZelvaronUSBDevice* CDeviceManager::FindByIdentity(const std::vector<CZelvaronUSBDevice*>& list,
                                                   const DeviceIdInfo& identity)
{
    for (CZelvaronUSBDevice* device : list)
        if (device->GetDeviceId() == identity)
            return device;
    return nullptr;
}

// Opens the command channel of the slot's device over the cable or the receiver. A consumer slot
// is passed on, and other sub-kinds are ignored. If the partner is already attached, an arriving
// cable takes the device over and an arriving receiver changes nothing.
void CDeviceManager::AttachCommand(int slot, std::vector<CZelvaronUSBDevice*>& list, std::uint16_t cableKind,
                                   std::uint16_t receiverKind)
{
    const DeviceIdInfo info = GetSlot(slot);
    if (info.SubKind == kSubKindConsumer) {
        AttachConsumerInterface(slot, info.Kind);
        return;
    }
    if (info.SubKind != kSubKindCommand)
        return;
    const bool paired = receiverKind != 0;
    if (paired && IsPartnerPresent(slot)) {
        // A device present on its cable stays there.
        if (info.Kind == cableKind)
            SwitchDeviceLink(slot, kSubKindCommand);
        return;
    }
    const DeviceIdInfo identity = IdentityOf(info, receiverKind);
    // Null when the page could not be built, in which case there is nothing to attach to.
    CZelvaronUSBDevice* device = FindByIdentity(list, identity);
    if (device == nullptr)
        return;
    CDeviceChannel& channel = device->CommandChannel();
    // Keeps a repeated arrival from opening the interface again under a channel that is in use.
    if (channel.IsOpen() != 0)
        return;
    const bool viaReceiver = paired && info.Kind == receiverKind;
    {
        // The interface, the open flag and the connection type change under one lock, so another
        // holder of it does not see an open channel with the old connection type.
        std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
        CHidDevice& hid = viaReceiver ? channel.ReceiverInterface() : channel.CableInterface();
        if (hid.Open(info.Path.GetData(), TRUE, TRUE, TRUE, FALSE) != 0) {
            channel.SetOpen(1);
            if (paired)
                channel.SetConnectionType(viaReceiver ? kConnectionReceiver : 1);
            device->SetDeviceId(identity);
        }
    }
    // The entry is selected only when no other is shown, so a newly plugged device does not take
    // the selection from the one in use.
    const int index = OptionIndexOf(device);
    CDeviceOptionUI* option = OptionAt(index);
    if (option == nullptr)
        return;
    // A receiver's entry waits for its wireless link.
    if (!viaReceiver)
        ShowDeviceOption(index, true, !AnyOptionShown());
    // Started for both links; for a receiver it is the only step taken on the entry here.
    option->StartConnectTimer();
}

// The reverse of AttachCommand. With the partner still attached, a leaving cable hands the device
// to the receiver; otherwise the channel is closed and the entry removed. DestroyPage is not
// called, so the device stays in its list for the next arrival.
void CDeviceManager::DetachCommand(int slot, std::vector<CZelvaronUSBDevice*>& list, std::uint16_t cableKind,
                                   std::uint16_t receiverKind)
{
    const DeviceIdInfo info = GetSlot(slot);
    if (info.SubKind == kSubKindConsumer) {
        DetachConsumerInterface(slot, info.Kind);
        return;
    }
    if (info.SubKind != kSubKindCommand)
        return;
    const bool paired = receiverKind != 0;
    if (paired && IsPartnerPresent(slot)) {
        // The receiver leaving while the device is on its cable changes nothing.
        if (info.Kind == cableKind)
            SwitchDeviceLink(slot, kSubKindCommand);
        return;
    }
    CZelvaronUSBDevice* device = FindByIdentity(list, IdentityOf(info, receiverKind));
    if (device == nullptr)
        return;
    CDeviceOptionUI* option = device->GetOptionItem();
    // The tab index doubles as the entry's place in the selector, as CreatePage adds one page and
    // one entry at a time.
    const int pageIndex = option != nullptr ? option->GetTabIndex() : -1;
    {
        // A paired device may have been on either link, so both interfaces are closed whichever
        // slot is leaving.
        CDeviceChannel& channel = device->CommandChannel();
        std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
        channel.SetOpen(0);
        channel.CableInterface().Close();
        if (paired)
            channel.ReceiverInterface().Close();
    }
    RemoveDeviceOption(pageIndex);
}

// Moves a device to its other link. The slot must be the cable's, as both callers ensure. The
// direction comes from the channel and not from the caller: a device now on the receiver goes to
// the cable, and otherwise it goes to the receiver.
void CDeviceManager::SwitchDeviceLink(int slot, int)
{
    const DeviceIdInfo cable = GetSlot(slot);
    if (cable.HasPartner == 0)
        return;
    const DeviceIdInfo receiver = GetSlot(cable.PartnerRow);
    CZelvaronUSBDevice* device = nullptr;
    CContainerUI* selector = Selector();
    // The device may carry the identity of either row, so both are compared.
    for (int i = 0; selector != nullptr && i < selector->GetCount() && device == nullptr; ++i) {
        const CDeviceOptionUI* option = OptionAt(i);
        CZelvaronUSBDevice* candidate = option != nullptr ? option->GetDevice() : nullptr;
        if (candidate != nullptr && (candidate->GetDeviceId() == cable || candidate->GetDeviceId() == receiver))
            device = candidate;
    }
    if (device == nullptr)
        return;
    CDeviceChannel& channel = device->CommandChannel();
    const bool toCable = channel.IsWireless() != 0;
    const DeviceIdInfo& target = toCable ? cable : receiver;
    bool opened = false;
    {
        std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
        // Marked closed before the interface is touched. If the open fails, the mark stays and the
        // method returns with the connection type unchanged.
        channel.SetOpen(0);
        CHidDevice& hid = toCable ? channel.CableInterface() : channel.ReceiverInterface();
        hid.Close();
        opened = hid.Open(target.Path.GetData(), TRUE, TRUE, TRUE, FALSE) != 0;
    }
    if (!opened)
        return;
    channel.SetOpen(1);
    CDeviceOptionUI* option = device->GetOptionItem();
    if (!toCable) {
        channel.SetConnectionType(kConnectionReceiver);
        // The power query comes after the wait, because a receiver can be open while its wireless
        // link is still down.
        if (device->HasPowerReporting() != 0) {
            WaitForReceiverLink(*device);
            device->QueryPowerState();
        }
        if (option != nullptr) {
            option->RestartKeepAlive();
            // Looks at the link again 2000 ms later, since the wait above may have run out before
            // the link came up.
            option->ScheduleLinkCheck(kLinkCheckDelayMs);
            device->OnDeviceConnected();
            CloseSettingsWindow();
        }
        return;
    }
    channel.SetConnectionType(1);
    if (option != nullptr) {
        option->StartConnectTimer();
        // SendMessage returns once the window has handled the message, so this is done before the
        // settings window closes. OnPairedDeviceChanged takes the 1 as a request to show the
        // entry.
        SendMessage(GetDeviceNotifyWindow(), WM_PAIRED_DEVICE_CHANGED, static_cast<WPARAM>(device->GetModelIndex()), 1);
        CloseSettingsWindow();
    }
    if (device->HasPowerReporting() != 0)
        device->QueryPowerState();
}

// Blocks the calling thread until the link is no longer reported down, the program is stopping or
// the tries run out. It returns no result, so the caller goes on in each case.
void CDeviceManager::WaitForReceiverLink(CZelvaronUSBDevice& device)
{
    // A receiver that does not answer at all is not waited out query after query.
    for (int attempt = 0; attempt < kLinkQueryTries; ++attempt) {
        const CDeviceChannel::LinkState state = device.CommandChannel().QueryLinkState();
        // A program that is ending waits for no link.
        if (state != CDeviceChannel::kLinkDown || WaitUnlessStopping(kLinkQueryPauseMs))
            return;
    }
}

void CDeviceManager::CloseSettingsWindow()
{
    // Also waits for the window to handle the close. Without a settings window nothing is sent.
    if (HWND settings = GetSettingsWindow(); settings != nullptr)
        SendMessage(settings, WM_CLOSE, 0, 0);
}

// A receiver's consumer slot gives its partner's row, whose kind is the cable kind that the
// device's identity has. HasOwner leaves the sub-kind out, because a consumer slot's differs from
// the device's.
DeviceIdInfo CDeviceManager::ConsumerOwner(const DeviceIdInfo& slot) const
{
    return IsReceiverKind(slot.Kind) && slot.HasPartner != 0 ? GetSlot(slot.PartnerRow) : slot;
}

void CDeviceManager::AttachConsumerInterface(int slot, int kind)
{
    // Two rows are in play: the owner finds the device, while the slot's own row gives the path to
    // open.
    const DeviceIdInfo info = GetSlot(slot);
    const DeviceIdInfo owner = ConsumerOwner(info);
    switch (kind) {
    case kKindKeyboard:
    case kKindKeyboardReceiver:
        OpenInputInterfaces<CZelvaronKeyboardDevice>(keyboards_, owner, info, kind);
        break;
    case kKindMouse:
    case kKindMouseReceiver:
        OpenInputInterfaces<CZelvaronMouseDevice>(mice_, owner, info, kind);
        break;
    case kKindMousePad:
    case kKindHeadset:
        // Takes the first pad or headset of this owner whose channel is still closed, so a second
        // like interface goes to the next device.
        if (CZelvaronUSBDevice* device = FindListener(kind == kKindMousePad ? mousePads_ : headsets_, owner, kind, false);
            device != nullptr)
            static_cast<CHeadsetPadDevice*>(device)->OpenSyncChannel(info.Path);
        break;
    default: break;
    }
}

// Closes the interface on the first matching device that has it open, and does nothing if there is
// none. The kind also selects the flag to test: the wireless flag for a receiver, the open flag
// otherwise.
void CDeviceManager::DetachConsumerInterface(int slot, int kind)
{
    const DeviceIdInfo owner = ConsumerOwner(GetSlot(slot));
    switch (kind) {
    case kKindKeyboard:
    case kKindKeyboardReceiver:
        if (CZelvaronUSBDevice* device = FindListener(keyboards_, owner, kind, true); device != nullptr)
            static_cast<CZelvaronKeyboardDevice*>(device)->CloseInputInterface(kind);
        break;
    case kKindMouse:
    case kKindMouseReceiver:
        if (CZelvaronUSBDevice* device = FindListener(mice_, owner, kind, true); device != nullptr)
            static_cast<CZelvaronMouseDevice*>(device)->CloseInputInterface(kind);
        break;
    case kKindMousePad:
    case kKindHeadset:
        if (CZelvaronUSBDevice* device = FindListener(kind == kKindMousePad ? mousePads_ : headsets_, owner, kind, true);
            device != nullptr)
            static_cast<CHeadsetPadDevice*>(device)->CloseSyncChannel();
        break;
    default: break;
    }
}

// Action 0 removes the entry of that model and action 1 shows it; other values do nothing.
void CDeviceManager::OnPairedDeviceChanged(WPARAM index, LPARAM action)
{
    // The sender names the device by its model row; entry and row differ once a page of an
    // earlier row failed to build, so the entry is the one holding that device.
    int entry = -1;
    CContainerUI* selector = Selector();
    for (int i = 0; selector != nullptr && i < selector->GetCount() && entry < 0; ++i) {
        const CDeviceOptionUI* option = OptionAt(i);
        if (option != nullptr && option->GetDevice() != nullptr &&
            option->GetDevice()->GetModelIndex() == static_cast<int>(index))
            entry = i;
    }
    if (action == 0) {
        RemoveDeviceOption(entry);
    } else if (action == 1) {
        // With no match the entry is -1 and OptionAt gives null. An entry already shown is left
        // alone, so the selection does not move.
        CDeviceOptionUI* option = OptionAt(entry);
        if (option != nullptr && !option->IsShown())
            ShowDeviceOption(entry, true, !AnyOptionShown());
    }
}
