// The keyboard's key tables, key positions and macro image.
#include <algorithm>
#include <array>

#include "devices/base/DeviceMacros.h"
#include "devices/keyboard/KeyboardPositionCodeTable.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/SelectPanelUI.h"

namespace {

// Cannot collide with a found position: a 512-byte table of three-byte codes yields indexes 0 to
// 169 at most.
constexpr int kNoPosition = 255;
// A light frame and a colour bank hold 128 places of three bytes.
constexpr int kFramePositionLimit = 128;

// The first of the table's `count` positions that holds the code, or kNoPosition.
int PositionOf(const std::array<uint8_t, 512>& table, int count, uint8_t type, uint8_t param1, uint8_t param2) {
    // Both limits are needed, since count comes from the device and may exceed what the table
    // holds. A code in bytes 6 to 8 gives position 2.
    for (int k = 0; k < count && 3 * k + 2 < static_cast<int>(table.size()); ++k)
        if (table[3 * k] == type && table[3 * k + 1] == param1 && table[3 * k + 2] == param2)
            return k;
    return kNoPosition;
}

}  // namespace

void CZelvaronKeyboardDevice::ReadDeviceTables(int) {
    infoBlockRead_ = false;
    if (commandChannel_.IsOpen() == 0)
        return;
    commandChannel_.CmdBegin();
    infoBlockRead_ = commandChannel_.ReadInfoBlock(infoBlock_.bytes.data()) == kChannelDone;
    // The information block is read before this because its position count sets the size: 104
    // positions ask for blocks of 312 bytes.
    if (!commandChannel_.SetBlockSize(static_cast<uint16_t>(3 * infoBlock_.PositionCount())))
        return;
    // Each table is read into a zeroed local, so bytes the read does not fill are zero and not
    // left over from an earlier read.
    std::array<uint8_t, 512> table{};
    commandChannel_.ReadKeyTable(table.data());
    keyTableImage_ = table;
    std::array<uint8_t, 512> positions{};
    commandChannel_.ReadKeyPositions(positions.data());
    keyPositionTable_ = positions;
    commandChannel_.CmdEnd();
    // Needs both tables in place, since it searches the first and indexes the second with the
    // result.
    BuildLedKeyMap();
}

// Joins three tables. The factory code of a key is searched in the device's key table, and the
// position found there indexes keyPositionTable_, which gives the key's place in a light frame. If
// the code is at position 5 and entry 5 holds 40, the key gets position 5 and frame place 40,
// which is bytes 120 to 122 of a frame.
void CZelvaronKeyboardDevice::BuildLedKeyMap() {
    const int n = infoBlock_.PositionCount();
    std::map<int, int> keyPositions;
    std::vector<int> framePositions(kKeyboardPositionCount, kNoPosition);
    for (int key = 0; key < kKeyboardPositionCount; ++key) {
        const KeyFactoryCode& code = KeyboardPositionCodeTable[key];
        const int k = PositionOf(keyTableImage_, n, code.FunctionType, code.Param1, code.Param2);
        keyPositions[key] = k;
        if (k != kNoPosition)
            framePositions[static_cast<std::size_t>(key)] = keyPositionTable_[static_cast<std::size_t>(k)];
    }
    framePositionMap_.swap(framePositions);
    {
        // OnKeyEvent walks this map under the same lock. The new map is built in full beforehand,
        // so the lock is held only for the swap.
        std::lock_guard<std::mutex> lock(keyPositionLock_);
        keyPositionMap_.swap(keyPositions);
    }
    ShowDeviceKeys();
}

// Until the device's tables are read, the picture shows the keys the skin shows. A key the user
// gave another function holds that function in the device's table, not its own code: it is on the
// device all the same.
void CZelvaronKeyboardDevice::ShowDeviceKeys() {
    const auto onDevice = [this](int key) {
        // The factory code is the quick test. Only a key that fails it is searched again by its
        // current assignment, which finds reassigned keys.
        if (KeyPosition(key) != kNoPosition)
            return true;
        if (key >= static_cast<int>(keyList_.size()))
            return false;
        const KeyAssignCode& current = keyList_[static_cast<std::size_t>(key)].Current;
        return PositionOf(keyTableImage_, infoBlock_.PositionCount(), current.FunctionType, current.Param1,
                          current.Param2) != kNoPosition;
    };
    // An empty map means that BuildLedKeyMap has not run yet, and hiding keys then would blank the
    // whole picture.
    if (!keyPositionMap_.empty())
        for (int key = 0; key < GetKeyCount(); ++key)
            if (CDeviceKeyButtonUI* button = GetKeyButton(key))
                button->SetVisible(onDevice(key));
    // The keys are placed after their visibility is settled. A container of another type gives
    // null and is left alone.
    if (auto* picture = dynamic_cast<CSelectPanelUI*>(keyLayoutContainer_))
        picture->PlaceKeys();
}

std::optional<std::size_t> CZelvaronKeyboardDevice::FramePlace(std::size_t key) const {
    if (key >= framePositionMap_.size())
        return std::nullopt;
    const int place = framePositionMap_[key];
    // Rejects kNoPosition as well as places past the frame. Callers multiply the result by three
    // and index with it directly: the last place, 127, ends at byte 383.
    if (place < 0 || place >= kFramePositionLimit)
        return std::nullopt;
    return static_cast<std::size_t>(place);
}

int CZelvaronKeyboardDevice::KeyPosition(int key) const {
    const auto found = keyPositionMap_.find(key);
    // A key missing from the map and a key the device lacks give the same answer, so callers test
    // for one value only.
    return found != keyPositionMap_.end() ? found->second : kNoPosition;
}

