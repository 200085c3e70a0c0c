// The keyboard's key tables, key positions and macro image.
#include <algorithm>
#include <cstring>
#include <new>

#include "devices/KeyboardPositionCodeTable.h"
#include "devices/ZelvaronKeyboardDevice.h"
#include "profile/FileNames.h"
#include "profile/TextHelpers.h"

namespace {

// Maps each key to its place in the device's table and builds the byte images sent for keys, Fn
// keys and macros. ReadDeviceTables has to run first: it fills the images from which
// BuildLedKeyMap derives keyPositionMap_, and the key writers skip keys without a place there. A
// key record holds a macro's row in macro.config, while WriteKeyTable sends a slot numbered by
// first use, the order in which CollectUsedMacros lists the rows. WriteMacros lays out blocks in
// the order it is given, so the two orders must agree.
constexpr uint8_t kMacroPlay = 0x70;
constexpr uint8_t kMacroRepeat = 0x71;
// A 512-byte table holds 170 whole triples, positions 0 to 169, so 255 cannot clash with a real
// position.
constexpr int kNoPosition = 255;
constexpr std::size_t kMacroHeaderSize = 16;

bool IsMacro(const KeyAssignCode& code) {
    return code.FunctionType == kMacroPlay || code.FunctionType == kMacroRepeat;
}

// Stores the low 16 bits with the low byte first: 0x0134 becomes 0x34, 0x01. Higher bits are
// dropped.
void PutWord(std::vector<uint8_t>& image, std::size_t at, std::size_t value) {
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

int CZelvaronKeyboardDevice::MacroCount() {
    const Json::Value config = CJsonFile::ReadJson(GetUserDataDir() + L"macro.config");
    if (!config.isObject() || !config["MacroInfo"].isArray())
        return 0;
    return static_cast<int>(config["MacroInfo"].size());
}

void CZelvaronKeyboardDevice::ReadDeviceTables(int) {
    infoBlockRead_ = false;
    if (commandChannel_.IsOpen() == 0)
        return;
    commandChannel_.CmdBegin();
    // The info block comes first because its position count sets the block size for the table
    // reads: 100 positions give 300 bytes.
    infoBlockRead_ = commandChannel_.ReadInfoBlock(infoBlock_.bytes.data()) == kChannelDone;
    if (!commandChannel_.SetBlockSize(static_cast<uint16_t>(3 * infoBlock_.PositionCount())))
        return;
    std::array<uint8_t, 512> table{};
    commandChannel_.ReadKeyTable(table.data());
    keyTableImage_ = table;
    std::array<uint8_t, 512> positions{};
    commandChannel_.ReadKeyPositions(positions.data());
    keyPositionTable_ = positions;
    commandChannel_.CmdEnd();
    BuildLedKeyMap();
}

void CZelvaronKeyboardDevice::BuildLedKeyMap() {
    const int n = infoBlock_.PositionCount();
    for (int i = 0; i < kKeyboardPositionCount; ++i) {
        keyPositionMap_[i] = kNoPosition;
        framePositionMap_[i] = kNoPosition;
    }
    for (int key = 0; key < kKeyboardPositionCount; ++key) {
        const KeyFactoryCode& code = KeyboardPositionCodeTable[key];
        // The first triple equal to the key's factory code wins; a match at bytes 30 to 32 gives
        // position 10. The second bound keeps all three bytes inside the image even if the info
        // block reports more positions than fit.
        for (int k = 0; k < n && 3 * k + 2 < static_cast<int>(keyTableImage_.size()); ++k) {
            if (keyTableImage_[3 * k] == code.FunctionType && keyTableImage_[3 * k + 1] == code.Param1 &&
                keyTableImage_[3 * k + 2] == code.Param2) {
                keyPositionMap_[key] = k;
                break;
            }
        }
    }
    // A second lookup turns the table position into a frame position, so position 10 yields
    // keyPositionTable_[10]. Keys without a match stay at kNoPosition in both maps.
    for (int i = 0; i < kKeyboardPositionCount; ++i)
        if (keyPositionMap_[i] != kNoPosition)
            framePositionMap_[i] = keyPositionTable_[keyPositionMap_[i]];
}

void CZelvaronKeyboardDevice::ValidateMacroAssignments() {
    LoadNameLists();
    const std::size_t macros = macroNames_.size();
    bool changed = false;
    for (KeyAssignRecord& entry : keyList_) {
        // Param1 is a zero-based row: with 3 macros, row 2 stays and row 3 falls back to the
        // default.
        if (IsMacro(entry.Current) && entry.Current.Param1 >= macros) {
            entry.Current = entry.Default;
            changed = true;
        }
    }
    if (changed)
        SetKeyList(keyList_);
    LoadNameLists();
    // The tooltips take macro names from macroNames_, so the names are loaded before this call.
    if (changed)
        RefreshKeyTooltips();
}

std::vector<int> CZelvaronKeyboardDevice::CollectUsedMacros() {
    std::vector<int> used;
    const Json::Value config = CJsonFile::ReadJson(GetUserDataDir() + L"macro.config");
    if (config.isNull())
        return used;
    const int macros = config["MacroInfo"].isArray() ? static_cast<int>(config["MacroInfo"].size()) : 0;
    for (int i = 0; i < kKeyboardMacroKeyCount && static_cast<std::size_t>(i) < keyList_.size(); ++i) {
        const KeyAssignCode& code = keyList_[i].Current;
        if (keyPositionMap_[i] == kNoPosition || !IsMacro(code) || code.Param1 >= macros)
            continue;
        // Each row is listed once, at its first use: keys holding macros 5, 2, 5 give the list 5,
        // 2.
        if (std::find(used.begin(), used.end(), code.Param1) == used.end())
            used.push_back(code.Param1);
    }
    return used;
}

// The keys come by value, so the slot numbers and defaults put in below never reach the caller's
// list. Returns 0 when the command channel is closed and 1 once the table has been sent.
int CZelvaronKeyboardDevice::WriteKeyTable(int bank, std::vector<KeyAssignRecord> keys) {
    std::array<uint8_t, 512> image{};
    if (commandChannel_.IsOpen() == 0)
        return 0;
    commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    const std::size_t length = std::min<std::size_t>(3u * infoBlock_.PositionCount(), image.size());
    // Starting from the table last read from the device keeps the triples of positions that no key
    // maps to.
    std::copy_n(keyTableImage_.begin(), length, image.begin());
    const int macros = MacroCount();
    std::vector<int> used;
    for (int i = 0; i < kKeyboardMacroKeyCount && static_cast<std::size_t>(i) < keys.size(); ++i) {
        const int p = keyPositionMap_[i];
        if (p == kNoPosition || static_cast<std::size_t>(3 * p + 2) >= length)
            continue;
        KeyAssignRecord& entry = keys[i];
        if (IsMacro(entry.Current)) {
            if (entry.Current.Param1 < macros) {
                // The macro's row is replaced by its index in used: rows 5, 2, 5 are sent as slots
                // 0, 1, 0.
                auto at = std::find(used.begin(), used.end(), entry.Current.Param1);
                if (at == used.end())
                    at = used.insert(used.end(), entry.Current.Param1);
                entry.Current.Param1 = static_cast<uint8_t>(at - used.begin());
            } else {
                // The macro's row no longer exists, so the key is sent with its default function.
                entry.Current.KeyId = entry.Default.KeyId;
                entry.Current.FunctionType = entry.Default.FunctionType;
                entry.Current.Param1 = entry.Default.Param1;
                entry.Current.Param2 = entry.Default.Param2;
            }
        }
        image[3 * p] = entry.Current.FunctionType;
        image[3 * p + 1] = entry.Current.Param1;
        image[3 * p + 2] = entry.Current.Param2;
    }
    commandChannel_.CmdBegin();
    commandChannel_.WriteKeyTable(image.data(), bank);
    commandChannel_.CmdEnd();
    return 1;
}

int CZelvaronKeyboardDevice::WriteCurrentKeyTable(int bank) { return WriteKeyTable(bank, keyList_); }

int CZelvaronKeyboardDevice::WriteCurrentFnKeyTable(int bank) { return WriteFnKeyTable(bank, fnKeyList_); }

// Works like WriteKeyTable but starts from fnBaseImage_, covers all keyboard positions and sends
// Param1 unchanged, without turning macro rows into slots.
int CZelvaronKeyboardDevice::WriteFnKeyTable(int bank, std::vector<KeyAssignRecord> keys) {
    std::array<uint8_t, 512> image{};
    if (commandChannel_.IsOpen() == 0)
        return 0;
    commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    const std::size_t length = std::min<std::size_t>(3u * infoBlock_.PositionCount(), image.size());
    std::copy_n(fnBaseImage_.begin(), length, image.begin());
    for (int i = 0; i < kKeyboardPositionCount && static_cast<std::size_t>(i) < keys.size(); ++i) {
        const int p = keyPositionMap_[i];
        if (p == kNoPosition || static_cast<std::size_t>(3 * p + 2) >= length)
            continue;
        image[3 * p] = keys[i].Current.FunctionType;
        image[3 * p + 1] = keys[i].Current.Param1;
        image[3 * p + 2] = keys[i].Current.Param2;
    }
    commandChannel_.CmdBegin();
    commandChannel_.WriteKeyTableB(image.data(), bank);
    commandChannel_.CmdEnd();
    return 1;
}

// Returns 0 when there was nothing to send or the image was handled, -1 when memory ran out, and a
// positive number when the macros exceed the device's space.
int CZelvaronKeyboardDevice::WriteMacros(std::vector<int> macros) {
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    const CDuiString folder = GetUserDataDir();
    const Json::Value config = CJsonFile::ReadJson(folder + L"macro.config");
    if (config.isNull() || macros.empty())
        return 0;
    // Each macro file is read once, so the image is sized and filled from the same events.
    const Json::Value& info = config["MacroInfo"];
    std::vector<Json::Value> events;
    // Each macro costs 2 bytes in the offset list and 4 bytes of block head, plus 4 per event. Two
    // macros with 3 and 5 events need 16 + 12 + 32 = 60 bytes; their blocks start at 20 and 36.
    std::size_t size = kMacroHeaderSize + 6 * macros.size();
    for (int row : macros) {
        // A row that is out of range or has no readable events still gets a block with count 0, so
        // the macros after it keep their slots.
        Json::Value list;
        if (info.isArray() && row >= 0 && static_cast<Json::ArrayIndex>(row) < info.size()) {
            const Json::Value& entry = info[static_cast<Json::ArrayIndex>(row)];
            // A Guid names a file only in the time-stamp form; any other gives an empty block.
            const CDuiString guid = Utf8ToDuiString(entry.get("Guid", "").asString());
            const Json::Value file = IsTimeStampName(guid) ? CJsonFile::ReadJson(folder + guid + L".mac") : Json::Value();
            if (file.isObject() && file["Events"].isArray())
                list = file["Events"];
        }
        size += 4 * list.size();
        events.push_back(std::move(list));
    }
    const std::size_t limit = 128u * infoBlock_.MacroPages();
    // The excess is given in events of 4 bytes, plus one so that it is never 0: 1032 bytes against
    // a limit of 1024 return 3.
    if (size > limit)
        return static_cast<int>((size - limit) / 4) + 1;
    std::vector<uint8_t> image;
    try {
        image.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    image[0] = 0xAA;
    image[1] = 0x55;
    PutWord(image, 2, size);
    PutWord(image, 4, macros.size());
    std::size_t cursor = kMacroHeaderSize + 2 * macros.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        PutWord(image, kMacroHeaderSize + 2 * i, cursor);
        PutWord(image, cursor, events[i].size());
        for (Json::ArrayIndex e = 0; e < events[i].size(); ++e) {
            MacroEventRecord record;
            ParseMacroEvent(events[i][e], record);
            // The step of 4 matches the 4 bytes per event counted in size; both must change
            // together, or records would overlap or run past the image.
            std::memcpy(&image[cursor + 4 + 4 * e], &record, sizeof(record));
        }
        cursor += 4 + 4 * events[i].size();
    }
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.CmdBegin();
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.WriteMacroImage(image.data(), static_cast<int>(image.size()));
    commandChannel_.CmdEnd();
    return 0;
}
