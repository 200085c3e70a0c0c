#pragma once
// HID interfaces as SetupAPI and hid.dll present them to the device link: enumeration of the
// present interfaces, opening one by path, its attributes and capabilities, usages decoded from
// reports, and report I/O with a time-out and an abort event.
//
// Every interface is one top-level collection. Its path has the platform's form
//   hid#vid_320f&pid_505b&mi_01&col04#<backend path>
// (no "&col" part when the interface has a single top-level collection).
#include <cstdint>
#include <string>

#include "platform/win/ErrorCodes.h"
#include "platform/win/Types.h"

using UCHAR = uint8_t;
using BOOLEAN = uint8_t;
using USAGE = uint16_t;
using NTSTATUS = int32_t;

// ---- Report descriptions (hid.dll's parser) ----

struct HidpPreparsedData;
using PHIDP_PREPARSED_DATA = HidpPreparsedData*;

enum HIDP_REPORT_TYPE { HidP_Input = 0, HidP_Output = 1, HidP_Feature = 2 };

constexpr NTSTATUS HIDP_STATUS_SUCCESS = 0x00110000;
constexpr NTSTATUS HIDP_STATUS_NULL = static_cast<NTSTATUS>(0x80110001);
constexpr NTSTATUS HIDP_STATUS_INVALID_PREPARSED_DATA = static_cast<NTSTATUS>(0xC0110001);
constexpr NTSTATUS HIDP_STATUS_INVALID_REPORT_TYPE = static_cast<NTSTATUS>(0xC0110002);
constexpr NTSTATUS HIDP_STATUS_INVALID_REPORT_LENGTH = static_cast<NTSTATUS>(0xC0110003);
constexpr NTSTATUS HIDP_STATUS_USAGE_NOT_FOUND = static_cast<NTSTATUS>(0xC0110004);
constexpr NTSTATUS HIDP_STATUS_VALUE_OUT_OF_RANGE = static_cast<NTSTATUS>(0xC0110005);
constexpr NTSTATUS HIDP_STATUS_BAD_LOG_PHY_VALUES = static_cast<NTSTATUS>(0xC0110006);
constexpr NTSTATUS HIDP_STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0110007);
constexpr NTSTATUS HIDP_STATUS_INCOMPATIBLE_REPORT_ID = static_cast<NTSTATUS>(0xC011000A);

// Link collection arguments: 0 matches every collection, HIDP_LINK_COLLECTION_ROOT the top-level one.
constexpr USHORT HIDP_LINK_COLLECTION_UNSPECIFIED = 0;
constexpr USHORT HIDP_LINK_COLLECTION_ROOT = 0xFFFF;

struct HIDP_CAPS {
    USAGE Usage;
    USAGE UsagePage;
    USHORT InputReportByteLength;    // the report-id byte included, 0 when the collection has none
    USHORT OutputReportByteLength;
    USHORT FeatureReportByteLength;
    USHORT NumberLinkCollectionNodes;
    USHORT NumberInputButtonCaps;
    USHORT NumberInputValueCaps;
    USHORT NumberInputDataIndices;
    USHORT NumberOutputButtonCaps;
    USHORT NumberOutputValueCaps;
    USHORT NumberOutputDataIndices;
    USHORT NumberFeatureButtonCaps;
    USHORT NumberFeatureValueCaps;
    USHORT NumberFeatureDataIndices;
};

struct HIDP_USAGE_RANGE {
    USAGE UsageMin;
    USAGE UsageMax;
    USHORT DataIndexMin;
    USHORT DataIndexMax;
};

struct HIDP_USAGE_SINGLE {
    USAGE Usage;
    USAGE Reserved1;
    USHORT DataIndex;
    USHORT Reserved2;
};

// Buttons: array items and one-bit variable items.
struct HIDP_BUTTON_CAPS {
    USAGE UsagePage;
    UCHAR ReportID;
    USHORT BitField;
    USHORT LinkCollection;
    USAGE LinkUsage;
    USAGE LinkUsagePage;
    BOOLEAN IsRange;
    BOOLEAN IsAbsolute;
    USHORT ReportCount;
    union {
        HIDP_USAGE_RANGE Range;
        HIDP_USAGE_SINGLE NotRange;
    };
};

struct HIDP_VALUE_CAPS {
    USAGE UsagePage;
    UCHAR ReportID;
    USHORT BitField;
    USHORT LinkCollection;
    USAGE LinkUsage;
    USAGE LinkUsagePage;
    BOOLEAN IsRange;
    BOOLEAN IsAbsolute;
    BOOLEAN HasNull;
    USHORT BitSize;
    USHORT ReportCount;
    ULONG UnitsExp;
    ULONG Units;
    LONG LogicalMin;
    LONG LogicalMax;
    LONG PhysicalMin;
    LONG PhysicalMax;
    union {
        HIDP_USAGE_RANGE Range;
        HIDP_USAGE_SINGLE NotRange;
    };
};

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps);
// usagePage and usage 0 match any; *length holds the array's capacity and receives the count copied.
NTSTATUS HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                    HIDP_BUTTON_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA preparsed);
NTSTATUS HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                   HIDP_VALUE_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA preparsed);
// The most usages HidP_GetUsages can return for the page (0: every page).
ULONG HidP_MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage, PHIDP_PREPARSED_DATA preparsed);
// The button usages set in a report (byte 0 the report id), in descriptor order. *length holds the
// list's capacity and receives the count stored; HIDP_STATUS_BUFFER_TOO_SMALL when more were set.
NTSTATUS HidP_GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE* usageList,
                        ULONG* length, PHIDP_PREPARSED_DATA preparsed, const void* report, ULONG reportLength);
