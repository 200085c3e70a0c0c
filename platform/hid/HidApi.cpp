// The SetupAPI, kernel32 and hid.dll functions of Hid.h over the installed backend.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/hid/Backend.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidrawIo.h"
#include "platform/hid/PreparsedData.h"
#include "platform/win/KernelObject.h"
#include "platform/win/Sync.h"
#include "platform/win/WaitLock.h"

// Holds the paths found by one enumeration; a position in the vector is the index that
// SP_DEVICE_INTERFACE_DATA::Reserved carries between the calls. The caller owns the set from
// SetupDiGetClassDevsW until SetupDiDestroyDeviceInfoList.
struct HidDeviceInfoSet {
    std::vector<std::wstring> paths;
};

namespace hid {
namespace {

// Written through Fail and left alone by success, so the value is meaningful only right after a
// failed call on the same thread.
thread_local DWORD lastError = 0;
thread_local OpenRefusal lastRefusal;

// T is deduced from the result argument, which is why callers pass a typed null or BOOLEAN{0}
// rather than a bare literal.
template <typename T>
T Fail(DWORD error, T result) {
    lastError = error;
    return result;
}

constexpr GUID kHidGuid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

bool SameGuid(const GUID* guid) { return guid && std::memcmp(guid, &kHidGuid, sizeof(GUID)) == 0; }

// Guards the pointer alone. Callers work on their own shared_ptr copy after the lock is gone, so a
// replaced backend lives on until its last call returns.
std::mutex backendMutex;
std::shared_ptr<Backend> installedBackend;

// An open HID handle. It lives in the process's handle table so that CloseHandle closes it; a call
// in progress on another thread keeps it alive until it returns.
class HidFile final : public win::detail::KernelObject {
public:
    HidFile(std::wstring path, DWORD access, DWORD share, bool overlapped, OpenedInterface opened)
        : path_(std::move(path)),
          access_(access),
          share_(share),
          overlapped_(overlapped),
          opened_(std::move(opened)),
          queue_(std::make_shared<InputQueue>(opened_.description.reportLength[0])) {
        // A handle without read access keeps an unattached queue; ReadFile refuses such a handle
        // before touching it.
        if (opened_.endpoint && (access_ & GENERIC_READ)) opened_.endpoint->Attach(opened_.collection, queue_);
    }

    // Closing ends a pending read as the platform does: aborted, its event set.
    ~HidFile() override {
        queue_->Cancel();
        if (opened_.endpoint) opened_.endpoint->Detach(queue_.get());
    }

    bool Signaled(std::chrono::nanoseconds) const override { return false; }

    const std::wstring& Path() const { return path_; }
    DWORD Access() const { return access_; }
    DWORD Share() const { return share_; }
    bool Overlapped() const { return overlapped_; }
    const OpenedInterface& Opened() const { return opened_; }
    InputQueue& Queue() { return *queue_; }

private:
    const std::wstring path_;
    const DWORD access_;
    const DWORD share_;
    const bool overlapped_;
    // Must stay declared before queue_, whose initializer reads the input report length from it;
    // members are initialized in declaration order.
    const OpenedInterface opened_;
    const std::shared_ptr<InputQueue> queue_;
};

// Open handles by path, for the sharing rules.
std::mutex openFilesMutex;
// Weak references, so that this list does not keep a closed file alive and attached to its
// endpoint.
std::vector<std::weak_ptr<HidFile>> openFiles;

// The check runs both ways: the new access must fit what an open handle shares, and that handle's
// access must fit what the new one shares. If a handle was opened for reading with FILE_SHARE_READ
// alone, a second open asking for GENERIC_WRITE is refused even if it shares everything itself.
// Open handles with access 0 block nobody.
bool SharingAllows(const std::wstring& path, DWORD access, DWORD share) {
    std::lock_guard lock(openFilesMutex);
    for (const auto& weak : openFiles) {
        // This may turn out to be the last reference, in which case ~HidFile runs while
        // openFilesMutex is held; the destructor must therefore not take that mutex.
        const auto file = weak.lock();
        if (!file || file->Path() != path || file->Access() == 0) continue;
        const auto conflicts = [](DWORD wanted, DWORD shared) {
            return ((wanted & GENERIC_READ) && !(shared & FILE_SHARE_READ)) ||
                   ((wanted & GENERIC_WRITE) && !(shared & FILE_SHARE_WRITE));
        };
        if (conflicts(access, file->Share()) || conflicts(file->Access(), share)) return false;
    }
    return true;
}

// The wait lock covers the lookup alone. The returned reference keeps the file alive afterwards,
// so callers can block in a read without holding that lock.
std::shared_ptr<HidFile> FindFile(HANDLE handle) {
    auto lock = win::detail::LockWaits();
    return win::detail::FindHandleAsLocked<HidFile>(handle);
}

// The output report to send: the caller's bytes, zero-filled to the length of the report its id
// names. Empty when the collection has no such output report or the buffer is longer than it.
std::vector<uint8_t> OutputReport(const HidFile& file, const void* buffer, DWORD length) {
    const Collection& collection = file.Opened().description;
    if (!buffer || length == 0) return {};
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const auto& ids = collection.reportIds[static_cast<int>(ReportKind::Output)];
    const auto found = std::find(ids.begin(), ids.end(), bytes[0]);
    if (found == ids.end()) return {};
    // reportIds and reportIdLength run in parallel, so the position of the id selects its length.
    const uint16_t reportLength = collection.reportIdLength[static_cast<int>(ReportKind::Output)][found - ids.begin()];
    // The limit is the collection's output length, not the id's own. With an id length of 8 and a
    // collection length of 64, a 3-byte buffer becomes 8 bytes with five zeros at the end, 20
    // bytes go out as 20, and 65 are refused.
    if (length > collection.reportLength[static_cast<int>(ReportKind::Output)]) return {};
    std::vector<uint8_t> report(std::max<size_t>(reportLength, length), 0);
    std::memcpy(report.data(), bytes, length);
    return report;
}

// Common path of WriteFile and HidD_SetOutputReport, which differ in the pipe they name. The
// checks go from handle to access to report, and the first one that fails decides the error.
BOOL SendOutput(HANDLE handle, const void* buffer, DWORD length, OutputPipe pipe) {
    const auto file = FindFile(handle);
    if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!(file->Access() & GENERIC_WRITE) || !file->Opened().endpoint) return Fail(ERROR_ACCESS_DENIED, FALSE);
    const std::vector<uint8_t> report = OutputReport(*file, buffer, length);
    if (report.empty()) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    const auto& endpoint = file->Opened().endpoint;
    // Asking Connected() after the failure tells a device that went away from a transfer that
    // failed on a present one.
    if (!endpoint->SendOutput(report.data(), report.size(), pipe))
        return Fail(endpoint->Connected() ? ERROR_GEN_FAILURE : ERROR_DEVICE_NOT_CONNECTED, FALSE);
    return TRUE;
}

}  // namespace

