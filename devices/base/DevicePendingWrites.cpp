// The writes a device did not take, kept until it takes them: the profile is what the user set,
// and a device that comes back is given it rather than asked for its own.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"

int CZelvaronUSBDevice::SettleWrite(PendingWrite what, int channelResult) {
    if (channelResult == kChannelDone) {
        if ((pendingWrites_.fetch_and(~what) & ~what) == 0)
            notTakenTold_ = false;
        return 1;
    }
    pendingWrites_.fetch_or(what);
    // A device plugged in again gets them from its connect step.
    if (optionItem_ != nullptr && commandChannel_.IsOpen() != 0)
        optionItem_->ScheduleWriteRetry();
    return 0;
}

bool CZelvaronUSBDevice::WritePendingChanges() {
    const unsigned pending = pendingWrites_.load();
    if ((pending & kPendingRecord) != 0) {
        const RecordWrite last = lastRecordWrite_;
        WriteDeviceRecord(last.profileIndex, last.firstByte, last.flag, last.width, last.height);
    }
    if ((pending & kPendingKeyTable) != 0) {
        // Macros too large for the device were refused when the table was saved: a table naming
        // them is never written.
        if (WriteMacros(CollectUsedMacros()) <= 0)
            WriteCurrentKeyTable(0);
        else
            pendingWrites_.fetch_and(~static_cast<unsigned>(kPendingKeyTable));
    }
    if ((pending & kPendingFnKeyTable) != 0)
        WriteCurrentFnKeyTable(0);
    if ((pending & kPendingColors) != 0)
        WritePendingColors();
    return !HasPendingWrites();
}

bool CZelvaronUSBDevice::TakeNotTakenNotice() {
    if (!HasPendingWrites() || notTakenTold_)
        return false;
    notTakenTold_ = true;
    return true;
}

void CZelvaronUSBDevice::WritePendingColors() { pendingWrites_.fetch_and(~static_cast<unsigned>(kPendingColors)); }
