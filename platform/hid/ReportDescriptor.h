#pragma once
// A HID report descriptor split into its top-level collections, each with the controls
// (one per usage or usage range of a main item) that the HidP_ functions describe and decode.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hid {

enum class ReportKind { Input = 0, Output = 1, Feature = 2 };
constexpr int kReportKinds = 3;

struct LinkNode {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t parent = 0;
    uint8_t type = 0;   // collection type of the descriptor (1 application, 0 physical, 2 logical, ...)
};

// One usage or usage range of one main item.
struct Control {
    ReportKind kind = ReportKind::Input;
    uint8_t reportId = 0;
    bool isButton = false;
    bool isArray = false;
    bool isRange = false;
    uint16_t usagePage = 0;
    uint16_t usageMin = 0;
    uint16_t usageMax = 0;
    uint16_t dataIndexMin = 0;
    uint16_t dataIndexMax = 0;
    uint16_t bitField = 0;        // the main item's flag bits
    uint16_t linkCollection = 0;  // index into Collection::nodes
    uint16_t bitSize = 0;
    uint16_t reportCount = 0;     // fields this control covers
    uint32_t bitOffset = 0;       // first of those fields, from the start of the report data (after the id byte)
    // Array items: every control of the item sees all of the item's fields; a field value selects
    // the usage at (value - logicalMin) of the item's usage list, in which this control starts at arrayBase.
    uint32_t arrayBitOffset = 0;
    uint16_t arrayCount = 0;
    uint32_t arrayBase = 0;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    uint32_t units = 0;
    uint32_t unitsExp = 0;
};

struct Collection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    std::vector<LinkNode> nodes;   // node 0 is the top-level collection itself
    std::vector<Control> controls;
    std::vector<uint8_t> reportIds[kReportKinds];   // ids this collection uses, in order of appearance
    std::vector<uint16_t> reportIdLength[kReportKinds];   // bytes of each of those reports, the id byte included
    uint16_t reportLength[kReportKinds] = {0, 0, 0};   // bytes of the longest report, the id byte included
    uint16_t dataIndices[kReportKinds] = {0, 0, 0};
    // It shares a report id with another top-level collection: it keeps its place (and number)
    // in the descriptor but has no controls or reports and is not offered.
    bool refused = false;

    bool OwnsReport(ReportKind kind, uint8_t id) const;
    bool OwnsInputId(uint8_t id) const { return OwnsReport(ReportKind::Input, id); }
};

struct ReportDescriptor {
    bool numbered = false;   // the descriptor declares report ids; otherwise every report carries id 0
    std::vector<Collection> collections;

    // The collection that receives input reports of this id; -1 when none does.
    int CollectionOfInput(uint8_t id) const;
};

// Parses a report descriptor; nullopt with a reason when it is malformed or out of this layer's limits.
std::optional<ReportDescriptor> ParseReportDescriptor(const uint8_t* data, size_t size, std::string* error = nullptr);

// Reads the low 32 bits of a field of `bits` bits at bit `offset` of a little-endian byte string;
// bits past the string's end read as 0.
uint32_t ExtractBits(const uint8_t* data, size_t size, uint32_t offset, uint16_t bits);

}  // namespace hid
