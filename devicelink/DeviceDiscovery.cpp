/*
 * Keeps a table of device slots in step with the HID interfaces that are plugged in, using one
 * background thread. Each pass first enumerates paths, trial-opens those that could fit a free
 * slot and claims it, then frees slots whose path has gone, telling the notify window of each
 * change. InitDeviceSlots must fill the table before the scan starts, since an empty table counts
 * as fully taken and nothing would be enumerated. The slots and their claim numbers are shared
 * with other threads under slotLock_, which is released before a message goes out, so a handler
 * can call GetSlot.
 */
#include "devicelink/DeviceDiscovery.h"

#include <cstdio>

#include "devicelink/DeviceAccess.h"
#include "devicelink/DevicePath.h"
#include "devicelink/DeviceTables.h"
#include "devicelink/HidDevice.h"
#include "devicelink/WindowMessages.h"
#include "platform/hid/Hid.h"
#include "platform/win/DebugLog.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Tick.h"
#include "platform/win/Window.h"

namespace {

constexpr DWORD kStopPollMs = 1;
constexpr DWORD kPassPauseMs = 100;

// Compares only what can be parsed from a path, so it works before the interface has been opened.
bool SameInterface(const DeviceIdInfo& a, const DeviceIdInfo& b)
{
    return a.VendorId == b.VendorId && a.ProductId == b.ProductId && a.CollectionNumber == b.CollectionNumber &&
           a.InterfaceNumber == b.InterfaceNumber;
}

bool SameCollection(const DeviceIdInfo& a, const DeviceIdInfo& b)
{
    return SameInterface(a, b) && a.UsagePage == b.UsagePage && a.Usage == b.Usage;
}

// Any result but a timeout counts as a stop, a failed wait included, so a bad handle ends the scan
// instead of making it spin. The event is manual-reset, so a check does not use it up and later
// checks see it too.
bool StopRequested(HANDLE stopEvent, DWORD waitMs)
{
    return WaitForSingleObject(stopEvent, waitMs) != WAIT_TIMEOUT;
}

}  // namespace

CDeviceDiscovery::~CDeviceDiscovery()
{
    // The thread works on this object's members, so it has to be joined before they are destroyed.
    StopDeviceScan();
}

void CDeviceDiscovery::InitDeviceSlots()
{
    std::lock_guard<std::mutex> guard(slotLock_);
    // This appends, so a second call would double the table and break the match between slot index
    // and table row. The claims vector grows alongside, with 0 for each new slot.
    DeviceSlotTable.insert(DeviceSlotTable.end(), HidInterfaceTable.begin(), HidInterfaceTable.end());
    slotClaims_.resize(DeviceSlotTable.size(), 0);
}

void CDeviceDiscovery::SetDeviceNotifyWindow(HWND window) { notifyWindow_.store(window); }

HWND CDeviceDiscovery::GetDeviceNotifyWindow() const { return notifyWindow_.load(); }

bool CDeviceDiscovery::AllSlotsTaken() const
{
    std::lock_guard<std::mutex> guard(slotLock_);
    for (const DeviceIdInfo& slot : DeviceSlotTable) {
        if (IsFreeSlot(slot))
            return false;
    }
    return true;
}

// A cheap screen before the trial open. Usage page and usage are not known yet and are left out,
// so a true here does not promise that ClaimSlot will succeed.
bool CDeviceDiscovery::IsSlotAvailable(const DeviceIdInfo& candidate) const
{
    bool supported = false;
    for (const DeviceIdInfo& row : HidInterfaceTable)
        supported = supported || SameInterface(row, candidate);
    if (!supported)
        return false;
    std::lock_guard<std::mutex> guard(slotLock_);
    for (const DeviceIdInfo& slot : DeviceSlotTable) {
        if (IsFreeSlot(slot) && SameInterface(slot, candidate))
            return true;
    }
    return false;
}

// Needs the usage page and usage read from the opened interface. The candidate's kind and sub-kind
// are filled in even when no slot turns out to be free, whereas slot is written only on success.
bool CDeviceDiscovery::ClaimSlot(DeviceIdInfo& candidate, int& slot)
{
    const DeviceIdInfo* row = nullptr;
    for (const DeviceIdInfo& entry : HidInterfaceTable) {
        if (SameCollection(entry, candidate)) {
            row = &entry;
            break;
        }
    }
    if (row == nullptr)
        return false;
    candidate.Kind = row->Kind;
    candidate.SubKind = row->SubKind;

    std::lock_guard<std::mutex> guard(slotLock_);
    for (std::size_t index = 0; index < DeviceSlotTable.size(); ++index) {
        DeviceIdInfo& entry = DeviceSlotTable[index];
        if (IsFreeSlot(entry) && SameCollection(entry, candidate)) {
            entry.Present = 1;
            entry.Path = candidate.Path;
            // Incremented before use, so the first claim is 1 and 0 stays reserved for a free
            // slot.
            slotClaims_[index] = ++lastClaim_;
            slot = static_cast<int>(index);
            return true;
        }
    }
    return false;
}

