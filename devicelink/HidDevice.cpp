/*
 * Wraps one HID interface, from finding its path to timed report transfers. EnumDevices collects
 * paths for NextDevicePath; Open stores a path with its access flags and leaves the work to
 * Reopen, which opens the handle and builds the tables that UnpackReport can fill from reports.
 * ioMutex_ guards the handle and the transfer counts but is not held during the I/O itself, so a
 * closing thread first withdraws the handle, then signals abortEvent_ until both counts are zero.
 */
#include "devicelink/HidDevice.h"

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <map>

#include "devicelink/DevicePath.h"
#include "platform/win/Clock.h"
#include "platform/win/DebugLog.h"
#include "platform/win/Sync.h"

namespace {

// How often a closing thread re-arms the abort while transfers still hold the interface.
constexpr std::chrono::milliseconds kDrainPoll{5};

}  // namespace

// All three events reset themselves when a wait is satisfied. A signal therefore releases one
// waiter, and one that finds no waiter stays set until a wait or ResetEvent consumes it.
CHidDevice::CHidDevice()
    : readEvent_(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      writeEvent_(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      abortEvent_(CreateEvent(nullptr, FALSE, FALSE, nullptr))
{
}

CHidDevice::~CHidDevice()
{
    // Close comes first because draining the transfers still needs abortEvent_.
    Close();
    FreeDevicePaths();
    CloseHandle(readEvent_);
    CloseHandle(writeEvent_);
    CloseHandle(abortEvent_);
}

bool CHidDevice::EnumDevices()
{
    paths_.clear();
    cursor_ = 0;
    GUID hidGuid{};
    HidD_GetHidGuid(&hidGuid);
    HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    if (set == nullptr)
        return false;
    bool ok = true;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof(data);
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS)
                break;
            continue;
        }
        DWORD needed = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr);
        std::wstring path(needed, L'\0');
        if (needed == 0 || !SetupDiGetDeviceInterfaceDetailW(set, &data, path.data(), needed, &needed, nullptr)) {
            ok = false;
            break;
        }
        path.resize(std::wcslen(path.c_str()));
        paths_.push_back(std::move(path));
    }
    SetupDiDestroyDeviceInfoList(set);
    if (!ok)
        paths_.clear();
    return ok;
}

// The pointer belongs to paths_ and dies with the next EnumDevices or FreeDevicePaths. ioMutex_
// does not guard the list or the cursor, so enumeration belongs to one thread at a time.
const wchar_t* CHidDevice::NextDevicePath()
{
    if (cursor_ >= paths_.size())
        return nullptr;
    return paths_[cursor_++].c_str();
}

void CHidDevice::FreeDevicePaths()
{
    paths_.clear();
    cursor_ = 0;
}

int CHidDevice::Open(const wchar_t* path, BOOL read, BOOL write, BOOL overlapped, BOOL exclusive)
{
    if (path == nullptr || std::wcslen(path) > kMaxPathChars)
        return 0;
    {
        std::lock_guard<std::mutex> guard(ioMutex_);
        devicePath_ = path;
        readAccess_ = read;
        writeAccess_ = write;
        overlapped_ = overlapped;
        exclusive_ = exclusive;
    }
    // The guard above has to be gone by now: Reopen locks ioMutex_ itself, and std::mutex is not
    // recursive.
    return Reopen();
}

