// The keyboard's consumer-control listeners: one thread per interface kind (cable, receiver)
// reads the report codes the keyboard sends and hands the work to the UI thread.
#include <algorithm>
#include <vector>

#include "devicelink/HidDevice.h"
#include "devices/LightOps.h"
#include "devices/ZelvaronKeyboardDevice.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Window.h"
#include "panels/DeviceOptionUI.h"

namespace {

// Runs a listener thread for each of two interface kinds and turns the codes it reads into key
// events, a delayed sync or a page refresh. OpenListener opens the interface under its lock and
// starts the thread; ListenerLoop then blocks in a read and passes each code to HandleReportCode.
// Closing goes the other way round: the thread is stopped and joined before the interface is
// closed. Thread and stop event live in the kind's ListenerState, while the open flags belong to
// listenChannel_.
constexpr UINT_PTR kSyncTimer = 1002;
constexpr UINT kSyncDelayMs = 50;
constexpr DWORD kListenerStopWaitMs = 500;

bool IsListenerKind(int kind) { return kind == kKindKeyboard || kind == kKindKeyboardReceiver; }

// Reads one input report; its code is the first usage of the report's first usage table entry.
bool ReadReportCode(CHidDevice& device, uint16_t& code) {
    // At least one byte is allocated, so the buffer is valid even if the device reports a length
    // of 0.
    std::vector<BYTE> report(std::max<USHORT>(device.GetInputReportLength(), 1));
    DWORD bytes = 0;
    // The read has no time limit; with no report coming, it takes the Abort in StopInputThread to
    // end it.
    if (!device.Read(report.data(), static_cast<DWORD>(report.size()), &bytes, INFINITE) || bytes == 0)
        return false;
    HidData* data = device.GetInputData();
    if (data == nullptr || device.GetInputDataCount() == 0)
        return false;
    CHidDevice::UnpackReport(report.data(), static_cast<USHORT>(bytes), HidP_Input, data, device.GetInputDataCount(),
                             device.GetPreparsedData());
    const std::vector<USAGE>& usages = data[0].ButtonData.Usages;
    // A report without pressed usages, such as a release, gives code 0, which HandleReportCode
    // ignores.
    code = usages.empty() ? 0 : usages[0];
    return true;
}

}  // namespace

CZelvaronKeyboardDevice::ListenerState* CZelvaronKeyboardDevice::Listener(int kind) {
    if (kind == kKindKeyboard)
        return &cableListener_;
    return kind == kKindKeyboardReceiver ? &receiverListener_ : nullptr;
}

CHidDevice* CZelvaronKeyboardDevice::ListenerInterface(int kind) {
    if (kind == kKindKeyboard)
        return &listenChannel_.CableInterface();
    return kind == kKindKeyboardReceiver ? &listenChannel_.ReceiverInterface() : nullptr;
}

// Returns null for kinds other than the two listeners. OpenListener and CloseInputInterface
// dereference the result, so the kind has to be checked before it gets there.
CDeviceChannel::Lock* CZelvaronKeyboardDevice::ListenerLock(int kind) {
    if (kind == kKindKeyboard)
        return &listenChannel_.TransportLock();
    return kind == kKindKeyboardReceiver ? &listenChannel_.ReceiverInputLock() : nullptr;
}

bool CZelvaronKeyboardDevice::ListenerOpen(int kind) {
    return kind == kKindKeyboard ? listenChannel_.IsOpen() != 0 : listenChannel_.IsWireless() != 0;
}

void CZelvaronKeyboardDevice::SetListenerOpen(int kind, bool open) {
    if (kind == kKindKeyboard)
        listenChannel_.SetOpen(open ? 1 : 0);
    else
        listenChannel_.SetConnectionType(open ? kConnectionReceiver : 0);
}

void CZelvaronKeyboardDevice::OpenListener(const CDuiString& path, int kind) {
    {
        std::lock_guard<CDeviceChannel::Lock> lock(*ListenerLock(kind));
        CHidDevice* device = ListenerInterface(kind);
        device->Close();
        // If the open fails, the flag is not set here, but the thread still starts; while the flag
        // is off it only polls.
        if (device->Open(path, 1, 1, 1, 0) != 0)
            SetListenerOpen(kind, true);
    }
    // The lock is released by now, so the wait for an older thread inside StartInputThread does
    // not hold it.
    StartInputThread(kind);
}

void CZelvaronKeyboardDevice::OpenInputInterface(const CDuiString& path, int kind) {
    if (IsListenerKind(kind))
        OpenListener(path, kind);
}

