// The light-sync thread: plays the common light on every device that follows it.
#include <mutex>

#include "devices/base/ZelvaronUSBDevice.h"
#include "devices/light/LightOps.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Tick.h"
#include "shell/MainWnd.h"

// The worker wakes about every millisecond, and when CountTick lets a turn through, the common
// mode picks one step, whose single colour is packed and set on each LED of the devices with a
// sync flag other than 0. The device list lock is held while the lists are walked, once for the
// check that anyone follows and again for the broadcast, so the lists may change in between.
// StartLightSync and StopLightSync frame the thread's life.
void CMainWnd::BroadcastSyncColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    const uint32_t word = light::PackLed(LightRgb{red, green, blue}, brightness);
    const std::lock_guard<std::mutex> lists(DeviceListLock());
    for (const auto* list : {&Mice(), &MousePads(), &Headsets(), &Keyboards()})
        for (CZelvaronUSBDevice* device : *list) {
            if (device->CommandChannel().GetLightSync() == 0)
                continue;
            for (int led = 0; led < device->GetLedCount(); ++led)
                device->SetLedColor(led, word);
        }
}

namespace {

void Broadcast(CMainWnd& window, const SyncColor& color)
{
    window.BroadcastSyncColor(color.colour.Red, color.colour.Green, color.colour.Blue, color.brightness);
}

}  // namespace

void CMainWnd::SyncStepBreathing() { Broadcast(*this, lightSync_.StepBreathing()); }
void CMainWnd::SyncStepStatic() { Broadcast(*this, lightSync_.StepStatic()); }
void CMainWnd::SyncStepBlink() { Broadcast(*this, lightSync_.StepBlink(GetTickCount())); }
void CMainWnd::SyncStepColorCycle() { Broadcast(*this, lightSync_.StepColorCycle()); }
void CMainWnd::SyncStepOff() { Broadcast(*this, lightSync_.StepOff()); }

bool CMainWnd::AnyDeviceFollowsCommonLight()
{
    const std::lock_guard<std::mutex> lists(DeviceListLock());
    for (const auto* list : {&Mice(), &Keyboards(), &MousePads(), &Headsets()})
        for (CZelvaronUSBDevice* device : *list)
            if (device->CommandChannel().IsOpen() != 0 && device->CommandChannel().GetLightSync() != 0)
                return true;
    return false;
}

// Most wake-ups may end at CountTick, and a mode outside 0 to 4 sends no colour.
void CMainWnd::RunLightSyncTurn()
{
    if (!lightSync_.CountTick(GetTickCount()))
        return;
    switch (lightSync_.GetState().mode) {
    case 0: SyncStepBreathing(); break;
    case 1: SyncStepStatic(); break;
    case 2: SyncStepBlink(); break;
    case 3: SyncStepColorCycle(); break;
    case 4: SyncStepOff(); break;
    default: break;
    }
}

unsigned CMainWnd::LightSyncThreadProc(void* block)
{
    const auto* args = static_cast<const WorkerThreadArgs*>(block);
    CMainWnd& window = *args->window;
    win::NameCurrentThread("light-sync");
    window.lightSync_.ResetTicks(GetTickCount());
    // This wait is both the pause between turns and the stop test; any result but a timeout ends
    // the loop.
    while (WaitForSingleObject(args->stopEvent, 1) == WAIT_TIMEOUT) {
        if (!window.AnyDeviceFollowsCommonLight()) {
            // With no follower the thread rests for up to a second, so a device that starts
            // following may wait that long for its first colour. A stop seen here must leave the
            // loop at once, as an auto-reset event would already be used up.
            if (WaitForSingleObject(args->stopEvent, 1000) != WAIT_TIMEOUT)
                break;
            continue;
        }
        window.RunLightSyncTurn();
    }
    return 0;
}

void CMainWnd::StartLightSync()
{
    WorkerThreadArgs* args = workerArgs_[kLightSyncSlot].get();
    // Cleared before the start, so that a stop right after it is never lost.
    ResetEvent(args->stopEvent);
    lightSyncThread_ = CreateThread(nullptr, 0, [](LPVOID block) -> DWORD { return LightSyncThreadProc(block); },
                                    args, 0, nullptr);
}

void CMainWnd::StopLightSync()
{
    if (lightSyncThread_ == nullptr)
        return;
    // Signal, wait, then close: the thread must have ended before this returns. The caller must
    // not hold the device list lock, because the worker takes it and the endless wait would then
    // never finish.
    SetEvent(stopEvents_[kLightSyncSlot]);
    WaitForSingleObject(lightSyncThread_, INFINITE);
    CloseHandle(lightSyncThread_);
    lightSyncThread_ = nullptr;
}
