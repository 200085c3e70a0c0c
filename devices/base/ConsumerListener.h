#pragma once
// One consumer-control interface of a device's listen channel (its cable or its receiver side)
// and the thread that reads its report codes. The interface is closed, opened and flagged only
// under its lock; the reader reads the flag without it. A report's code is the first usage of
// the report's first button-data entry.
#include <cstdint>
#include <functional>

#include "devicelink/DeviceChannel.h"
#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

class CConsumerListener {
public:
    enum class Side { Cable, Receiver };
    // Called on the reader thread with each code read.
    using CodeHandler = std::function<void(uint16_t code)>;

    CConsumerListener(CDeviceChannel& channel, Side side, CodeHandler handler);
    ~CConsumerListener();
    CConsumerListener(const CConsumerListener&) = delete;
    CConsumerListener& operator=(const CConsumerListener&) = delete;

    // The cable side's flag is the channel's open flag, the receiver side's its wireless flag.
    bool IsOpen() const;
    // Closes the interface and opens it on path (read, write, overlapped, shared); the reader is
    // started whatever the outcome, and idles while the interface is not open.
    void Open(const CDuiString& path);
    // When open: the reader is stopped, then the flag cleared and the interface closed.
    void Close();
    // A running reader is stopped first, so a side never has two.
    void Start();
    // Sets the stop event, breaks off the pending read and joins the reader: never abandoned, so
    // nothing it uses is freed under it.
    void Stop();
    bool IsRunning() const { return thread_ != nullptr; }

private:
    CHidDevice& Interface();
    CDeviceChannel::Lock& InterfaceLock();
    void SetOpenFlag(bool open);
    void Loop(HANDLE stopEvent);

    CDeviceChannel& channel_;
    Side side_;
    CodeHandler handler_;
    HANDLE stopEvent_ = nullptr;
    HANDLE thread_ = nullptr;
};
