#include "devices/SyncListener.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "devices/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

constexpr DWORD kStopWaitMs = 1000;

}  // namespace

void CSyncListener::Open(const CDuiString& path) {
    CDeviceChannel& channel = device_.ListenChannel();
    if (channel.IsOpen() != 0)
        return;
    {
        std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
        if (channel.CableInterface().Open(path.GetData(), TRUE, TRUE, TRUE, FALSE) != 0)
            channel.SetOpen(1);
    }
    Start();
}

void CSyncListener::Close() {
    CDeviceChannel& channel = device_.ListenChannel();
    if (channel.IsOpen() == 0)
        return;
    Stop();
    std::lock_guard<CDeviceChannel::Lock> lock(channel.TransportLock());
    channel.SetOpen(0);
    channel.CableInterface().Close();
}

void CSyncListener::Start() {
    if (thread_ != nullptr)
        return;
    stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE stopEvent = stopEvent_;
    thread_ = win::StartThread([this, stopEvent] { Loop(stopEvent); });
}

void CSyncListener::Stop() {
    if (stopEvent_ == nullptr)
        return;
    SetEvent(stopEvent_);
    CHidDevice& device = device_.ListenChannel().CableInterface();
    device.Abort();
    if (thread_ != nullptr) {
        // A read that began just after the abort is broken off again on the next round.
        while (WaitForSingleObject(thread_, kStopWaitMs) != WAIT_OBJECT_0)
            device.Abort();
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    CloseHandle(stopEvent_);
    stopEvent_ = nullptr;
}

bool CSyncListener::ReadCode(uint16_t& code) {
    CHidDevice& device = device_.ListenChannel().CableInterface();
    std::vector<BYTE> report(std::max<USHORT>(device.GetInputReportLength(), 1));
    DWORD bytes = 0;
    if (!device.Read(report.data(), static_cast<DWORD>(report.size()), &bytes, INFINITE) || bytes == 0)
        return false;
    HidData* data = device.GetInputData();
    const ULONG count = device.GetInputDataCount();
    if (data == nullptr || count == 0)
        return false;
    CHidDevice::UnpackReport(report.data(), static_cast<USHORT>(bytes), HidP_Input, data, count,
                             device.GetPreparsedData());
    // The headset's interface also carries the command replies: only a report with button
    // usages of its own gives a code, so the usages of an earlier report are never taken again.
    for (ULONG i = 0; i < count; ++i) {
        if (!data[i].IsButtonData || data[i].ReportID != report[0])
            continue;
        const std::vector<USAGE>& usages = data[i].ButtonData.Usages;
        code = usages.empty() ? 0 : usages[0];
        return true;
    }
    return false;
}

void CSyncListener::Loop(HANDLE stopEvent) {
    // The stop event is never reset here: a stop set before the thread ran still ends it.
    while (WaitForSingleObject(stopEvent, 1) == WAIT_TIMEOUT) {
        if (device_.ListenChannel().IsOpen() == 0)
            continue;
        uint16_t code = 0;
        if (!ReadCode(code) || code != kSettingsChanged)
            continue;
        CDeviceOptionUI* item = device_.GetOptionItem();
        if (item != nullptr && item->GetManager() != nullptr)
            item->GetManager()->SetTimer(item, kSyncTimer, kSyncDelayMs);
    }
}
