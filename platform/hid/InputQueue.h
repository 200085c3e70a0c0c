#pragma once
// The input reports waiting for one open handle, and the handle's pending overlapped read.
// Each open handle gets its own copy of every input report of its collection, as on the platform.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/hid/Hid.h"

namespace hid {

class InputQueue {
public:
    static constexpr size_t kCapacity = 32;   // the platform's default number of input buffers

    explicit InputQueue(size_t reportLength) : reportLength_(reportLength) {}

    // Completes the pending read with the report, or keeps it (dropping the oldest when full).
    void Push(const uint8_t* report, size_t length);
    // The interface is gone: the pending read and every later one fail.
    void Disconnect();

    // Starts a read. Returns TRUE when it completed at once, FALSE with the error in *error
    // (ERROR_IO_PENDING while it waits for a report).
    BOOL StartRead(void* buffer, DWORD length, OVERLAPPED* overlapped, DWORD* error);
    // Ends the pending read with ERROR_OPERATION_ABORTED.
    void Cancel();
    BOOL Result(OVERLAPPED* overlapped, DWORD* bytes, BOOL wait, DWORD* error);

private:
    // Fills the pending read; returns the event to set once the lock is released.
    HANDLE CompleteLocked(ULONG_PTR status, const uint8_t* report, size_t length);
    // Sets the completion event, or wakes the waits of Result when the read has none.
    static void Signal(bool completed, HANDLE event);

    const size_t reportLength_;
    std::mutex mutex_;
    std::deque<std::vector<uint8_t>> reports_;
    bool disconnected_ = false;
    OVERLAPPED* pending_ = nullptr;
    uint8_t* pendingBuffer_ = nullptr;
};

// OVERLAPPED::Internal while a transfer runs, and once it succeeded.
constexpr ULONG_PTR kTransferPending = 0x103;
constexpr ULONG_PTR kTransferDone = 0;

// Result of a transfer that completes at once (writes, immediate reads).
BOOL CompleteAtOnce(OVERLAPPED* overlapped, DWORD bytes);
// GetOverlappedResult of a transfer that is never pending.
BOOL FinishedResult(const OVERLAPPED* overlapped, DWORD* bytes, DWORD* error);

}  // namespace hid