// Closes whatever is open, then opens the stored path with the stored flags. On failure the device
// stays closed but path and flags remain, so a later Reopen can try again.
int CHidDevice::Reopen()
{
    std::unique_lock<std::mutex> lock(ioMutex_);
    ReleaseLocked(lock);
    const DWORD access = (readAccess_ ? GENERIC_READ : 0) | (writeAccess_ ? GENERIC_WRITE : 0);
    const DWORD share = exclusive_ ? FILE_SHARE_READ : (FILE_SHARE_READ | FILE_SHARE_WRITE);
    HANDLE handle = CreateFileW(devicePath_.c_str(), access, share, nullptr, OPEN_EXISTING,
                                overlapped_ ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    refusal_ = handle == INVALID_HANDLE_VALUE ? hid::LastOpenRefusal() : hid::OpenRefusal{};
    // The discovery's trial opens (read only) retry a failing interface on every pass: their
    // failures would bury the rest.
    if (win::DebugOn(win::DebugChannel::Hid) && (handle != INVALID_HANDLE_VALUE || writeAccess_))
        win::DebugPrint(win::DebugChannel::Hid, "open %ls (%s): %s, error %lu", devicePath_.c_str(),
                        writeAccess_ ? "read-write" : "read", handle != INVALID_HANDLE_VALUE ? "opened" : "failed",
                        static_cast<unsigned long>(handle != INVALID_HANDLE_VALUE ? 0 : GetLastError()));
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    // Set before DescribeLocked, which queries handle_; if that fails, ReleaseLocked can then free
    // the preparsed data and close the handle.
    handle_ = handle;
    if (!DescribeLocked()) {
        ReleaseLocked(lock);
        return 0;
    }
    interfaceNumber_ = ParseInterface(devicePath_.c_str());
    collectionNumber_ = ParseCollection(devicePath_.c_str());
    return 1;
}

hid::OpenRefusal CHidDevice::GetOpenRefusal() const
{
    std::lock_guard<std::mutex> guard(ioMutex_);
    return refusal_;
}

void CHidDevice::Close()
{
    std::unique_lock<std::mutex> lock(ioMutex_);
    ReleaseLocked(lock);
}

// Expects ioMutex_ held through lock. The wait gives the mutex up so that Transfer can take it to
// lower its count, and it repeats because one signal breaks off one transfer while a read and a
// write may both be running. Afterwards, pointers obtained from GetInputReport, GetInputData and
// GetPreparsedData are invalid.
void CHidDevice::ReleaseLocked(std::unique_lock<std::mutex>& lock)
{
    HANDLE handle = handle_;
    handle_ = nullptr;   // no new transfer starts on it
    if (handle == nullptr)
        return;
    // Transfers still running use the handle and their buffers: break them off and let them finish.
    while (readsInProgress_ + writesInProgress_ > 0) {
        SetEvent(abortEvent_);
        ioIdle_.wait_for(lock, kDrainPoll);
    }
    // The last SetEvent may have come after the final transfer stopped waiting; left set, it would
    // break off the first transfer on the next handle.
    ResetEvent(abortEvent_);
    if (win::DebugOn(win::DebugChannel::Hid))
        win::DebugPrint(win::DebugChannel::Hid, "closed %ls", devicePath_.c_str());
    for (HidReportBlock& block : reports_)
        block = HidReportBlock{};
    if (preparsed_ != nullptr)
        HidD_FreePreparsedData(preparsed_);
    preparsed_ = nullptr;
    caps_ = HIDP_CAPS{};
    attributes_ = HIDD_ATTRIBUTES{};
    CloseHandle(handle);
}

bool CHidDevice::DescribeLocked()
{
    attributes_.Size = sizeof(attributes_);
    if (!HidD_GetPreparsedData(handle_, &preparsed_) || !HidD_GetAttributes(handle_, &attributes_) ||
        HidP_GetCaps(preparsed_, &caps_) != HIDP_STATUS_SUCCESS)
        return false;
    BuildReportBlock(HidP_Input, caps_.InputReportByteLength);
    BuildReportBlock(HidP_Output, caps_.OutputReportByteLength);
    BuildReportBlock(HidP_Feature, caps_.FeatureReportByteLength);
    return true;
}

// Builds one report type's table: an entry per button capability, then an entry per usage of each
// value capability. type indexes reports_, which relies on the three HidP types being 0, 1 and 2.
// A failed capability query leaves its part empty.
void CHidDevice::BuildReportBlock(HIDP_REPORT_TYPE type, USHORT length)
{
    HidReportBlock& block = reports_[type];
    block.Buffer.assign(length, 0);

    USHORT buttonCount = type == HidP_Input    ? caps_.NumberInputButtonCaps
                         : type == HidP_Output ? caps_.NumberOutputButtonCaps
                                               : caps_.NumberFeatureButtonCaps;
    USHORT valueCount = type == HidP_Input    ? caps_.NumberInputValueCaps
                        : type == HidP_Output ? caps_.NumberOutputValueCaps
                                              : caps_.NumberFeatureValueCaps;
    block.ButtonCaps.resize(buttonCount);
    if (buttonCount > 0 &&
        HidP_GetSpecificButtonCaps(type, 0, 0, 0, block.ButtonCaps.data(), &buttonCount, preparsed_) !=
            HIDP_STATUS_SUCCESS)
        buttonCount = 0;
    block.ButtonCaps.resize(buttonCount);
    block.ValueCaps.resize(valueCount);
    if (valueCount > 0 &&
        HidP_GetSpecificValueCaps(type, 0, 0, 0, block.ValueCaps.data(), &valueCount, preparsed_) !=
            HIDP_STATUS_SUCCESS)
        valueCount = 0;
    block.ValueCaps.resize(valueCount);

    for (const HIDP_BUTTON_CAPS& caps : block.ButtonCaps) {
        HidData entry;
        entry.IsButtonData = 1;
        entry.UsagePage = caps.UsagePage;
        entry.ReportID = caps.ReportID;
        // A single usage is stored as a range of one. With usages 1 to 5 and room for 8 on the
        // page, the list length below becomes min(8, 5 - 1 + 1) = 5.
        entry.ButtonData.UsageMin = caps.IsRange ? caps.Range.UsageMin : caps.NotRange.Usage;
        entry.ButtonData.UsageMax = caps.IsRange ? caps.Range.UsageMax : caps.NotRange.Usage;
        // No more usages than the page's fields can report, nor than the entry's own range holds:
        // a page's total for every entry would let a hostile descriptor ask for gigabytes.
        entry.ButtonData.MaxUsageLength =
            std::min<ULONG>(HidP_MaxUsageListLength(type, caps.UsagePage, preparsed_),
                            entry.ButtonData.UsageMax - entry.ButtonData.UsageMin + 1);
        entry.ButtonData.Usages.assign(entry.ButtonData.MaxUsageLength, 0);
        block.Data.push_back(std::move(entry));
    }
    for (const HIDP_VALUE_CAPS& caps : block.ValueCaps) {
        const USAGE first = caps.IsRange ? caps.Range.UsageMin : caps.NotRange.Usage;
        const USAGE last = caps.IsRange ? caps.Range.UsageMax : caps.NotRange.Usage;
        // Usages 0x30 to 0x32 give three entries. The counter is wider than USAGE because a 16-bit
        // one would wrap after 0xFFFF and never exceed last.
        for (unsigned usage = first; usage <= last; ++usage) {
            HidData entry;
            entry.UsagePage = caps.UsagePage;
            entry.ReportID = caps.ReportID;
            entry.ValueData.Usage = static_cast<USAGE>(usage);
            block.Data.push_back(std::move(entry));
        }
    }
}

bool CHidDevice::IsOpen() const
{
    std::lock_guard<std::mutex> guard(ioMutex_);
    return handle_ != nullptr;
}

// Use of the returned handle is not counted as a transfer, so ReleaseLocked does not wait for it;
// the caller must keep Close and Reopen away meanwhile.
HANDLE CHidDevice::GetHandle() const
{
    std::lock_guard<std::mutex> guard(ioMutex_);
    return handle_;
}

// Takes no lock. With a read and a write both pending, one call breaks off one of them.
void CHidDevice::Abort() { SetEvent(abortEvent_); }

void CHidDevice::ClearAbort() { ResetEvent(abortEvent_); }

BOOL CHidDevice::Read(void* buffer, DWORD length, DWORD* bytes, DWORD timeoutMs)
{
    return Transfer(true, buffer, length, bytes, timeoutMs);
}

BOOL CHidDevice::Write(const void* buffer, DWORD length, DWORD* bytes, DWORD timeoutMs)
{
    return Transfer(false, const_cast<void*>(buffer), length, bytes, timeoutMs);
}

// Runs one transfer, holding the mutex only at its start and end. timeoutMs and the abort act on
// overlapped handles; on others ReadFile or WriteFile blocks until done. A closed device, an
// error, a time-out and an abort all return FALSE.
BOOL CHidDevice::Transfer(bool read, void* buffer, DWORD length, DWORD* bytes, DWORD timeoutMs)
{
    if (bytes != nullptr)
        *bytes = 0;
    HANDLE handle = nullptr;
    bool overlapped = false;
    {
        std::lock_guard<std::mutex> guard(ioMutex_);
        if (handle_ == nullptr)
            return FALSE;
        handle = handle_;
        overlapped = overlapped_ != 0;
        // Counted under the same lock that reads handle_, so ReleaseLocked either sees this
        // transfer or has already made handle_ null.
        ++(read ? readsInProgress_ : writesInProgress_);
    }

    HANDLE event = read ? readEvent_ : writeEvent_;
    OVERLAPPED state{};
    state.hEvent = event;
    OVERLAPPED* pending = overlapped ? &state : nullptr;
    ResetEvent(event);
    DWORD count = 0;
    BOOL started = read ? ReadFile(handle, buffer, length, &count, pending)
                        : WriteFile(handle, buffer, length, &count, pending);
    BOOL result = FALSE;
    if (!overlapped) {
        result = started;
    } else if (started || GetLastError() == ERROR_IO_PENDING) {
        // The abort comes first because the lowest signalled index is reported: it wins over a
        // completion that arrives at the same time.
        const HANDLE waits[2] = {abortEvent_, event};
        const auto deadline = win::Now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            DWORD wait = timeoutMs;
            if (timeoutMs != INFINITE) {
                // With a 100 ms time-out and a stale signal after 30 ms, the second wait gets 70.
                // Rounding up keeps a last fraction of a millisecond from becoming a zero wait,
                // and a passed deadline is clamped to 0.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - win::Now());
                wait = static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
            }
            if (WaitForMultipleObjects(2, waits, FALSE, wait) == WAIT_OBJECT_0 + 1) {
                if (GetOverlappedResult(handle, &state, &count, FALSE)) {
                    result = TRUE;
                    break;
                }
                // The completion signal of an earlier transfer, set after that one had given up:
                // this one is still running, so wait on for what is left of its time.
                if (GetLastError() == ERROR_IO_INCOMPLETE)
                    continue;
                break;
            }
            // Aborted, timed out or failed: the transfer must let go of the buffer before we return.
            CancelIo(handle);
            GetOverlappedResult(handle, &state, &count, TRUE);
            break;
        }
    }
    if (result && bytes != nullptr)
        *bytes = count;

    // Must stay the last step, since ReleaseLocked may close the handle as soon as both counts
    // reach zero.
    std::lock_guard<std::mutex> guard(ioMutex_);
    --(read ? readsInProgress_ : writesInProgress_);
    ioIdle_.notify_all();
    return result ? TRUE : FALSE;
}

