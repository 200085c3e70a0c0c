// The HidP_ functions over our own report-descriptor parser.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/hid/Hid.h"
#include "platform/hid/PreparsedData.h"

namespace {

using hid::Collection;
using hid::Control;
using hid::ReportKind;

// Must pass before KindOf is used: the type comes from the caller and may hold a number outside
// the enumeration.
bool ValidType(HIDP_REPORT_TYPE type) { return type >= HidP_Input && type <= HidP_Feature; }

// Relies on both enumerations numbering input, output and feature alike. HidP_GetCaps uses the
// same numbers as array indices.
ReportKind KindOf(HIDP_REPORT_TYPE type) { return static_cast<ReportKind>(type); }

// The root constant is a special value, not an index, so it is translated to node 0; other values
// are compared as node indices.
bool LinkMatches(const Control& control, USHORT linkCollection) {
    if (linkCollection == HIDP_LINK_COLLECTION_UNSPECIFIED) return true;
    if (linkCollection == HIDP_LINK_COLLECTION_ROOT) return control.linkCollection == 0;
    return control.linkCollection == linkCollection;
}

bool UsageMatches(const Control& control, USAGE usage) {
    return usage == 0 || (usage >= control.usageMin && usage <= control.usageMax);
}

// One template serves both caps structures, which share these field names. The control's
// linkCollection must be a valid index into collection.nodes, as it is not checked here.
template <typename Caps>
void FillCommon(const Collection& collection, const Control& control, Caps& caps) {
    const hid::LinkNode& node = collection.nodes[control.linkCollection];
    caps.UsagePage = control.usagePage;
    caps.ReportID = control.reportId;
    caps.BitField = control.bitField;
    caps.LinkCollection = control.linkCollection;
    caps.LinkUsage = node.usage;
    caps.LinkUsagePage = node.usagePage;
    caps.IsRange = control.isRange;
    // Bit 2 of a HID main item is clear for absolute data and set for relative data.
    caps.IsAbsolute = (control.bitField & 0x04) == 0;
    caps.ReportCount = control.reportCount;
    // Only the form that IsRange announces is filled, so callers must test IsRange before reading
    // either.
    if (control.isRange) {
        caps.Range = HIDP_USAGE_RANGE{control.usageMin, control.usageMax, control.dataIndexMin, control.dataIndexMax};
    } else {
        caps.NotRange = HIDP_USAGE_SINGLE{control.usageMin, 0, control.dataIndexMin, 0};
    }
}

void Fill(const Collection& collection, const Control& control, HIDP_BUTTON_CAPS& caps) {
    caps = HIDP_BUTTON_CAPS{};
    FillCommon(collection, control, caps);
}

void Fill(const Collection& collection, const Control& control, HIDP_VALUE_CAPS& caps) {
    caps = HIDP_VALUE_CAPS{};
    FillCommon(collection, control, caps);
    // Bit 6 of a HID main item marks a field with a null state, a value outside the logical range
    // that means no data.
    caps.HasNull = (control.bitField & 0x40) != 0;
    caps.BitSize = control.bitSize;
    caps.UnitsExp = control.unitsExp;
    caps.Units = control.units;
    caps.LogicalMin = control.logicalMin;
    caps.LogicalMax = control.logicalMax;
    caps.PhysicalMin = control.physicalMin;
    caps.PhysicalMax = control.physicalMax;
}

// On entry *length is the capacity of caps, on return the number copied. Zero for the page or the
// usage matches everything. With room for 2 and 5 matches, 2 are copied, *length becomes 2 and the
// status is still success. The early error returns leave *length alone.
template <typename Caps>
NTSTATUS GetSpecificCaps(HIDP_REPORT_TYPE type, bool buttons, USAGE usagePage, USHORT linkCollection, USAGE usage,
                         Caps* caps, USHORT* length, PHIDP_PREPARSED_DATA preparsed) {
    if (!preparsed || !length) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    const Collection& collection = preparsed->collection;
    USHORT copied = 0;
    bool found = false;
    for (const Control& control : collection.controls) {
        if (control.kind != KindOf(type) || control.isButton != buttons) continue;
        if (usagePage != 0 && control.usagePage != usagePage) continue;
        if (!LinkMatches(control, linkCollection) || !UsageMatches(control, usage)) continue;
        // Set before the capacity test, so a null caps or a full array does not turn a match into
        // "usage not found".
        found = true;
        if (caps && copied < *length) Fill(collection, control, caps[copied++]);
    }
    *length = copied;
    return found ? HIDP_STATUS_SUCCESS : HIDP_STATUS_USAGE_NOT_FOUND;
}

// Report bytes after the id byte.
struct ReportData {
    // Points into the caller's report buffer, so a ReportData must not outlive the call that
    // opened it.
    const uint8_t* bytes;
    size_t size;
    uint8_t id;
};

bool OpenReport(const void* report, ULONG reportLength, ReportData& data) {
    if (!report || reportLength == 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(report);
    // The length given by the caller counts the id byte: a 9-byte report leaves 8 data bytes, and
    // a 1-byte report is accepted with none.
    data = ReportData{bytes + 1, reportLength - 1u, bytes[0]};
    return true;
}

// Bit offsets count from the first byte after the id, matching the offsets stored in the controls.
uint32_t FieldValue(const ReportData& data, uint32_t bitOffset, uint16_t bitSize) {
    return hid::ExtractBits(data.bytes, data.size, bitOffset, bitSize);
}

// Flipping the sign bit and subtracting it again copies it upwards. For 8 bits, 0xFF becomes 0x7F
// and then -1, while 0x7F becomes 0xFF and then 127. The raw value must have no bits set above the
// given width. Widths of 0 and of 32 or more skip this, as the shift would be undefined or there
// is nothing to extend.
int32_t SignExtend(uint32_t raw, uint16_t bits) {
    if (bits == 0 || bits >= 32) return static_cast<int32_t>(raw);
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((raw ^ sign) - sign);
}

// An array field's value; nullopt when a field wider than 32 bits holds one no 32-bit logical
// extent can reach (its high bits neither all clear nor, for a signed extent, a sign's copies).
std::optional<int64_t> ArrayFieldValue(const Control& control, const ReportData& data, uint32_t bitOffset) {
    const uint32_t raw = FieldValue(data, bitOffset, control.bitSize);
    const bool negative = control.logicalMin < 0 && control.bitSize >= 32 && (raw & 0x80000000u) != 0;
    // Checks the rest of a wide field in pieces of up to 32 bits. For a signed 40-bit field
    // holding -1, the low part is 0xFFFFFFFF and the remaining 8 bits must be 0xFF.
    for (uint32_t bit = 32; bit < control.bitSize; bit += 32) {
        const uint16_t bits = static_cast<uint16_t>(std::min<uint32_t>(32, control.bitSize - bit));
        const uint32_t high = FieldValue(data, bitOffset + bit, bits);
        // A full 32-bit piece has its own case because shifting a 32-bit value by 32 is undefined.
        const uint32_t expected = negative ? (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u) : 0;
        if (high != expected) return std::nullopt;
    }
    // The 64-bit result keeps unsigned values above 0x7FFFFFFF positive when they are compared
    // with the logical range.
    return control.logicalMin < 0 ? int64_t{SignExtend(raw, control.bitSize)} : int64_t{raw};
}

// Appends the usages a button control has set in the report.
void CollectUsages(const Control& control, const ReportData& data, USAGE* list, ULONG capacity, ULONG& stored,
                   ULONG& found) {
    auto add = [&](uint32_t usage) {
        // Counts usages beyond the capacity too, which is how HidP_GetUsages learns that the list
        // was too short.
        ++found;
        if (list && stored < capacity) list[stored++] = static_cast<USAGE>(usage);
    };
    if (control.isArray) {
        // Computed in 32 bits because the full range 0 to 0xFFFF spans 65536 usages, one more than
        // 16 bits hold.
        const uint32_t span = uint32_t{control.usageMax} - control.usageMin + 1u;
        for (uint16_t i = 0; i < control.arrayCount; ++i) {
            const auto value = ArrayFieldValue(control, data, control.arrayBitOffset + uint32_t{i} * control.bitSize);
            // A slot outside the logical range names no control and is skipped.
            if (!value || *value < control.logicalMin || *value > control.logicalMax) continue;
            // Turns the slot's value into a position within this control's usages. With logicalMin
            // 0, arrayBase 10 and usageMin 0x20, the value 12 gives index 2 and usage 0x22, while
            // 5 gives -5 and is not this control's.
            const int64_t index = *value - control.logicalMin - control.arrayBase;
            // A negative index wraps here, but the test on the next line then discards the result.
            const uint32_t usage = control.usageMin + static_cast<uint32_t>(index);
            if (index >= 0 && index < span && usage != 0) add(usage);   // usage 0 means "no control"
        }
        return;
    }
    for (uint16_t i = 0; i < control.reportCount; ++i) {
        if (FieldValue(data, control.bitOffset + i, 1) == 0) continue;
        // When there are more bits than usages, the last usage covers the rest. With usages 1 to 3
        // and five bits, bits 2, 3 and 4 all report usage 3, so it can appear more than once.
        add(std::min<uint32_t>(uint32_t{control.usageMin} + i, control.usageMax));
    }
}

// The value control carrying the usage in this report; the status says why there is none. A
// field wider than the 32 bits a value call returns is refused, as the platform refuses it.
NTSTATUS FindValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                   PHIDP_PREPARSED_DATA preparsed, const ReportData& data, const Control*& out) {
    // Remembers a match under another report id, so the caller can tell a wrong report from a
    // usage the collection lacks.
    bool otherReport = false;
    for (const Control& control : preparsed->collection.controls) {
        // Zero is no wildcard here, unlike in the caps functions: page and usage must both match,
        // and the first control that fits this report decides.
        if (control.kind != KindOf(type) || control.isButton || control.usagePage != usagePage) continue;
        if (!LinkMatches(control, linkCollection) || usage < control.usageMin || usage > control.usageMax) continue;
        if (control.reportId != data.id) {
            otherReport = true;
            continue;
        }
        if (control.bitSize > 32) return HIDP_STATUS_BUFFER_TOO_SMALL;
        // Points into the preparsed data, so it is valid only as long as that is.
        out = &control;
        return HIDP_STATUS_SUCCESS;
    }
    return otherReport ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
}

// Picks the field by the usage's distance from usageMin. With usageMin 0x30, 16-bit fields and
// bitOffset 8, usage 0x31 is field 1 at bit 24. Usages beyond the last field share it. FindValue
// must have matched the usage first, or the subtraction would wrap.
uint32_t RawValue(const Control& control, USAGE usage, const ReportData& data) {
    const uint32_t field = std::min<uint32_t>(uint32_t{usage} - control.usageMin, control.reportCount - 1u);
    return FieldValue(data, control.bitOffset + field * control.bitSize, control.bitSize);
}

}  // namespace

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps) {
    if (!preparsed || !caps) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    const Collection& collection = preparsed->collection;
    *caps = HIDP_CAPS{};
    caps->Usage = collection.usage;
    caps->UsagePage = collection.usagePage;
    caps->InputReportByteLength = collection.reportLength[0];
    caps->OutputReportByteLength = collection.reportLength[1];
    caps->FeatureReportByteLength = collection.reportLength[2];
    caps->NumberLinkCollectionNodes = static_cast<USHORT>(collection.nodes.size());
    USHORT* buttons[] = {&caps->NumberInputButtonCaps, &caps->NumberOutputButtonCaps, &caps->NumberFeatureButtonCaps};
    USHORT* values[] = {&caps->NumberInputValueCaps, &caps->NumberOutputValueCaps, &caps->NumberFeatureValueCaps};
    for (const Control& control : collection.controls) {
        const int k = static_cast<int>(control.kind);
        // Counts control entries, not single buttons: one entry covering eight buttons adds 1.
        ++*(control.isButton ? buttons[k] : values[k]);
    }
    caps->NumberInputDataIndices = collection.dataIndices[0];
    caps->NumberOutputDataIndices = collection.dataIndices[1];
    caps->NumberFeatureDataIndices = collection.dataIndices[2];
    return HIDP_STATUS_SUCCESS;
}