void CZelvaronKeyboardDevice::ValidateMacroAssignments() {
    // Works on keyList_ in place, and the list is set again only if a row was reset. The names are
    // loaded in both cases, and before the tooltips, whose texts use macroNames_.
    const bool changed = ResetLostMacros(keyList_);
    if (changed)
        SetKeyList(keyList_);
    LoadNameLists();
    if (changed)
        RefreshKeyTooltips();
}

std::vector<int> CZelvaronKeyboardDevice::CollectUsedMacros() {
    std::vector<int> used;
    const int macros = devicemacros::MacroCount(GetUserDataDir());
    for (int i = 0; i < kKeyboardMacroKeyCount && static_cast<std::size_t>(i) < keyList_.size(); ++i) {
        const KeyAssignCode& code = keyList_[i].Current;
        // Skips keys the device does not have and macro numbers with no macro behind them, so
        // neither takes up room in the list.
        if (KeyPosition(i) == kNoPosition || !devicemacros::IsMacro(code) || code.Param1 >= macros)
            continue;
        // Keeps each macro once, in the order of first use: keys with macros 4, 2 and 4 give the
        // list 4, 2.
        if (std::find(used.begin(), used.end(), code.Param1) == used.end())
            used.push_back(code.Param1);
    }
    return used;
}

// The keys are passed by value, so whatever NumberMacroKey changes in an entry goes into the image
// and leaves keyList_ as it is.
int CZelvaronKeyboardDevice::WriteKeyTable(int bank, std::vector<KeyAssignRecord> keys) {
    std::array<uint8_t, 512> image{};
    if (commandChannel_.IsOpen() == 0)
        return SettleWrite(kPendingKeyTable, kChannelNoReply);
    commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    // 104 positions give 312 bytes; 200 would give 600 and are cut to the 512 of the image.
    const std::size_t length = std::min<std::size_t>(3u * infoBlock_.PositionCount(), image.size());
    // Starts from the table read from the device, so positions that belong to no key in the list
    // are written back unchanged.
    std::copy_n(keyTableImage_.begin(), length, image.begin());
    const int macros = devicemacros::MacroCount(GetUserDataDir());
    std::vector<int> used;
    for (int i = 0; i < kKeyboardMacroKeyCount && static_cast<std::size_t>(i) < keys.size(); ++i) {
        const int p = KeyPosition(i);
        // The last of the three bytes must lie within the length, or the key would be written past
        // the part taken from the device.
        if (p == kNoPosition || static_cast<std::size_t>(3 * p + 2) >= length)
            continue;
        KeyAssignRecord& entry = keys[i];
        devicemacros::NumberMacroKey(entry, macros, used);
        image[3 * p] = entry.Current.FunctionType;
        image[3 * p + 1] = entry.Current.Param1;
        image[3 * p + 2] = entry.Current.Param2;
    }
    commandChannel_.CmdBegin();
    const int written = commandChannel_.WriteKeyTable(image.data(), bank);
    commandChannel_.CmdEnd();
    return SettleWrite(kPendingKeyTable, written);
}

int CZelvaronKeyboardDevice::WriteCurrentKeyTable(int bank) { return WriteKeyTable(bank, keyList_); }

int CZelvaronKeyboardDevice::WriteCurrentFnKeyTable(int bank) { return WriteFnKeyTable(bank, fnKeyList_); }

// Works as WriteKeyTable does, but starts from fnBaseImage_, covers all key positions and numbers
// no macros, so the codes go out as they stand in the list.
int CZelvaronKeyboardDevice::WriteFnKeyTable(int bank, std::vector<KeyAssignRecord> keys) {
    std::array<uint8_t, 512> image{};
    if (commandChannel_.IsOpen() == 0)
        return SettleWrite(kPendingFnKeyTable, kChannelNoReply);
    commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    const std::size_t length = std::min<std::size_t>(3u * infoBlock_.PositionCount(), image.size());
    std::copy_n(fnBaseImage_.begin(), length, image.begin());
    for (int i = 0; i < kKeyboardPositionCount && static_cast<std::size_t>(i) < keys.size(); ++i) {
        const int p = KeyPosition(i);
        if (p == kNoPosition || static_cast<std::size_t>(3 * p + 2) >= length)
            continue;
        image[3 * p] = keys[i].Current.FunctionType;
        image[3 * p + 1] = keys[i].Current.Param1;
        image[3 * p + 2] = keys[i].Current.Param2;
    }
    commandChannel_.CmdBegin();
    const int written = commandChannel_.WriteKeyTableB(image.data(), bank);
    commandChannel_.CmdEnd();
    return SettleWrite(kPendingFnKeyTable, written);
}

int CZelvaronKeyboardDevice::WriteMacros(std::vector<int> macros) {
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    using devicemacros::MacroImage;
    // The size limit follows the device's macro pages, refreshed just above if the channel is
    // open: 4 pages allow 512.
    const MacroImage image = devicemacros::BuildMacroImage(GetUserDataDir(), macros, 128u * infoBlock_.MacroPages());
    // The result has three meanings: 0 for nothing to write or an image handed on, the number of
    // overflowing events when the image is too large, and -1 when memory ran out.
    switch (image.outcome) {
    case MacroImage::Outcome::Nothing: return 0;
    case MacroImage::Outcome::TooLarge: return image.overflowEvents;
    case MacroImage::Outcome::NoMemory: return -1;
    case MacroImage::Outcome::Built: break;
    }
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.CmdBegin();
    if (commandChannel_.IsOpen() != 0)
        commandChannel_.WriteMacroImage(image.bytes.data(), static_cast<int>(image.bytes.size()));
    commandChannel_.CmdEnd();
    return 0;
}