std::shared_ptr<Backend> CurrentBackend() {
    std::lock_guard lock(backendMutex);
    // Created on first use, under the lock so that concurrent first callers share one backend.
    // Installing a null backend brings this default back at the next call.
    if (!installedBackend) installedBackend = MakeHidrawBackend("/sys", "/dev", KernelHidrawIo());
    return installedBackend;
}

bool UsesVirtualDevices() { return CurrentBackend()->IsVirtual(); }

void InstallBackend(std::shared_ptr<Backend> backend) {
    {
        // The block releases the mutex before the notification, so a woken scan can enter
        // CurrentBackend at once. Files already open keep the endpoint they were given.
        std::lock_guard lock(backendMutex);
        installedBackend = std::move(backend);
    }
    // A scan asleep until the old backend saw a change looks at the new one.
    NotifyInterfaceChange();
}

// Describes this thread's latest CreateFileW. It holds the default value unless that call failed
// in the backend's Open.
OpenRefusal LastOpenRefusal() { return lastRefusal; }

}  // namespace hid

using hid::Fail;

DWORD GetLastError() { return hid::lastError; }

void HidD_GetHidGuid(GUID* guid) {
    if (guid) *guid = hid::kHidGuid;
}

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, const wchar_t*, void*, DWORD flags) {
    if (!hid::SameGuid(classGuid) || !(flags & DIGCF_DEVICEINTERFACE))
        return Fail(ERROR_INVALID_PARAMETER, static_cast<HDEVINFO>(nullptr));
    // The unique_ptr frees the set if enumeration fails; on success release() hands it to the
    // caller.
    auto set = std::make_unique<HidDeviceInfoSet>();
    if (!hid::CurrentBackend()->Enumerate(set->paths)) return Fail(ERROR_GEN_FAILURE, static_cast<HDEVINFO>(nullptr));
    return set.release();
}

// Callers count memberIndex up from 0 until ERROR_NO_MORE_ITEMS ends the list.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, void*, const GUID* classGuid, DWORD memberIndex,
                                 SP_DEVICE_INTERFACE_DATA* data) {
    if (!set || !data || !hid::SameGuid(classGuid)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (memberIndex >= set->paths.size()) return Fail(ERROR_NO_MORE_ITEMS, FALSE);
    data->InterfaceClassGuid = hid::kHidGuid;
    data->Flags = 1;
    data->Reserved = memberIndex;
    return TRUE;
}

// Meant to be called twice: first with a null devicePath, which fails with
// ERROR_INSUFFICIENT_BUFFER but has already set requiredChars, then with a buffer of that size.
// The size is in characters and includes the terminator, so a 40-character path needs 41.
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* data, wchar_t* devicePath,
                                      DWORD bufferChars, DWORD* requiredChars, void*) {
    if (!set || !data || data->Reserved >= set->paths.size()) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    const std::wstring& path = set->paths[data->Reserved];
    const auto needed = static_cast<DWORD>(path.size() + 1);
    if (requiredChars) *requiredChars = needed;
    if (!devicePath || bufferChars < needed) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
    std::wmemcpy(devicePath, path.c_str(), needed);
    return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
    delete set;
    return TRUE;
}

