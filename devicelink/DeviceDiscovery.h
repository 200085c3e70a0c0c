#pragma once
// The discovery side of the device manager: the device slots, the lookups over them, and the
// thread that claims a slot when a supported interface appears and frees it when it goes. The
// main window derives from this class, so these members read as the main window's own.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "devicelink/DeviceIdInfo.h"
#include "devicelink/HidDevice.h"
#include "platform/win/Types.h"

class CDeviceDiscovery;

// What the discovery thread is started with.
struct DeviceScanArgs {
    CDeviceDiscovery* owner = nullptr;
    HANDLE stopEvent = nullptr;   // manual-reset, owned by the caller
};

class CDeviceDiscovery {
public:
    CDeviceDiscovery() = default;
    virtual ~CDeviceDiscovery();
    CDeviceDiscovery(const CDeviceDiscovery&) = delete;
    CDeviceDiscovery& operator=(const CDeviceDiscovery&) = delete;

    // Appends every row of HidInterfaceTable, so a slot's index is its table row.
    void InitDeviceSlots();
    // The window that receives the arrival, removal and product messages.
    void SetDeviceNotifyWindow(HWND window);
    HWND GetDeviceNotifyWindow() const;

    bool AllSlotsTaken() const;
    // A table row and a free slot with the candidate's vendor, product, collection and interface.
    bool IsSlotAvailable(const DeviceIdInfo& candidate) const;
    // Fills in the candidate's kind and sub-kind from its table row and takes the first free slot
    // of the same identity (usage page and usage included).
    bool ClaimSlot(DeviceIdInfo& candidate, int& slot);
    static int FindSlotRow(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t kind,
                           std::uint16_t subKind);
    static int FindDeviceTabRow(int vendorId, int productId, int kind, int subKind);

    int GetSlotCount() const;
    // A copy of the slot, taken under the table's lock; a default record for a bad index.
    DeviceIdInfo GetSlot(int index) const;
    // The same, with the number of the claim that holds the slot (0 while it is free): every claim
    // takes a new number, so an interface that went and came again is told from the one before.
    DeviceIdInfo GetSlot(int index, std::uint64_t& claim) const;

    // Starts the discovery thread on the caller's manual-reset stop event; false when one runs.
    bool StartDeviceScan(HANDLE stopEvent);
    // Sets the stop event and joins the thread. Safe from the notify window's thread: a
    // notification the thread is blocked in gives up when the event is set.
    void StopDeviceScan();
    // Waits the given time on the discovery's stop event, which is set as the program ends; true
    // when it is set. Without a discovery running it just waits.
    bool WaitUnlessStopping(DWORD milliseconds) const;

    static unsigned DeviceScanThreadProc(void* block);

protected:
    // Frees a slot as the thread does when its interface has gone.
    void ReleaseSlot(int index);

private:
    // The pass of the discovery thread; false once the stop event is set. `changed` is set by the
    // HID layer when interfaces come or go.
    bool ScanPass(HANDLE stopEvent, HANDLE changed, bool& firstPass);
    // False when something is left to try again: the enumeration or a trial open failed.
    bool EnumeratePass(HANDLE stopEvent);
    // A supported interface the system refused to open is told once: on standard error, and to the
    // notify window with WM_DEVICE_REFUSED.
    void TellAccessProblem(const CHidDevice& hid, const wchar_t* path, HANDLE stopEvent);
    // Whether a slot was freed, which a twin waiting for it may now take.
    bool ProbeSlots(HANDLE stopEvent);
    bool IsFreeSlot(const DeviceIdInfo& slot) const { return slot.Present == 0 && slot.Path.IsEmpty(); }

    mutable std::mutex slotLock_;   // held only while a slot is read or written, never across a message
    std::vector<DeviceIdInfo> DeviceSlotTable;
    std::vector<std::uint64_t> slotClaims_;   // beside each slot: its claim's number, 0 while free
    std::uint64_t lastClaim_ = 0;
    std::atomic<HWND> notifyWindow_{nullptr};
    DeviceScanArgs scanArgs_;
    HANDLE scanThread_ = nullptr;
    CHidDevice scanDevice_;   // enumeration and trial opens, used by the thread only
    std::set<std::wstring> refusedNodes_;   // the pluggings told of, used by the thread only
    std::set<std::wstring> foundPaths_;     // the paths the debug output has named, likewise
};