// Returns the first matching row, or -1. It searches the fixed table, so the result says nothing
// about whether a device is connected.
int CDeviceDiscovery::FindSlotRow(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t kind,
                                  std::uint16_t subKind)
{
    for (int row = 0; row < HidInterfaceTableCount; ++row) {
        const DeviceIdInfo& entry = HidInterfaceTable[row];
        if (entry.VendorId == vendorId && entry.ProductId == productId && entry.Kind == kind &&
            entry.SubKind == subKind)
            return row;
    }
    return -1;
}

int CDeviceDiscovery::FindDeviceTabRow(int vendorId, int productId, int kind, int subKind)
{
    for (int row = 0; row < DeviceTabTableCount; ++row) {
        const DeviceTabInfo& entry = DeviceTabTable[row];
        if (entry.VendorId == vendorId && entry.ProductId == productId && entry.Kind == kind &&
            entry.SubKind == subKind)
            return row;
    }
    return -1;
}

int CDeviceDiscovery::GetSlotCount() const
{
    std::lock_guard<std::mutex> guard(slotLock_);
    return static_cast<int>(DeviceSlotTable.size());
}

DeviceIdInfo CDeviceDiscovery::GetSlot(int index) const
{
    std::uint64_t claim = 0;
    return GetSlot(index, claim);
}

DeviceIdInfo CDeviceDiscovery::GetSlot(int index, std::uint64_t& claim) const
{
    // Slot and claim number are read under one lock, so they belong to the same claim.
    std::lock_guard<std::mutex> guard(slotLock_);
    claim = 0;
    if (index < 0 || index >= static_cast<int>(DeviceSlotTable.size()))
        return {};
    claim = slotClaims_[index];
    return DeviceSlotTable[index];
}

void CDeviceDiscovery::ReleaseSlot(int index)
{
    std::lock_guard<std::mutex> guard(slotLock_);
    // The index is not checked and must be below GetSlotCount(). Both Present and Path are cleared
    // because IsFreeSlot requires both; lastClaim_ stays, so the next claim gets a new number.
    DeviceSlotTable[index].Present = 0;
    DeviceSlotTable[index].Path.Empty();
    slotClaims_[index] = 0;
}

bool CDeviceDiscovery::StartDeviceScan(HANDLE stopEvent)
{
    if (scanThread_ != nullptr)
        return false;
    // Cleared here rather than on the thread, so that a stop right after the start is never lost.
    ResetEvent(stopEvent);
    // The thread receives a pointer to these arguments, so they live in a member that outlasts
    // this call.
    scanArgs_ = {this, stopEvent};
    scanThread_ = CreateThread(nullptr, 0,
                               [](LPVOID block) -> DWORD { return DeviceScanThreadProc(block); },
                               &scanArgs_, 0, nullptr);
    return scanThread_ != nullptr;
}

void CDeviceDiscovery::StopDeviceScan()
{
    if (scanThread_ == nullptr)
        return;
    // Every wait of the thread gives up on the event, so it ends within one pass.
    SetEvent(scanArgs_.stopEvent);
    WaitForSingleObject(scanThread_, INFINITE);
    CloseHandle(scanThread_);
    // Clearing the handle makes a second stop do nothing and lets a new scan be started.
    scanThread_ = nullptr;
}

bool CDeviceDiscovery::WaitUnlessStopping(DWORD milliseconds) const
{
    if (scanThread_ == nullptr) {
        Sleep(milliseconds);
        return false;
    }
    return StopRequested(scanArgs_.stopEvent, milliseconds);
}

unsigned CDeviceDiscovery::DeviceScanThreadProc(void* block)
{
    const auto* args = static_cast<const DeviceScanArgs*>(block);
    CDeviceDiscovery& owner = *args->owner;
    win::NameCurrentThread("device-scan");
    // An auto-reset event: a change that arrives during a pass stays signalled until that pass
    // waits, so it is not missed.
    const HANDLE changed = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    {
        // The inner scope ends the subscription before the event it signals is closed.
        const hid::InterfaceChangeSubscription subscription(changed);
        bool firstPass = true;
        while (owner.ScanPass(args->stopEvent, changed, firstPass)) {
        }
    }
    CloseHandle(changed);
    return 0;
}

bool CDeviceDiscovery::ScanPass(HANDLE stopEvent, HANDLE changed, bool& firstPass)
{
    if (StopRequested(stopEvent, kStopPollMs))
        return false;
    bool settled = true;
    if (!AllSlotsTaken()) {
        settled = EnumeratePass(stopEvent);
        // Posted once, after the first enumeration, even if that enumeration failed. While all
        // slots are taken, the flag stays set for a later pass.
        if (firstPass) {
            firstPass = false;
            PostMessage(GetDeviceNotifyWindow(), RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG), 0, 0);
        }
    }
    // ProbeSlots stands first so that it runs even when settled is already false. A freed slot
    // makes the pass unsettled: enumeration is over by then, so a waiting twin can only be claimed
    // by another pass 100 ms later.
    settled = !ProbeSlots(stopEvent) && settled;
    // Where the HID layer tells of plugs and unplugs, a settled pass sleeps until one rather than
    // polling; one with something left to try comes again after the pause.
    const HANDLE events[] = {stopEvent, changed};
    const DWORD pause = settled && hid::ReportsInterfaceChanges() ? INFINITE : kPassPauseMs;
    // With both events set, the lower index is reported, so a stop wins over a change. A change or
    // a timeout leads to another pass.
    return WaitForMultipleObjects(2, events, FALSE, pause) != WAIT_OBJECT_0;
}

