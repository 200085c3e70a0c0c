/*
 * Hands input reports to one handle's overlapped reads. A report goes straight to the pending read
 * or else waits in the queue, and a new read takes the oldest waiting report before it pends; so a
 * read is pending only while the queue is empty. One mutex guards all of this, and completions are
 * signalled after it is released.
 */
#include "platform/hid/InputQueue.h"

#include <algorithm>
#include <cstring>

#include "platform/win/Clock.h"
#include "platform/win/Sync.h"

namespace hid {

void InputQueue::Push(const uint8_t* report, size_t length) {
    HANDLE event = nullptr;
    bool completed = false;
    {
        std::lock_guard lock(mutex_);
        if (disconnected_) return;
        if (pending_) {
            event = CompleteLocked(kTransferDone, report, length);
            completed = true;
        } else {
            // With 32 reports waiting, the 33rd pushes out the first, so a slow reader loses the
            // oldest input.
            if (reports_.size() >= kCapacity) reports_.pop_front();
            reports_.emplace_back(report, report + length);
        }
    }
    Signal(completed, event);
}

void InputQueue::Disconnect() {
    HANDLE event = nullptr;
    bool completed = false;
    {
        std::lock_guard lock(mutex_);
        disconnected_ = true;
        // Reports not yet read are lost with the device; later reads fail instead of draining
        // them.
        reports_.clear();
        completed = pending_ != nullptr;
        if (completed) event = CompleteLocked(ERROR_DEVICE_NOT_CONNECTED, nullptr, 0);
    }
    Signal(completed, event);
}

BOOL InputQueue::StartRead(void* buffer, DWORD length, OVERLAPPED* overlapped, DWORD* error) {
    if (!buffer || !overlapped) {
        *error = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    if (length < reportLength_) {
        *error = ERROR_INVALID_USER_BUFFER;
        return FALSE;
    }
    HANDLE event = nullptr;
    BOOL result = FALSE;
    {
        std::lock_guard lock(mutex_);
        if (disconnected_) {
            *error = ERROR_DEVICE_NOT_CONNECTED;
            return FALSE;
        }
        if (pending_) {   // one read at a time per handle
            *error = ERROR_INVALID_PARAMETER;
            return FALSE;
        }
        // The read is registered as pending even when a report is waiting, because CompleteLocked
        // works on the pending read.
        pending_ = overlapped;
        pendingBuffer_ = static_cast<uint8_t*>(buffer);
        overlapped->Internal = kTransferPending;
        overlapped->InternalHigh = 0;
        if (reports_.empty()) {
            *error = ERROR_IO_PENDING;
        } else {
            const std::vector<uint8_t> report = std::move(reports_.front());
            reports_.pop_front();
            event = CompleteLocked(kTransferDone, report.data(), report.size());
            result = TRUE;
        }
    }
    Signal(result != FALSE, event);
    return result;
}

void InputQueue::Cancel() {
    HANDLE event = nullptr;
    bool completed = false;
    {
        std::lock_guard lock(mutex_);
        completed = pending_ != nullptr;
        if (completed) event = CompleteLocked(ERROR_OPERATION_ABORTED, nullptr, 0);
    }
    Signal(completed, event);
}

BOOL InputQueue::Result(OVERLAPPED* overlapped, DWORD* bytes, BOOL wait, DWORD* error) {
    // A read counts as finished once it is no longer the pending one. Completion writes its status
    // under the same lock, so the status is settled by the time this is true.
    const auto finished = [&] {
        std::lock_guard lock(mutex_);
        return pending_ != overlapped;
    };
    if (!finished()) {
        if (!wait) {
            *error = ERROR_IO_INCOMPLETE;
            return FALSE;
        }
        win::WaitForCondition(finished, std::nullopt);   // a clock wait, so a fake clock sees it
    }
    std::lock_guard lock(mutex_);
    return FinishedResult(overlapped, bytes, error);
}

HANDLE InputQueue::CompleteLocked(ULONG_PTR status, const uint8_t* report, size_t length) {
    OVERLAPPED* overlapped = pending_;
    size_t copied = 0;
    // With a report length of 8, a 5-byte report gives its 5 bytes and 3 zeros, a 10-byte one its
    // first 8; both count as 8 bytes. Failed reads leave the buffer alone and count 0.
    if (status == kTransferDone) {   // exactly one report length: shorter reports are zero-filled, longer cut
        copied = reportLength_;
        std::memset(pendingBuffer_, 0, copied);
        std::memcpy(pendingBuffer_, report, std::min(length, reportLength_));
    }
    overlapped->InternalHigh = copied;
    overlapped->Internal = status;
    pending_ = nullptr;
    pendingBuffer_ = nullptr;
    // The event is handed back as a value because the owner may reuse the OVERLAPPED as soon as
    // the lock is released.
    return overlapped->hEvent;
}

void InputQueue::Signal(bool completed, HANDLE event) {
    if (!completed) return;
    if (event) SetEvent(event);
    else win::WakeWaiters();
}

BOOL CompleteAtOnce(OVERLAPPED* overlapped, DWORD bytes) {
    if (overlapped) {
        overlapped->Internal = kTransferDone;
        overlapped->InternalHigh = bytes;
        if (overlapped->hEvent) SetEvent(overlapped->hEvent);
    }
    return TRUE;
}

// A failed transfer holds its Windows error in Internal, so a cancelled read yields
// ERROR_OPERATION_ABORTED here without any translation.
BOOL FinishedResult(const OVERLAPPED* overlapped, DWORD* bytes, DWORD* error) {
    if (bytes) *bytes = overlapped->Internal == kTransferDone ? static_cast<DWORD>(overlapped->InternalHigh) : 0;
    if (overlapped->Internal == kTransferDone) return TRUE;
    *error = overlapped->Internal == kTransferPending ? ERROR_IO_INCOMPLETE : static_cast<DWORD>(overlapped->Internal);
    return FALSE;
}

}  // namespace hid
