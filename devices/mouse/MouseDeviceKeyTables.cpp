// The mouse's key table, macro image and shoot image.
#include <algorithm>

#include "devices/base/DeviceMacros.h"
#include "devices/mouse/MouseDefaultKeyTable.h"
#include "devices/mouse/MouseShootImage.h"
#include "devices/mouse/ZelvaronMouseDevice.h"

// ResetLostMacros works on keyList_ in place, so the changed list still has to be handed to the
// profile, and the tooltips follow it.
void CZelvaronMouseDevice::ValidateMacroAssignments() {
    const bool changed = ResetLostMacros(keyList_);
    if (!changed)
        return;
    SetKeyList(keyList_);
    RefreshKeyTooltips();
}

// Lists each macro once, in the order of the first key that uses it: keys with macros 3, 1, 3 give
// {3, 1}. The map is walked by key index, the same order in which WriteKeyTable numbers its macro
// keys. Keys without a device position and macro numbers at or above the macro count are left out.
std::vector<int> CZelvaronMouseDevice::CollectUsedMacros() {
    const int macros = devicemacros::MacroCount(GetUserDataDir());
    std::vector<int> used;
    for (const auto& [key, position] : keyPositionMap_) {
        if (key < 0 || static_cast<std::size_t>(key) >= keyList_.size() || position == kNoKeyPosition)
            continue;
        const KeyAssignCode& code = keyList_[static_cast<std::size_t>(key)].Current;
        if (!devicemacros::IsMacro(code) || code.Param1 >= macros)
            continue;
        if (std::find(used.begin(), used.end(), code.Param1) == used.end())
            used.push_back(code.Param1);
    }
    return used;
}

// Works on its own copy of the keys, because NumberMacroKey is given the entries to change; the
// caller's list keeps its macro numbers. Every return goes through SettleWrite, so each outcome is
// settled under kPendingKeyTable.
int CZelvaronMouseDevice::WriteKeyTable(int bank, std::vector<KeyAssignRecord> keys) {
    if (commandChannel_.IsOpen() == 0 || !WirelessGate())
        return SettleWrite(kPendingKeyTable, kChannelNoReply);
    // The position count used below comes from this block, so a failed read ends the write before
    // anything is sent.
    if (const int read = commandChannel_.ReadInfoBlock(infoBlock_.bytes.data()); read != kChannelDone)
        return SettleWrite(kPendingKeyTable, read);
    std::array<uint8_t, 512> image{};
    // 40 positions give 120 bytes; 200 would need 600 and are cut to the 512 of the image.
    const std::size_t length = std::min<std::size_t>(3u * infoBlock_.PositionCount(), image.size());
    // Starting from the stored table keeps the codes of positions that no key maps to.
    std::copy_n(keyTableImage_.begin(), length, image.begin());
    const int macros = devicemacros::MacroCount(GetUserDataDir());
    std::vector<int> used;
    // The last byte of a triple must lie inside the length: with 60 bytes, position 19 (bytes 57
    // to 59) is written and position 20 is skipped.
    for (const auto& [key, position] : keyPositionMap_) {
        // A position beyond the table the device reported is never written.
        if (key < 0 || static_cast<std::size_t>(key) >= keys.size() || position == kNoKeyPosition ||
            static_cast<std::size_t>(3 * position + 2) >= length)
            continue;
        KeyAssignRecord& entry = keys[static_cast<std::size_t>(key)];
        devicemacros::NumberMacroKey(entry, macros, used);
        const std::size_t at = 3 * static_cast<std::size_t>(position);
        image[at] = entry.Current.FunctionType;
        image[at + 1] = entry.Current.Param1;
        image[at + 2] = entry.Current.Param2;
    }
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return SettleWrite(kPendingKeyTable, kChannelNoReply);
        commandChannel_.CmdBegin();
    }
    if (!WirelessGate())
        return SettleWrite(kPendingKeyTable, kChannelNoReply);
    const int written = commandChannel_.WriteKeyTable(image.data(), bank);
    // A refusal here outranks the result of the write: the call settles as kChannelNoReply
    // whatever was written.
    if (!WirelessGate())
        return SettleWrite(kPendingKeyTable, kChannelNoReply);
    commandChannel_.CmdEnd();
    return SettleWrite(kPendingKeyTable, written);
}

int CZelvaronMouseDevice::WriteCurrentKeyTable(int bank) { return WriteKeyTable(bank, keyList_); }

// Returns the overflowing event count if the macros do not fit, -1 if memory ran out, and 0
// otherwise. A 0 does not prove that an image was sent: it also stands for nothing to write and
// for a refused gate.
int CZelvaronMouseDevice::WriteMacros(std::vector<int> macros) {
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return 0;
        commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    }
    using devicemacros::MacroImage;
    // The limit is 128 bytes per macro page, so 16 pages allow 2048 bytes. With the channel closed
    // the info block already held sets the limit, and the fit is still checked.
    const MacroImage image = devicemacros::BuildMacroImage(GetUserDataDir(), macros, 128u * infoBlock_.MacroPages());
    switch (image.outcome) {
    case MacroImage::Outcome::Nothing: return 0;
    case MacroImage::Outcome::TooLarge: return image.overflowEvents;
    case MacroImage::Outcome::NoMemory: return -1;
    case MacroImage::Outcome::Built: break;
    }
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return 0;
        commandChannel_.CmdBegin();
    }
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return 0;
        commandChannel_.WriteMacroImage(image.bytes.data(), static_cast<int>(image.bytes.size()));
    }
    if (!WirelessGate())
        return 0;
    commandChannel_.CmdEnd();
    return 0;
}

void CZelvaronMouseDevice::WriteShootData() {
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return;
        commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    }
    // Each gun file is read once; an image whose size does not fit its 16-bit fields is not sent.
    const std::optional<std::vector<uint8_t>> image = mouseshoot::BuildImage(mouseshoot::ReadGunFiles(GetUserDataDir()));
    // Leaving before CmdBegin means that no command is opened for an image that cannot be sent.
    if (!image)
        return;
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return;
        commandChannel_.CmdBegin();
    }
    if (commandChannel_.IsOpen() != 0) {
        if (!WirelessGate())
            return;
        commandChannel_.WriteShootImage(image->data(), static_cast<int>(image->size()));
    }
    if (!WirelessGate())
        return;
    commandChannel_.CmdEnd();
}
