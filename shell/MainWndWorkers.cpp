// The worker slots and the main window's one-shot timers.
#include "platform/dui/WindowApi.h"
#include "platform/win/Sync.h"
#include "platform/win/Timer.h"
#include "shell/MainWnd.h"

void CMainWnd::CreateWorkerSlots()
{
    const std::lock_guard lock(stopEventsLock_);
    for (int slot = 0; slot < kWorkerSlots; ++slot) {
        stopEvents_[slot] = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        workerArgs_[slot] = std::make_unique<WorkerThreadArgs>(WorkerThreadArgs{this, stopEvents_[slot]});
    }
}

void CMainWnd::StopWorkerThreads()
{
    ::ShowWindow(m_hWnd, SW_HIDE);
    TellWorkersToStop();
    // Workers are joined, never cut off in the middle of their work, before their arguments go.
    StopDeviceScan();
    StopLightSync();
    const std::lock_guard lock(stopEventsLock_);
    for (int slot = 0; slot < kWorkerSlots; ++slot) {
        if (stopEvents_[slot] != nullptr)
            CloseHandle(stopEvents_[slot]);
        stopEvents_[slot] = nullptr;
        workerArgs_[slot].reset();
    }
}

void CMainWnd::TellWorkersToStop()
{
    // Nothing more is drawn for a window on its way out, however far the paint in progress got.
    m_pm.StopPainting();
    const std::lock_guard lock(stopEventsLock_);
    for (HANDLE event : stopEvents_)
        if (event != nullptr)
            SetEvent(event);
}

LRESULT CMainWnd::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    switch (wParam) {
    case kStartupTimer:
        ::KillTimer(m_hWnd, wParam);
        ApplyDpiPolicy();
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        dui::HoldOffScreen(m_hWnd, false);
        RegisterAudioCapture();
        break;
    case kGameLightTimer:
        ::KillTimer(m_hWnd, wParam);
        RestoreDeviceLight();
        break;
    case kProfileSwitchTimer:
        ::KillTimer(m_hWnd, wParam);
        ApplyProfileSelection();
        break;
    case kTrayMenuTimer:
        ::KillTimer(m_hWnd, wParam);
        ShowTrayMenu();
        break;
    default:
        break;
    }
    return 0;
}
