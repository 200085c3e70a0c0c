/*
 * Turns the bytes of a HID report descriptor into top-level collections with their controls,
 * report ids and report lengths. Walk cuts the bytes into items: global items change a state that
 * lasts, local items gather usages for the next main item, and a main item opens or closes a
 * collection or lays out fields from both. Run then checks what can only be judged at the end and
 * empties the refused collections. An error anywhere rejects the whole descriptor, while a report
 * id shared between collections costs only those collections.
 */
#include "platform/hid/ReportDescriptor.h"

#include <algorithm>
#include <map>
#include <utility>

namespace hid {
namespace {

// Limits well beyond any real device; they keep a hostile descriptor from costing memory or time.
constexpr uint32_t kMaxReportBytes = 4096;
constexpr size_t kMaxUsageSpans = 1024;
constexpr size_t kMaxControls = 4096;
constexpr size_t kMaxDepth = 32;
constexpr size_t kMaxPushes = 16;
// Report fields all controls of a collection look at together (in 32-bit words): what decoding one
// report costs.
constexpr uint32_t kMaxControlFields = 65536;
// Data indices of one report type are 16-bit numbers, as are the platform's counts of them.
constexpr uint32_t kMaxDataIndices = 0xFFFF;

// The values are the type bits of an item's prefix. The fourth value, 3, is reserved, and Walk
// passes over such items.
enum ItemType { kMain = 0, kGlobal = 1, kLocal = 2 };

// Push and Pop save and restore this as a whole, report id and usage page included.
struct Globals {
    uint16_t usagePage = 0;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    uint32_t unitsExp = 0;
    uint32_t units = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

// A usage as a local item gives it: with a page of its own (a 4-byte item) or without, in which
// case the usage page in force at the main item applies.
struct LocalUsage {
    uint32_t value = 0;   // page << 16 | usage when paged, else the usage
    bool paged = false;
    uint16_t Page(uint16_t pageInForce) const { return paged ? static_cast<uint16_t>(value >> 16) : pageInForce; }
    uint16_t Usage() const { return static_cast<uint16_t>(value & 0xFFFF); }
};

// The page stays open until the main item, since a usage page item may still follow the usage it
// applies to.
struct LocalSpan {
    LocalUsage min;
    LocalUsage max;
    bool isRange = false;
};

struct UsageSpan {
    uint16_t page = 0;
    uint16_t min = 0;
    uint16_t max = 0;
    bool isRange = false;
    // Counted in 32 bits because the full range 0 to 0xFFFF has 65536 usages. It needs max to be
    // no less than min, which ResolveSpans checks.
    uint32_t Count() const { return uint32_t{max} - min + 1u; }
};

struct Locals {
    std::vector<LocalSpan> spans;
    bool haveMin = false;
    LocalUsage pendingMin;
    void Clear() { *this = Locals{}; }
};

// Widens by the item's own size: one byte 0xFF is -1, two bytes 0x00FF are 255. An item without
// data has raw 0 and stays 0.
int32_t SignedData(uint32_t raw, int size) {
    switch (size) {
    case 1: return static_cast<int8_t>(raw);
    case 2: return static_cast<int16_t>(raw);
    default: return static_cast<int32_t>(raw);
    }
}

// Good for one run: Run moves the result out, and nothing resets the state.
class Parser {
public:
    Parser(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    std::optional<ReportDescriptor> Run(std::string* error) {
        if (!Walk()) {
            if (error) *error = error_;
            return std::nullopt;
        }
        if (!stack_.empty()) return Fail(error, "collection not closed");
        if (result_.collections.empty()) return Fail(error, "no top-level collection");
        // An id may first appear after fields that had none, so this can be told only once all
        // items are read.
        if (result_.numbered && unnumberedItems_) return Fail(error, "report without an id in a numbered descriptor");
        // Without ids, nothing in a report says which of the collections it belongs to.
        if (!result_.numbered && result_.collections.size() > 1)
            return Fail(error, "several top-level collections without report ids");
        for (Collection& collection : result_.collections) {
            // A refused collection stays in the list, so the indices of the others do not shift.
            if (!collection.refused) continue;
            // Nothing of a refused collection is offered, nor are its reports routed to it.
            collection.controls.clear();
            for (int k = 0; k < kReportKinds; ++k) {
                collection.reportIds[k].clear();
                collection.reportIdLength[k].clear();
                collection.reportLength[k] = 0;
                collection.dataIndices[k] = 0;
            }
        }
        return std::move(result_);
    }

private:
    std::optional<ReportDescriptor> Fail(std::string* error, const char* why) {
        if (error) *error = why;
        return std::nullopt;
    }

    bool Error(const char* why) {
        error_ = why;
        return false;
    }

    bool Walk() {
        size_t pos = 0;
        while (pos < size_) {
            const uint8_t prefix = data_[pos++];
            if (prefix == 0xFE) {   // long item: skipped, as no defined long item exists
                // Makes sure the length byte and the tag byte exist before the length is read. For
                // FE 03 the position then moves on by 5: those two bytes and 3 of data.
                if (pos + 2 > size_) return Error("truncated long item");
                pos += 2 + size_t{data_[pos]};
                if (pos > size_) return Error("truncated long item");
                continue;
            }
            // Size code 3 means four bytes. Prefix 0x27, for example, has size code 3, type 1 and
            // tag 2: a logical maximum with four bytes of data.
            const int size = (prefix & 3) == 3 ? 4 : (prefix & 3);
            if (pos + size_t(size) > size_) return Error("truncated item");
            uint32_t raw = 0;
            // Data is little-endian: bytes 01 02 give 0x0201.
            for (int i = 0; i < size; ++i) raw |= uint32_t{data_[pos + i]} << (8 * i);
            pos += size;
            const int type = (prefix >> 2) & 3;
            const int tag = prefix >> 4;
            bool ok = true;
            if (type == kMain) ok = Main(tag, raw);
            else if (type == kGlobal) ok = Global(tag, raw, size);
            else if (type == kLocal) ok = Local(tag, raw, size);
            if (!ok) return false;
        }
        return true;
    }

    bool Global(int tag, uint32_t raw, int size) {
        switch (tag) {
        case 0x0: globals_.usagePage = static_cast<uint16_t>(raw); break;
        case 0x1: globals_.logicalMin = SignedData(raw, size); break;
        // The sign of the minimum in force decides how the maximum is read: after minimum 0, the
        // byte 0xFF is 255; after -127 it would be -1. The minimum therefore has to come first.
        case 0x2: globals_.logicalMax = globals_.logicalMin < 0 ? SignedData(raw, size) : static_cast<int32_t>(raw); break;
        case 0x3: globals_.physicalMin = SignedData(raw, size); break;
        case 0x4: globals_.physicalMax = globals_.physicalMin < 0 ? SignedData(raw, size) : static_cast<int32_t>(raw); break;
        case 0x5: globals_.unitsExp = raw; break;
        case 0x6: globals_.units = raw; break;
        case 0x7:   // fields wider than 32 bits are allowed; only the report's length bounds them
            if (raw > kMaxReportBytes * 8) return Error("report size too large");
            globals_.reportSize = raw;
            break;
        case 0x8:
            // Id 0 is kept free because it stands for reports without an id throughout the parser.
            if (raw == 0 || raw > 0xFF) return Error("report id out of range");
            globals_.reportId = static_cast<uint8_t>(raw);
            result_.numbered = true;
            break;
        case 0x9:
            if (raw > kMaxReportBytes * 8) return Error("report count too large");
            globals_.reportCount = raw;
            break;
        case 0xA:
            if (pushed_.size() >= kMaxPushes) return Error("push stack too deep");
            pushed_.push_back(globals_);
            break;
        case 0xB:
            if (pushed_.empty()) return Error("pop without push");
            globals_ = pushed_.back();
            pushed_.pop_back();
            break;
        default: break;
        }
        return true;
    }

    bool Local(int tag, uint32_t raw, int size) {
        // A four-byte usage carries its page in the upper half: 0x00090001 is usage 1 on page 9.
        // Shorter ones wait for the page in force.
        const LocalUsage usage{size == 4 ? raw : (raw & 0xFFFF), size == 4};
        switch (tag) {
        case 0x0: return AddSpan(usage, usage, false);
        case 0x1:
            locals_.haveMin = true;
            locals_.pendingMin = usage;
            return true;
        case 0x2:
            if (!locals_.haveMin) return Error("usage maximum without minimum");
            // Each maximum uses up its minimum, so a second maximum needs a new one.
            locals_.haveMin = false;
            return AddSpan(locals_.pendingMin, usage, true);
        default: return true;
        }
    }

    bool AddSpan(LocalUsage min, LocalUsage max, bool isRange) {
        if (locals_.spans.size() >= kMaxUsageSpans) return Error("too many usages");
        locals_.spans.push_back(LocalSpan{min, max, isRange});
        return true;
    }

    // The main item's usages, on the page in force now.
    bool ResolveSpans(std::vector<UsageSpan>& spans) {
        // The page is taken now rather than when the usages were read, so the last usage page
        // before the main item counts for all usages without their own.
        const uint16_t page = globals_.usagePage;
        for (const LocalSpan& local : locals_.spans) {
            const UsageSpan span{local.min.Page(page), local.min.Usage(), local.max.Usage(), local.isRange};
            // Happens when one end brings its own page: a minimum on page 7 with an unpaged
            // maximum while page 9 is in force.
            if (local.max.Page(page) != span.page) return Error("usage range across pages");
            if (span.max < span.min) return Error("usage range reversed");
            spans.push_back(span);
        }
        return true;
    }

    bool Main(int tag, uint32_t raw) {
        bool ok = true;
        switch (tag) {
        case 0x8: ok = Field(ReportKind::Input, raw); break;
        case 0x9: ok = Field(ReportKind::Output, raw); break;
        case 0xB: ok = Field(ReportKind::Feature, raw); break;
        case 0xA: ok = OpenCollection(static_cast<uint8_t>(raw)); break;
        case 0xC: ok = CloseCollection(); break;
        default: break;
        }
        // Local items serve one main item only. Left in place, the usages of a collection would
        // also name its first field.
        locals_.Clear();
        return ok;
    }

    bool OpenCollection(uint8_t type) {
        if (stack_.size() >= kMaxDepth) return Error("collections nested too deep");
        LinkNode node;
        node.type = type;
        std::vector<UsageSpan> spans;
        if (!ResolveSpans(spans)) return false;
        // The first usage names the collection and further ones are ignored. Without any, the node
        // keeps its default usage.
        if (!spans.empty()) {
            node.usagePage = spans.front().page;
            node.usage = spans.front().min;
        }
        // With nothing open, this starts a new top-level collection whose root is node 0. Node
        // indices and the decoding cost start afresh with it.
        if (stack_.empty()) {
            Collection collection;
            collection.usagePage = node.usagePage;
            collection.usage = node.usage;
            collection.nodes.push_back(node);
            result_.collections.push_back(std::move(collection));
            controlFields_ = 0;
            stack_.push_back(0);
            return true;
        }
        Collection& collection = result_.collections.back();
        // The innermost open collection is the parent; the stack holds its index in the same node
        // list.
        node.parent = stack_.back();
        collection.nodes.push_back(node);
        stack_.push_back(static_cast<uint16_t>(collection.nodes.size() - 1));
        return true;
    }

    bool CloseCollection() {
        if (stack_.empty()) return Error("end of collection without collection");
        stack_.pop_back();
        return true;
    }

    bool Field(ReportKind kind, uint32_t flags) {
        if (stack_.empty()) return Error("report field outside a collection");
        const uint32_t count = globals_.reportCount;
        const uint32_t bitSize = globals_.reportSize;
        // Such a field takes up no bits, so it adds no control and does not register its report id
        // either.
        if (count == 0 || bitSize == 0) return true;
        const int k = static_cast<int>(kind);
        const uint8_t id = globals_.reportId;
        if (id == 0) unnumberedItems_ = true;

        const int owner = static_cast<int>(result_.collections.size() - 1);
        // try_emplace keeps an earlier entry, so this is the collection that used the id first.
        // Input id 2 in collections 0 and 1 refuses both; input id 2 in one and output id 2 in the
        // other do not clash, as each kind has its own map.
        const int first = owners_[k].try_emplace(id, owner).first->second;
        Collection& collection = result_.collections.back();
        if (first != owner) {
            // Which of the two a report of this id belongs to is unknowable: neither is offered.
            result_.collections[static_cast<size_t>(first)].refused = true;
            collection.refused = true;
        }
        auto& ids = collection.reportIds[k];
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            // The ids and their lengths are parallel lists, so both must grow together.
            ids.push_back(id);
            collection.reportIdLength[k].push_back(0);
        }

        // Each kind and id has its own running position, so a report may be continued after fields
        // of other ids.
        uint32_t& position = bitPosition_[k][id];
        const uint32_t offset = position;
        // Cannot overflow: count and size are at most 32768 each, so the product is at most 2^30,
        // and earlier fields were held to 4096 bytes.
        position += count * bitSize;
        // Rounds up to whole bytes and adds one for the report id, which is counted even when
        // there are no ids: 12 bits give 2 + 1 = 3 bytes. Bit positions themselves leave the id
        // byte out.
        const uint32_t bytes = (position + 7) / 8 + 1;
        if (bytes > kMaxReportBytes) return Error("report too long");
        collection.reportIdLength[k][std::find(ids.begin(), ids.end(), id) - ids.begin()] = static_cast<uint16_t>(bytes);
        // The longest report of the kind counts: ids with 9 and 3 bytes give 9.
        collection.reportLength[k] = std::max(collection.reportLength[k], static_cast<uint16_t>(bytes));

        // The position has already moved on, so padding still shifts the fields after it.
        if ((flags & 0x01) && locals_.spans.empty()) return true;   // a constant without a usage: padding
        std::vector<UsageSpan> spans;
        if (!ResolveSpans(spans)) return false;
        // Data without a usage still gets a control, with usage 0 on the page in force.
        if (spans.empty()) spans.push_back(UsageSpan{globals_.usagePage, 0, 0, false});

        const bool isArray = (flags & 0x02) == 0;
        Control base;
        base.kind = kind;
        base.reportId = id;
        base.isArray = isArray;
        // The fields of an array select usages from a list, so they count as buttons whatever
        // their width; a variable field does only when it is one bit wide.
        base.isButton = isArray || bitSize == 1;
        base.bitField = static_cast<uint16_t>(flags);
        base.linkCollection = stack_.back();
        base.bitSize = static_cast<uint16_t>(bitSize);
        base.logicalMin = globals_.logicalMin;
        base.logicalMax = globals_.logicalMax;
        base.physicalMin = globals_.physicalMin;
        base.physicalMax = globals_.physicalMax;
        base.units = globals_.units;
        base.unitsExp = globals_.unitsExp;

        uint32_t fieldsLeft = count;
        uint32_t arrayBase = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            UsageSpan span = spans[i];
            // A variable item's usages pair with its fields in order; those past the last field
            // apply to no control. The last usage covers the fields left over.
            if (!isArray && fieldsLeft == 0) break;
            // Cuts a range down to the fields that remain: usages 1 to 8 with 5 fields left become
            // 1 to 5.
            if (!isArray) span.max = static_cast<uint16_t>(span.min + std::min(span.Count(), fieldsLeft) - 1);
            if (collection.controls.size() >= kMaxControls) return Error("too many report fields");
            uint16_t& dataIndex = collection.dataIndices[k];
            // Tested in 32 bits before the narrowing casts below, which rely on it.
            if (uint32_t{dataIndex} + span.Count() > kMaxDataIndices) return Error("too many usages for 16-bit data indices");
            Control control = base;
            control.usagePage = span.page;
            control.usageMin = span.min;
            control.usageMax = span.max;
            control.isRange = span.isRange;
            control.dataIndexMin = dataIndex;
            control.dataIndexMax = static_cast<uint16_t>(dataIndex + span.Count() - 1);
            // Indices run on from control to control within a report type: spans of 3 and 5 usages
            // get 0 to 2 and 3 to 7.
            dataIndex = static_cast<uint16_t>(dataIndex + span.Count());
            // All spans of an array share the same fields. arrayBase counts the usages of the
            // spans before: with spans of 4 and 10 usages the bases are 0 and 4.
            if (isArray) {
                control.bitOffset = offset;
                control.reportCount = static_cast<uint16_t>(count);
                control.arrayBitOffset = offset;
                control.arrayCount = static_cast<uint16_t>(count);
                control.arrayBase = arrayBase;
                arrayBase += span.Count();
            } else {
                const bool last = i + 1 == spans.size();
                // Three single usages over five 8-bit fields cover 1, 1 and 3 fields, starting 0,
                // 8 and 16 bits into the item.
                const uint32_t covered = last ? fieldsLeft : span.Count();
                control.bitOffset = offset + (count - fieldsLeft) * bitSize;
                control.reportCount = static_cast<uint16_t>(covered);
                fieldsLeft -= covered;
            }
            // A field wider than 32 bits costs a look per 32 of them.
            const uint32_t words = (bitSize + 31) / 32;
            // Each span of an array is charged for all of the array's fields, so many usages on a
            // long array reach the limit quickly. Eight fields of 40 bits cost 16 words.
            controlFields_ += (control.isArray ? control.arrayCount : control.reportCount) * words;
            if (controlFields_ > kMaxControlFields) return Error("too many report fields");
            collection.controls.push_back(control);
        }
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    std::string error_;
    ReportDescriptor result_;
    Globals globals_;
    Locals locals_;
    std::vector<Globals> pushed_;
    std::vector<uint16_t> stack_;   // open collections: node indices within the current top-level collection
    // For each kind, the index of the top-level collection that first used a report id.
    std::map<uint8_t, int> owners_[kReportKinds];
    std::map<uint8_t, uint32_t> bitPosition_[kReportKinds];
    uint32_t controlFields_ = 0;   // of the current top-level collection
    bool unnumberedItems_ = false;
};

}  // namespace

bool Collection::OwnsReport(ReportKind kind, uint8_t id) const {
    const auto& ids = reportIds[static_cast<int>(kind)];
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// At most one collection can match, since collections that share an id have had their lists
// emptied. Without report ids the single collection is found under id 0; an unknown id gives -1.
int ReportDescriptor::CollectionOfInput(uint8_t id) const {
    for (size_t i = 0; i < collections.size(); ++i)
        if (collections[i].OwnsInputId(id)) return static_cast<int>(i);
    return -1;
}

std::optional<ReportDescriptor> ParseReportDescriptor(const uint8_t* data, size_t size, std::string* error) {
    return Parser(data, size).Run(error);
}

// Reads a field with its lowest bit first: from bytes 34 12, 8 bits at offset 4 give 0x23. Bits
// past the end of the data read as zero, and of a field wider than 32 bits only the low 32 are
// returned.
uint32_t ExtractBits(const uint8_t* data, size_t size, uint32_t offset, uint16_t bits) {
    uint32_t value = 0;
    for (uint16_t i = 0; i < std::min<uint16_t>(bits, 32); ++i) {
        const uint32_t bit = offset + i;
        if (bit / 8 >= size) break;
        if (data[bit / 8] & (1u << (bit % 8))) value |= 1u << i;
    }
    return value;
}

}  // namespace hid
