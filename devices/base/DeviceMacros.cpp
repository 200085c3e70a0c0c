/*
 * Turns the macros that keys refer to into one block of bytes for the device. Keys name a macro by
 * its row in the user's macro index; NumberMacroKey replaces that row with a position in a shared
 * list of used rows, and BuildMacroImage lays out one block per row in the order it is given.
 * Passing it that same list, unsorted, is what makes key number i meet block i.
 */
#include "devices/base/DeviceMacros.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "profile/FileNames.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"

namespace devicemacros {
namespace {

constexpr uint8_t kMacroPlay = 0x70;
constexpr uint8_t kMacroRepeat = 0x71;
constexpr std::size_t kHeaderSize = 16;

// Stores the low byte first and keeps only 16 bits: 0x1234 becomes 34 12, and a value above 65535
// loses its upper part.
void PutWord(std::vector<uint8_t>& image, std::size_t at, std::size_t value) {
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The "Events" of a macro row's file; empty for a row without a file named in the time-stamp form.
Json::Value MacroEvents(const CDuiString& folder, const Json::Value& info, int row) {
    if (!info.isArray() || row < 0 || static_cast<Json::ArrayIndex>(row) >= info.size())
        return Json::Value(Json::arrayValue);
    const Json::Value& entry = info[static_cast<Json::ArrayIndex>(row)];
    const Json::Value guidValue = entry.isObject() ? entry.get("Guid", "") : Json::Value("");
    const CDuiString guid = Utf8ToDuiString(guidValue.isString() ? guidValue.asString() : "");
    // The name is checked before a path is built from it. A rejected name or an unreadable file
    // ends as an empty array, so the row still gets a block, with no events.
    const Json::Value file = IsTimeStampName(guid) ? CJsonFile::ReadJson(folder + guid + L".mac") : Json::Value();
    return file.isObject() && file["Events"].isArray() ? file["Events"] : Json::Value(Json::arrayValue);
}

}  // namespace

bool IsMacro(const KeyAssignCode& code) {
    return code.FunctionType == kMacroPlay || code.FunctionType == kMacroRepeat;
}

int MacroCount(const CDuiString& userFolder) {
    const Json::Value config = CJsonFile::ReadJson(userFolder + L"macro.config");
    if (!config.isObject() || !config["MacroInfo"].isArray())
        return 0;
    return static_cast<int>(config["MacroInfo"].size());
}

// Run this once per key: afterwards Param1 holds a position, and a second run would take it for a
// row. With used holding 5 and 2, a key of row 2 gets 1, while row 7 is appended and gets 2.
void NumberMacroKey(KeyAssignRecord& entry, int macroCount, std::vector<int>& used) {
    if (!IsMacro(entry.Current))
        return;
    if (entry.Current.Param1 < macroCount) {
        auto at = std::find(used.begin(), used.end(), entry.Current.Param1);
        if (at == used.end())
            at = used.insert(used.end(), entry.Current.Param1);
        entry.Current.Param1 = static_cast<uint8_t>(at - used.begin());
        return;
    }
    entry.Current.KeyId = entry.Default.KeyId;
    entry.Current.FunctionType = entry.Default.FunctionType;
    entry.Current.Param1 = entry.Default.Param1;
    entry.Current.Param2 = entry.Default.Param2;
}

MacroImage BuildMacroImage(const CDuiString& userFolder, const std::vector<int>& rows, std::size_t limit) {
    MacroImage result;
    const Json::Value config = CJsonFile::ReadJson(userFolder + L"macro.config");
    if (config.isNull() || rows.empty())
        return result;
    // Each macro file is read once, so the image is sized and filled from the same events.
    const Json::Value info = config.isObject() ? config["MacroInfo"] : Json::Value();
    std::vector<Json::Value> events;
    // Each row costs 2 bytes of offset and 4 of block head, each event 4 more. Two macros of 3 and
    // 5 events need 16 + 12 + 32 = 60 bytes.
    std::size_t size = kHeaderSize + 6 * rows.size();
    for (int row : rows) {
        events.push_back(MacroEvents(userFolder, info, row));
        size += 4 * events.back().size();
    }
    if (size > limit) {
        result.outcome = MacroImage::Outcome::TooLarge;
        // Ten bytes over the limit give 10 / 4 + 1 = 3 events; eight bytes over also give 3.
        result.overflowEvents = static_cast<int>((size - limit) / 4) + 1;
        return result;
    }
    std::vector<uint8_t>& image = result.bytes;
    try {
        image.assign(size, 0);
    } catch (const std::bad_alloc&) {
        result.outcome = MacroImage::Outcome::NoMemory;
        return result;
    }
    image[0] = 0xAA;
    image[1] = 0x55;
    PutWord(image, 2, size);
    PutWord(image, 4, rows.size());
    // The blocks follow the offset table. In the 60-byte example the first starts at 20, the
    // second at 20 + 4 + 12 = 36, and the last ends at 60.
    std::size_t cursor = kHeaderSize + 2 * rows.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        PutWord(image, kHeaderSize + 2 * i, cursor);
        // The count fills two of the block's four head bytes; the other two stay zero from the
        // assign.
        PutWord(image, cursor, events[i].size());
        for (Json::ArrayIndex e = 0; e < events[i].size(); ++e) {
            MacroEventRecord record;
            ParseMacroEvent(events[i][e], record);
            // Events lie 4 bytes apart, so a record larger than that would overwrite its neighbour
            // and, at the end, run past the image.
            std::memcpy(&image[cursor + 4 + 4 * e], &record, sizeof(record));
        }
        cursor += 4 + 4 * events[i].size();
    }
    result.outcome = MacroImage::Outcome::Built;
    return result;
}

}  // namespace devicemacros