bool CDeviceDiscovery::EnumeratePass(HANDLE stopEvent)
{
    // A failed enumeration skips this pass only; the next pass tries again.
    CHidDevice& hid = scanDevice_;
    if (!hid.EnumDevices())
        return false;
    bool settled = true;
    for (const wchar_t* path = hid.NextDevicePath(); path != nullptr; path = hid.NextDevicePath()) {
        DeviceIdInfo candidate;
        candidate.VendorId = ParseVid(path);
        candidate.ProductId = ParsePid(path);
        candidate.CollectionNumber = ParseCollection(path);
        candidate.InterfaceNumber = ParseInterface(path);
        candidate.Path = path;
        if (!IsSlotAvailable(candidate))
            continue;
        // The path is recorded only while debug output is on, and is printed the first time it is
        // seen.
        if (win::DebugOn(win::DebugChannel::Hid) && foundPaths_.insert(path).second)
            win::DebugPrint(win::DebugChannel::Hid, "found %ls", path);
        if (!hid.Open(path, TRUE, FALSE, TRUE, FALSE)) {
            settled = false;
            TellAccessProblem(hid, path, stopEvent);
            continue;
        }
        // The opened interface's own numbers replace those parsed from the path, and the usages
        // ClaimSlot compares become known.
        candidate.VendorId = hid.GetVendorId();
        candidate.ProductId = hid.GetProductId();
        candidate.UsagePage = hid.GetUsagePage();
        candidate.Usage = hid.GetUsage();
        int slot = -1;
        // A failed claim leaves settled true: a retry would give the same answer until a slot is
        // freed, and ProbeSlots reports that itself.
        if (ClaimSlot(candidate, slot)) {
            if (win::DebugOn(win::DebugChannel::Hid))
                win::DebugPrint(win::DebugChannel::Hid, "claimed slot %d (%s) for %ls", slot,
                                DeviceEnglishName(candidate.Kind), path);
            SendMessageUntil(GetDeviceNotifyWindow(), WM_DEVICE_ARRIVED, static_cast<WPARAM>(slot), 0, stopEvent);
        }
        hid.Close();
        // A zero wait only looks at the event. Leaving by break still frees the path list below.
        if (StopRequested(stopEvent, 0))
            break;
    }
    hid.FreeDevicePaths();
    return settled;
}

void CDeviceDiscovery::TellAccessProblem(const CHidDevice& hid, const wchar_t* path, HANDLE stopEvent)
{
    DeviceAccessProblem problem;
    // Nothing is recorded when no problem is found, so a later failed open of the same path is
    // examined again.
    if (!FindAccessProblem(hid, path, problem))
        return;
    // Once per plugging of a node: its collections share the part after the last '#'.
    const std::wstring text = path;
    // A path without '#' is used whole, because npos plus one wraps to 0.
    if (!refusedNodes_.insert(text.substr(text.rfind(L'#') + 1)).second)
        return;
    std::fprintf(stderr, "KARVO Sela V2: %s\n", DeviceAccessText(problem).c_str());
    // The message carries the address of a local variable, so the receiver must copy what it needs
    // and not keep the pointer.
    SendMessageUntil(GetDeviceNotifyWindow(), WM_DEVICE_REFUSED, 0, reinterpret_cast<LPARAM>(&problem), stopEvent);
}

bool CDeviceDiscovery::ProbeSlots(HANDLE stopEvent)
{
    bool freed = false;
    const int count = GetSlotCount();
    for (int index = 0; index < count; ++index) {
        // Works on a copy, so the lock is not held during the presence check, and the path is
        // still there to print after the release.
        const DeviceIdInfo slot = GetSlot(index);
        if (slot.Present == 0 || CHidDevice::IsPathPresent(slot.Path))
            continue;
        ReleaseSlot(index);
        if (win::DebugOn(win::DebugChannel::Hid))
            win::DebugPrint(win::DebugChannel::Hid, "released slot %d: %ls has gone", index, slot.Path.GetData());
        freed = true;
        // Sent after the release, so a handler that looks up this index finds an empty slot with
        // claim 0. Only this thread claims slots here, so it cannot have been taken again
        // meanwhile.
        SendMessageUntil(GetDeviceNotifyWindow(), WM_DEVICE_REMOVED, static_cast<WPARAM>(index), 0, stopEvent);
    }
    return freed;
}