// Entries of other report ids keep their earlier contents. A failed button read is only recorded
// in Status, while a failed value read ends the walk and leaves later entries untouched. An empty
// report counts as success.
bool CHidDevice::UnpackReport(const BYTE* report, USHORT reportLength, HIDP_REPORT_TYPE type, HidData* data,
                              ULONG dataCount, PHIDP_PREPARSED_DATA preparsed)
{
    if (report == nullptr || reportLength == 0)
        return true;
    // The usages set on each page, read once for all the page's button entries: an entry's own
    // list holds no more than its range, so other entries' usages must not fill it first.
    struct PageUsages {
        NTSTATUS status = HIDP_STATUS_SUCCESS;
        std::vector<USAGE> usages;
    };
    std::map<USAGE, PageUsages> pages;
    const auto usagesOn = [&](USAGE page) -> const PageUsages& {
        auto [found, fresh] = pages.try_emplace(page);
        if (fresh) {
            PageUsages& read = found->second;
            read.usages.resize(HidP_MaxUsageListLength(type, page, preparsed));
            ULONG count = static_cast<ULONG>(read.usages.size());
            read.status = HidP_GetUsages(type, page, 0, read.usages.data(), &count, preparsed, report, reportLength);
            read.usages.resize(std::min<std::size_t>(count, read.usages.size()));
        }
        return found->second;
    };
    for (ULONG index = 0; index < dataCount; ++index) {
        HidData& entry = data[index];
        if (entry.ReportID != report[0])
            continue;
        entry.IsDataSet = 1;
        if (entry.IsButtonData) {
            auto& button = entry.ButtonData;
            const PageUsages& set = usagesOn(entry.UsagePage);
            entry.Status = set.status;
            // The entry's own range, in report order, at the front of the list.
            auto end = button.Usages.begin();
            for (const USAGE usage : set.usages) {
                if (end == button.Usages.end())
                    break;
                // With range 1 to 3 and page usages 2, 5, 3, the list becomes 2, 3 and then the
                // closing 0.
                if (usage >= button.UsageMin && usage <= button.UsageMax)
                    *end++ = usage;
            }
            if (end != button.Usages.end())
                *end = 0;
            continue;
        }
        auto& value = entry.ValueData;
        entry.Status = HidP_GetUsageValue(type, entry.UsagePage, 0, value.Usage, &value.Value, preparsed, report,
                                          reportLength);
        if (entry.Status != HIDP_STATUS_SUCCESS)
            return false;
        // A scaling failure stays in Status and does not fail the report, as the raw value is
        // already stored.
        entry.Status = HidP_GetScaledUsageValue(type, entry.UsagePage, 0, value.Usage, &value.ScaledValue, preparsed,
                                                report, reportLength);
    }
    return true;
}

bool CHidDevice::IsPathPresent(const wchar_t* path)
{
    HANDLE probe = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    return true;
}