NTSTATUS HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                    HIDP_BUTTON_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA preparsed) {
    return GetSpecificCaps(type, true, usagePage, linkCollection, usage, caps, length, preparsed);
}

NTSTATUS HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                   HIDP_VALUE_CAPS* caps, USHORT* length, PHIDP_PREPARSED_DATA preparsed) {
    return GetSpecificCaps(type, false, usagePage, linkCollection, usage, caps, length, preparsed);
}

// Gives a list size for HidP_GetUsages. An array slot reports at most one usage and a bitmap one
// per bit, so 8 single bits and 6 slots give 14. Controls of all report ids are summed, though one
// report carries only its own. Bad arguments give 0, the same as no buttons.
ULONG HidP_MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage, PHIDP_PREPARSED_DATA preparsed) {
    if (!preparsed || !ValidType(type)) return 0;
    ULONG total = 0;
    for (const Control& control : preparsed->collection.controls) {
        if (control.kind != KindOf(type) || !control.isButton) continue;
        if (usagePage != 0 && control.usagePage != usagePage) continue;
        total += control.isArray ? control.arrayCount : control.reportCount;
    }
    return total;
}

NTSTATUS HidP_GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE* usageList,
                        ULONG* length, PHIDP_PREPARSED_DATA preparsed, const void* report, ULONG reportLength) {
    if (!preparsed || !length) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    ReportData data{};
    if (!OpenReport(report, reportLength, data)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    // Saved now because *length is later overwritten with the number stored.
    const ULONG capacity = *length;
    ULONG stored = 0;
    ULONG found = 0;
    bool pageSeen = false;
    bool reportSeen = false;
    for (const Control& control : preparsed->collection.controls) {
        if (control.kind != KindOf(type) || !control.isButton) continue;
        if (usagePage != 0 && control.usagePage != usagePage) continue;
        if (!LinkMatches(control, linkCollection)) continue;
        // The two flags separate a page or link that has no buttons from one whose buttons sit in
        // another report.
        pageSeen = true;
        if (control.reportId != data.id) continue;
        reportSeen = true;
        CollectUsages(control, data, usageList, capacity, stored, found);
    }
    *length = stored;
    if (!pageSeen) return HIDP_STATUS_USAGE_NOT_FOUND;
    if (!reportSeen) return HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
    // If the list is too short, *length holds the number stored, not the number needed. No pressed
    // button is a success with length 0.
    return found > capacity ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

// Returns the field's bits without sign extension, so an 8-bit field holding -1 reads as 255.
NTSTATUS HidP_GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                            ULONG* value, PHIDP_PREPARSED_DATA preparsed, const void* report, ULONG reportLength) {
    if (!preparsed || !value) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    ReportData data{};
    if (!OpenReport(report, reportLength, data)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    const Control* control = nullptr;
    const NTSTATUS status = FindValue(type, usagePage, linkCollection, usage, preparsed, data, control);
    if (status != HIDP_STATUS_SUCCESS) return status;
    *value = RawValue(*control, usage, data);
    return HIDP_STATUS_SUCCESS;
}

NTSTATUS HidP_GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                  LONG* value, PHIDP_PREPARSED_DATA preparsed, const void* report,
                                  ULONG reportLength) {
    if (!preparsed || !value) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    ReportData data{};
    if (!OpenReport(report, reportLength, data)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    const Control* control = nullptr;
    const NTSTATUS status = FindValue(type, usagePage, linkCollection, usage, preparsed, data, control);
    if (status != HIDP_STATUS_SUCCESS) return status;
    *value = 0;
    // Physical extents both 0 stand for the logical ones.
    const bool physicalDefault = control->physicalMin == 0 && control->physicalMax == 0;
    const int64_t logicalMin = control->logicalMin;
    const int64_t logicalMax = control->logicalMax;
    const int64_t physicalMin = physicalDefault ? logicalMin : control->physicalMin;
    const int64_t physicalMax = physicalDefault ? logicalMax : control->physicalMax;
    // Rejects empty or reversed extents, which also keeps the divisor below from being zero.
    if (logicalMin >= logicalMax || physicalMin >= physicalMax) return HIDP_STATUS_BAD_LOG_PHY_VALUES;
    const uint32_t raw = RawValue(*control, usage, data);
    // The sign of logicalMin decides whether the field is signed: 0xFF in 8 bits is -1 with a
    // negative minimum and 255 otherwise.
    const int64_t logical = logicalMin < 0 ? SignExtend(raw, control->bitSize) : int64_t{raw};
    // On either status *value is already 0.
    if (logical < logicalMin || logical > logicalMax)
        return (control->bitField & 0x40) ? HIDP_STATUS_NULL : HIDP_STATUS_VALUE_OUT_OF_RANGE;
    // Both factors lie below 2^32, so their product fits 64 unsigned bits (not signed ones).
    const uint64_t scaled = static_cast<uint64_t>(logical - logicalMin) * static_cast<uint64_t>(physicalMax - physicalMin) /
                            static_cast<uint64_t>(logicalMax - logicalMin);
    *value = static_cast<LONG>(static_cast<int64_t>(scaled) + physicalMin);
    return HIDP_STATUS_SUCCESS;
}
