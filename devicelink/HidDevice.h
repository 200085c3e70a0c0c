#pragma once
// One HID interface: enumeration of the present interface paths, opening one path, its
// description (attributes, capabilities, report buffers and per-usage tables), and report I/O with
// a time-out and an abort that another thread may use to break off a blocking read.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/Hid.h"
#include "platform/win/Types.h"

// One usage source of a report: a button range or a single value.
struct HidData {
    BOOLEAN IsButtonData = 0;
    UCHAR Reserved = 0;
    USAGE UsagePage = 0;
    NTSTATUS Status = HIDP_STATUS_SUCCESS;
    ULONG ReportID = 0;
    BOOLEAN IsDataSet = 0;
    struct {
        ULONG UsageMin = 0;
        ULONG UsageMax = 0;
        ULONG MaxUsageLength = 0;
        std::vector<USAGE> Usages;   // the usages set, in report order; a 0 follows the last when not full
    } ButtonData;
    struct {
        USAGE Usage = 0;
        USHORT Reserved = 0;
        ULONG Value = 0;
        LONG ScaledValue = 0;
    } ValueData;
};

// Buffer, usage table and capabilities of one report type, allocated when the interface opens.
struct HidReportBlock {
    std::vector<BYTE> Buffer;
    std::vector<HidData> Data;
    std::vector<HIDP_BUTTON_CAPS> ButtonCaps;
    std::vector<HIDP_VALUE_CAPS> ValueCaps;
};

class CHidDevice {
public:
    static constexpr std::size_t kMaxPathChars = 259;

    CHidDevice();
    ~CHidDevice();
    CHidDevice(const CHidDevice&) = delete;
    CHidDevice& operator=(const CHidDevice&) = delete;

    // Replaces the path list with the present interfaces and rewinds it; false when enumeration failed.
    bool EnumDevices();
    // The next enumerated path, or nullptr when the list is empty or exhausted.
    const wchar_t* NextDevicePath();
    void FreeDevicePaths();

    // 1 when the interface was opened and described, else 0. A path of more than 259 characters
    // is refused without touching the open interface.
    int Open(const wchar_t* path, BOOL read, BOOL write, BOOL overlapped, BOOL exclusive);
    int Reopen();
    // Why the system refused the last open (error 0 when it did not: the open succeeded, or the
    // interface had gone); the node and errno, for telling the user what keeps a device out.
    hid::OpenRefusal GetOpenRefusal() const;
    // Breaks off pending I/O and waits for it to let go of the interface before closing it.
    void Close();
    // Breaks off a pending read or write; with none pending, the next one returns 0 at once.
    void Abort();
    // Forgets an abort that found nothing to break off, so that it cannot cost a later transfer
    // its data.
    void ClearAbort();
    bool IsOpen() const;

    // Nonzero when the transfer completed; *bytes gets the count (0 unless it completed).
    BOOL Read(void* buffer, DWORD length, DWORD* bytes, DWORD timeoutMs);
    BOOL Write(const void* buffer, DWORD length, DWORD* bytes, DWORD timeoutMs);

    // Fills the entries of the report's id from one received report; false when a value failed.
    static bool UnpackReport(const BYTE* report, USHORT reportLength, HIDP_REPORT_TYPE type, HidData* data,
                             ULONG dataCount, PHIDP_PREPARSED_DATA preparsed);
    // Whether the path still names a present interface (an open without access rights).
    static bool IsPathPresent(const wchar_t* path);

    USHORT GetVendorId() const { return attributes_.VendorID; }
    USHORT GetProductId() const { return attributes_.ProductID; }
    USHORT GetVersionNumber() const { return attributes_.VersionNumber; }
    USAGE GetUsagePage() const { return caps_.UsagePage; }
    USAGE GetUsage() const { return caps_.Usage; }
    USHORT GetInputReportLength() const { return caps_.InputReportByteLength; }
    const HIDP_CAPS& GetCaps() const { return caps_; }
    BYTE* GetInputReport() { return reports_[HidP_Input].Buffer.data(); }
    HidData* GetInputData() { return reports_[HidP_Input].Data.data(); }
    ULONG GetInputDataCount() const { return static_cast<ULONG>(reports_[HidP_Input].Data.size()); }
    PHIDP_PREPARSED_DATA GetPreparsedData() const { return preparsed_; }
    DWORD GetInterfaceNumber() const { return interfaceNumber_; }
    DWORD GetCollectionNumber() const { return collectionNumber_; }
    HANDLE GetHandle() const;
    const wchar_t* GetDevicePath() const { return devicePath_.c_str(); }

private:
    BOOL Transfer(bool read, void* buffer, DWORD length, DWORD* bytes, DWORD timeoutMs);
    // Both under ioMutex_.
    void ReleaseLocked(std::unique_lock<std::mutex>& lock);
    bool DescribeLocked();
    void BuildReportBlock(HIDP_REPORT_TYPE type, USHORT length);

    std::vector<std::wstring> paths_;
    std::size_t cursor_ = 0;
    BOOL readAccess_ = FALSE;
    BOOL writeAccess_ = FALSE;
    BOOL overlapped_ = FALSE;
    BOOL exclusive_ = FALSE;
    HANDLE handle_ = nullptr;
    hid::OpenRefusal refusal_;
    std::wstring devicePath_;
    PHIDP_PREPARSED_DATA preparsed_ = nullptr;
    HIDP_CAPS caps_{};
    HIDD_ATTRIBUTES attributes_{};
    HidReportBlock reports_[3];
    DWORD interfaceNumber_ = 0;
    DWORD collectionNumber_ = 0;
    HANDLE readEvent_ = nullptr;
    HANDLE writeEvent_ = nullptr;
    HANDLE abortEvent_ = nullptr;
    // A closing thread waits here until no transfer uses the handle any more.
    mutable std::mutex ioMutex_;
    std::condition_variable ioIdle_;
    int readsInProgress_ = 0;
    int writesInProgress_ = 0;
};