HANDLE CreateFileW(const wchar_t* path, DWORD desiredAccess, DWORD shareMode, void*, DWORD disposition, DWORD flags,
                   HANDLE) {
    hid::lastRefusal = {};
    if (!path || disposition != OPEN_EXISTING) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    const auto parsed = hid::ParsePath(path);
    if (!parsed) return Fail(ERROR_DEVICE_NOT_CONNECTED, INVALID_HANDLE_VALUE);
    // Other access bits are dropped. A request with neither of these two counts as access 0, which
    // skips the sharing check and cannot read or write.
    const DWORD access = desiredAccess & (GENERIC_READ | GENERIC_WRITE);
    hid::OpenedInterface opened;
    DWORD error = 0;
    if (!hid::CurrentBackend()->Open(*parsed, access != 0, opened, error)) {
        hid::lastRefusal = {opened.refusal, opened.refusedNode};
        return Fail(error, INVALID_HANDLE_VALUE);
    }
    if (access != 0 && !hid::SharingAllows(path, access, shareMode))
        return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    auto file = std::make_shared<hid::HidFile>(path, access, shareMode, (flags & FILE_FLAG_OVERLAPPED) != 0,
                                               std::move(opened));
    {
        std::lock_guard lock(hid::openFilesMutex);
        // Closed handles go as new ones come, also when no open asks about sharing: the scan's
        // presence probes open one several times a second for as long as the program runs.
        std::erase_if(hid::openFiles, [](const auto& closed) { return closed.expired(); });
        hid::openFiles.push_back(file);
    }
    // Taken after openFilesMutex is released, so the two locks are not nested here.
    auto lock = win::detail::LockWaits();
    return win::detail::InsertHandleLocked(std::move(file));
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD length, DWORD* bytesRead, OVERLAPPED* overlapped) {
    if (bytesRead) *bytesRead = 0;
    const auto file = hid::FindFile(handle);
    if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!(file->Access() & GENERIC_READ) || !file->Opened().endpoint) return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (file->Overlapped() && !overlapped) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    OVERLAPPED own{};
    // A synchronous handle ignores the caller's OVERLAPPED and uses the local one, which must
    // outlive the transfer; the waiting Result call below ensures that.
    OVERLAPPED* transfer = file->Overlapped() ? overlapped : &own;
    DWORD error = 0;
    if (file->Queue().StartRead(buffer, length, transfer, &error)) {
        if (bytesRead) *bytesRead = static_cast<DWORD>(transfer->InternalHigh);
        return TRUE;
    }
    // On an overlapped handle a pending read is reported as FALSE with ERROR_IO_PENDING, and the
    // caller collects it through GetOverlappedResult. A synchronous handle goes on to wait here.
    if (error != ERROR_IO_PENDING || file->Overlapped()) return Fail(error, FALSE);
    if (!file->Queue().Result(transfer, bytesRead, TRUE, &error)) return Fail(error, FALSE);
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD length, DWORD* bytesWritten, OVERLAPPED* overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    if (!hid::SendOutput(handle, buffer, length, hid::OutputPipe::Interrupt)) return FALSE;
    // Reports the caller's length, even where OutputReport padded the data to a longer report.
    if (bytesWritten) *bytesWritten = length;
    return hid::CompleteAtOnce(overlapped, length);
}

BOOL GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait) {
    if (bytes) *bytes = 0;
    const auto file = hid::FindFile(handle);
    if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!overlapped) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    DWORD error = 0;
    // Result is asked on the input queue, so this serves reads. The wait holds a reference to the
    // file but not the wait lock.
    if (!file->Queue().Result(overlapped, bytes, wait, &error)) return Fail(error, FALSE);
    return TRUE;
}

BOOL CancelIo(HANDLE handle) {
    const auto file = hid::FindFile(handle);
    if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
    // The same queue cancel as in ~HidFile, but the file stays open and attached to its endpoint.
    file->Queue().Cancel();
    return TRUE;
}

BOOLEAN HidD_GetAttributes(HANDLE handle, HIDD_ATTRIBUTES* attributes) {
    const auto file = hid::FindFile(handle);
    if (!file || !attributes) return Fail(ERROR_INVALID_HANDLE, BOOLEAN{0});
    *attributes = file->Opened().attributes;
    // Set after the copy, which has just overwritten the caller's Size.
    attributes->Size = sizeof(HIDD_ATTRIBUTES);
    return 1;
}

// Needs no read or write access, so a handle opened with access 0 will do. The caller owns the
// result and must return it through HidD_FreePreparsedData.
BOOLEAN HidD_GetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* preparsed) {
    const auto file = hid::FindFile(handle);
    if (!file || !preparsed) return Fail(ERROR_INVALID_HANDLE, BOOLEAN{0});
    *preparsed = new HidpPreparsedData{file->Opened().description};
    return 1;
}

// Null is accepted, since deleting a null pointer does nothing.
BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed) {
    delete preparsed;
    return 1;
}

BOOLEAN HidD_SetOutputReport(HANDLE handle, const void* report, ULONG length) {
    return hid::SendOutput(handle, report, length, hid::OutputPipe::Control) ? 1 : 0;
}