// The raw bits of a value usage.
NTSTATUS HidP_GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                            ULONG* value, PHIDP_PREPARSED_DATA preparsed, const void* report, ULONG reportLength);
// The value mapped from its logical onto its physical range.
NTSTATUS HidP_GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                  LONG* value, PHIDP_PREPARSED_DATA preparsed, const void* report,
                                  ULONG reportLength);

// ---- Enumeration (SetupAPI) ----

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

struct HidDeviceInfoSet;
using HDEVINFO = HidDeviceInfoSet*;   // nullptr when the set cannot be had

constexpr DWORD DIGCF_PRESENT = 0x02;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;

struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;
    GUID InterfaceClassGuid;
    DWORD Flags;
    ULONG_PTR Reserved;   // index of the member
};

void HidD_GetHidGuid(GUID* guid);
// A snapshot of the present interfaces of the class.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, const wchar_t* enumerator, void* parent, DWORD flags);
// FALSE with ERROR_NO_MORE_ITEMS past the last member.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, void* deviceInfo, const GUID* classGuid, DWORD memberIndex,
                                 SP_DEVICE_INTERFACE_DATA* data);
// The member's device path: the characters needed (with the terminating zero) go to *requiredChars;
// with a buffer of at least that many the path is copied, else FALSE with ERROR_INSUFFICIENT_BUFFER.
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* data, wchar_t* devicePath,
                                      DWORD bufferChars, DWORD* requiredChars, void* deviceInfo);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// ---- Opening an interface and report I/O (kernel32 over the HID class driver) ----

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;


// The state of one overlapped transfer. Internal and InternalHigh belong to the layer
// (status and byte count); hEvent is set when the transfer completes or is cancelled.
struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};

// The error of the calling thread's last failed call of this layer.
DWORD GetLastError();

// Opens a HID interface path as enumerated. Desired access 0 opens nothing but tells whether the
// interface is still the one the path names. INVALID_HANDLE_VALUE on failure; CloseHandle closes.
HANDLE CreateFileW(const wchar_t* path, DWORD desiredAccess, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// One input report per read (byte 0 the report id, 0 for unnumbered reports), zero-filled to the
// collection's input report length; the buffer must hold that length. Overlapped handles:
// FALSE with ERROR_IO_PENDING while the transfer runs.
BOOL ReadFile(HANDLE file, void* buffer, DWORD length, DWORD* bytesRead, OVERLAPPED* overlapped);
// One output report on the interrupt pipe; byte 0 the report id.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD length, DWORD* bytesWritten, OVERLAPPED* overlapped);
// wait: until the transfer completes or is cancelled; else FALSE with ERROR_IO_INCOMPLETE while it runs.
BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait);
// Cancels the handle's pending transfers; they complete with ERROR_OPERATION_ABORTED.
BOOL CancelIo(HANDLE file);

// ---- The HID class driver (hid.dll) ----

struct HIDD_ATTRIBUTES {
    ULONG Size;
    USHORT VendorID;
    USHORT ProductID;
    USHORT VersionNumber;
};

BOOLEAN HidD_GetAttributes(HANDLE file, HIDD_ATTRIBUTES* attributes);
BOOLEAN HidD_GetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* preparsed);
BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsed);
// One output report on the control pipe (a SET_REPORT request); byte 0 the report id.
BOOLEAN HidD_SetOutputReport(HANDLE file, const void* report, ULONG length);

// ---- Backend choice (our own) ----

namespace hid {

// Picks the backend from SELA_HID: unset or empty the hidraw backend; "virtual" plugs every
// registered virtual device model, "virtual:keyboard,mouse" the named ones. Returns a line that
// tells what was picked, or an error text (an unknown model name) with ok false.
struct BackendChoice {
    bool ok = true;
    std::string description;
    bool virtualDevices = false;   // the virtual bus, not the machine's devices
};
BackendChoice SelectBackendFromEnvironment();

// The real devices, through hidraw nodes found under a sysfs root and opened under a device root.
void UseHidrawBackend(const std::string& sysfsRoot = "/sys", const std::string& deviceRoot = "/dev");
// The in-process bus of platform/hid/VirtualBus.h.
void UseVirtualBackend();
// Whether the installed backend is the virtual bus: the devices are models, not hardware.
bool UsesVirtualDevices();

// Why the system refused the calling thread's last failed CreateFileW: the node it could not open
// and the errno it gave. Error 0 when that failure was not the system's refusal of a present node
// (a path of no present interface, a sharing conflict) or the last CreateFileW succeeded.
struct OpenRefusal {
    int error = 0;
    std::string node;
};
OpenRefusal LastOpenRefusal();

// Whether the backend tells when interfaces come or go (both backends do; the hidraw one when it
// can watch its device folder), so that a scan may sleep until then rather than poll.
bool ReportsInterfaceChanges();
// Sets the event whenever interfaces may have come or gone, or another backend was installed,
// for as long as the subscription lives.
class InterfaceChangeSubscription {
public:
    explicit InterfaceChangeSubscription(HANDLE event);
    ~InterfaceChangeSubscription();
    InterfaceChangeSubscription(const InterfaceChangeSubscription&) = delete;
    InterfaceChangeSubscription& operator=(const InterfaceChangeSubscription&) = delete;

private:
    HANDLE event_;
};

}  // namespace hid
