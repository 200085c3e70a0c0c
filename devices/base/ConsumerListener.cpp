#include "devices/base/ConsumerListener.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "devicelink/HidDevice.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

constexpr DWORD kStopWaitMs = 500;

bool ReadReportCode(CHidDevice& device, uint16_t& code) {
    std::vector<BYTE> report(std::max<USHORT>(device.GetInputReportLength(), 1));
    DWORD bytes = 0;
    if (!device.Read(report.data(), static_cast<DWORD>(report.size()), &bytes, INFINITE) || bytes == 0)
        return false;
    HidData* data = device.GetInputData();
    if (data == nullptr || device.GetInputDataCount() == 0)
        return false;
    // Unpacked at the interface's report length, as the parser expects (shorter reports of an
    // interface with longer ones are padded with zeros). An interface that also carries other
    // reports (the headset's command replies) gives a code only for a report with button data of
    // its own, so the usages of an earlier report are never taken again.
    const ULONG count = device.GetInputDataCount();
    CHidDevice::UnpackReport(report.data(), static_cast<USHORT>(report.size()), HidP_Input, data, count,
                             device.GetPreparsedData());
    for (ULONG i = 0; i < count; ++i) {
        if (!data[i].IsButtonData || data[i].ReportID != report[0])
            continue;
        const std::vector<USAGE>& usages = data[i].ButtonData.Usages;
        code = usages.empty() ? 0 : usages[0];
        return true;
    }
    return false;
}

}  // namespace

CConsumerListener::CConsumerListener(CDeviceChannel& channel, Side side, CodeHandler handler)
    : channel_(channel), side_(side), handler_(std::move(handler)) {}

CConsumerListener::~CConsumerListener() { Stop(); }

CHidDevice& CConsumerListener::Interface() {
    return side_ == Side::Cable ? channel_.CableInterface() : channel_.ReceiverInterface();
}

CDeviceChannel::Lock& CConsumerListener::InterfaceLock() {
    return side_ == Side::Cable ? channel_.TransportLock() : channel_.ReceiverInputLock();
}

bool CConsumerListener::IsOpen() const {
    return side_ == Side::Cable ? channel_.IsOpen() != 0 : channel_.IsWireless() != 0;
}

void CConsumerListener::SetOpenFlag(bool open) {
    if (side_ == Side::Cable)
        channel_.SetOpen(open ? 1 : 0);
    else
        channel_.SetConnectionType(open ? kConnectionReceiver : 0);
}

void CConsumerListener::Open(const CDuiString& path) {
    {
        std::lock_guard<CDeviceChannel::Lock> lock(InterfaceLock());
        CHidDevice& device = Interface();
        device.Close();
        if (device.Open(path, 1, 1, 1, 0) != 0)
            SetOpenFlag(true);
    }
    Start();
}

void CConsumerListener::Close() {
    if (!IsOpen())
        return;
    Stop();
    std::lock_guard<CDeviceChannel::Lock> lock(InterfaceLock());
    SetOpenFlag(false);
    Interface().Close();
}

void CConsumerListener::Start() {
    Stop();
    stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE stopEvent = stopEvent_;
    thread_ = win::StartThread([this, stopEvent] { Loop(stopEvent); });
}

void CConsumerListener::Stop() {
    if (stopEvent_ == nullptr)
        return;
    SetEvent(stopEvent_);
    Interface().Abort();
    if (thread_ != nullptr) {
        // The read is broken off, so the thread ends within a turn.
        if (WaitForSingleObject(thread_, kStopWaitMs) != WAIT_OBJECT_0)
            WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    // The reader has ended: an abort it never waited on would eat the next reader's first report.
    Interface().ClearAbort();
    CloseHandle(stopEvent_);
    stopEvent_ = nullptr;
}

void CConsumerListener::Loop(HANDLE stopEvent) {
    win::NameCurrentThread("consumer-input");
    CHidDevice& device = Interface();
    // The stop event is never reset here: a stop set before the thread ran still ends it.
    while (WaitForSingleObject(stopEvent, 1) == WAIT_TIMEOUT) {
        if (!IsOpen())
            continue;
        uint16_t code = 0;
        if (ReadReportCode(device, code))
            handler_(code);
    }
}