void CZelvaronKeyboardDevice::CloseInputInterface(int kind) {
    if (!IsListenerKind(kind) || !ListenerOpen(kind))
        return;
    // The thread is joined before the handle is closed, so it cannot be reading from an interface
    // that is going away.
    StopInputThread(kind);
    std::lock_guard<CDeviceChannel::Lock> lock(*ListenerLock(kind));
    SetListenerOpen(kind, false);
    ListenerInterface(kind)->Close();
}

void CZelvaronKeyboardDevice::ReopenInputInterface(const CDuiString& path, int kind) {
    if (!IsListenerKind(kind))
        return;
    CloseInputInterface(kind);
    OpenListener(path, kind);
}

void CZelvaronKeyboardDevice::StartInputThread(int kind) {
    ListenerState* state = Listener(kind);
    if (state == nullptr)
        return;
    // A kind never has more than one listener thread.
    StopInputThread(kind);
    // The event is manual-reset: once set it stays set, so the loop sees it on whichever turn it
    // next checks.
    state->stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The thread gets its own copy of the handle and never reads the state's field, which
    // StopInputThread sets to null.
    HANDLE stopEvent = state->stopEvent;
    state->thread = win::StartThread([this, kind, stopEvent] { ListenerLoop(kind, stopEvent); });
}

// Must not run on the listener thread itself, since that thread would wait for its own end.
// Without a stop event there is nothing to stop, so repeated calls do no harm.
void CZelvaronKeyboardDevice::StopInputThread(int kind) {
    ListenerState* state = Listener(kind);
    if (state == nullptr || state->stopEvent == nullptr)
        return;
    // The event is set before the read is aborted; the other way round, the loop could find it
    // unset and begin another endless read.
    SetEvent(state->stopEvent);
    ListenerInterface(kind)->Abort();
    if (state->thread != nullptr) {
        // The read is broken off, so the thread ends within a turn; it is joined, never
        // abandoned, so nothing it uses is freed under it.
        if (WaitForSingleObject(state->thread, kListenerStopWaitMs) != WAIT_OBJECT_0)
            WaitForSingleObject(state->thread, INFINITE);
        CloseHandle(state->thread);
        state->thread = nullptr;
    }
    CloseHandle(state->stopEvent);
    state->stopEvent = nullptr;
}

void CZelvaronKeyboardDevice::ListenerLoop(int kind, HANDLE stopEvent) {
    CHidDevice* device = ListenerInterface(kind);
    // The stop event is never reset here: a stop set before the thread ran still ends it.
    while (WaitForSingleObject(stopEvent, 1) == WAIT_TIMEOUT) {
        // While the interface is closed, the 1 ms wait in the loop condition paces the polling.
        if (!ListenerOpen(kind))
            continue;
        uint16_t code = 0;
        if (!ReadReportCode(*device, code))
            continue;
        HandleReportCode(code);
    }
}

// Runs on the listener thread. The key ranges are tested before the last branch, which would
// otherwise swallow them: 0x50C becomes OnKeyEvent(12, 1) and 0x60C becomes OnKeyEvent(12, 2).
// Codes of 0x400 and below do nothing.
void CZelvaronKeyboardDevice::HandleReportCode(uint16_t code) {
    if (code == 0x401 || code == 0x402) {
        // The flag is set before the timer is armed, so it is in place when the timer fires.
        if (code == 0x402)
            profileResetPending_.store(true);
        if (optionItem_ != nullptr && optionItem_->GetManager() != nullptr)
            optionItem_->GetManager()->SetTimer(optionItem_, kSyncTimer, kSyncDelayMs);
    } else if (code >= 0x500 && code <= 0x5FF) {
        OnKeyEvent(code - 0x500, 1);
    } else if (code >= 0x600 && code <= 0x6FF) {
        OnKeyEvent(code - 0x600, 2);
    } else if (code > 0x402) {
        OnDeviceProfileSwitched(code);
    }
}

void CZelvaronKeyboardDevice::OnDeviceProfileSwitched(uint16_t code) {
    if (commandChannel_.IsOpen() == 0)
        return;
    const int high = code >> 8;
    if (high != 0x10 && high != 0x11)
        return;
    // The low digit goes to the light state and, for 0x11 codes, the next digit to the profile
    // record: 0x1123 stores 3 and 2, while 0x1005 stores only 5. Both are stored before the
    // refresh message is posted, so the refresh finds the new values.
    light::Store(lightState_.bytes[0], code & 0x0F);
    if (high == 0x11)
        light::Store(profileRecord_.bytes[17], (code >> 4) & 0x0F);
    // The page belongs to the UI thread: the refresh runs there.
    if (uiWindow_ != nullptr)
        PostMessage(uiWindow_, kRefreshMessage, 0, 0);
}
