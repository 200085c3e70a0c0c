#pragma once
// The sync listener of the mouse pad and the headset: a thread reads the consumer-control
// interface of the device's listen channel and, when the device reports that its settings were
// changed on the device itself (usage 0x401), arms the device tab item's sync timer, whose
// handler re-reads the device's state on the UI thread half a second later.
#include <cstdint>

#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

class CZelvaronUSBDevice;

class CSyncListener {
public:
    static constexpr uint16_t kSettingsChanged = 0x401;
    static constexpr UINT_PTR kSyncTimer = 1002;
    static constexpr UINT kSyncDelayMs = 500;

    explicit CSyncListener(CZelvaronUSBDevice& device) : device_(device) {}
    ~CSyncListener() { Stop(); }
    CSyncListener(const CSyncListener&) = delete;
    CSyncListener& operator=(const CSyncListener&) = delete;

    // Opens the path on the listen channel's cable interface unless the channel is open, and
    // starts the thread whatever the outcome (it idles while the channel is closed).
    void Open(const CDuiString& path);
    // When the channel is open: stops the thread, then clears the open flag and closes.
    void Close();
    // Starts the thread unless it runs.
    void Start();
    // Sets the stop event, breaks off the pending read and joins the thread; it is never
    // abandoned, so nothing it uses is freed under it.
    void Stop();
    bool IsRunning() const { return thread_ != nullptr; }

private:
    void Loop(HANDLE stopEvent);
    // The code of one input report, 0 for a report without the consumer-control usages.
    bool ReadCode(uint16_t& code);

    CZelvaronUSBDevice& device_;
    HANDLE stopEvent_ = nullptr;
    HANDLE thread_ = nullptr;
};
