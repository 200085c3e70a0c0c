// Showing, hiding and raising the window, the tray icon's clicks and menu, the link overlay.
#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "shell/MainWnd.h"

namespace {

// Switches the window between shown and hidden and tells the devices: a tray click hides a visible
// window and sets power state 1, or shows, restores and raises it and sets 0. The No_device_Link
// overlay is decided in two places, by the tray click from the connected options and by
// RefreshLinkOverlay from the current device. The tray menu opens at the cursor, moved clear of
// the taskbar when its rectangle can be derived from the work area.
constexpr const wchar_t* kTrayMenuFile = L"menu.xml";

// The strip of the screen the desktop's panel takes, from the monitor and its work area: the
// taskbar's rectangle. False when the work area is the whole screen.
bool GetTaskbarRect(HWND window, RECT& taskbar)
{
    MONITORINFO info;
    if (!GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return false;
    const RECT& screen = info.rcMonitor;
    const RECT& work = info.rcWork;
    // On a screen of 1920 by 1080 whose work area ends at 1040, the strip is {0, 1040, 1920,
    // 1080}. The edges are tested in the order top, bottom, left, right, and the first that
    // differs wins.
    if (work.top > screen.top)
        taskbar = RECT{screen.left, screen.top, screen.right, work.top};
    else if (work.bottom < screen.bottom)
        taskbar = RECT{screen.left, work.bottom, screen.right, screen.bottom};
    else if (work.left > screen.left)
        taskbar = RECT{screen.left, screen.top, work.left, screen.bottom};
    else if (work.right < screen.right)
        taskbar = RECT{work.right, screen.top, screen.right, screen.bottom};
    else
        return false;
    return true;
}

}  // namespace

void CMainWnd::SetDevicesPowerState(int state)
{
    for (const auto* list : {&Mice(), &Keyboards()})
        for (CZelvaronUSBDevice* device : *list)
            device->SetPowerState(state);
}

// Top-most for a moment brings the window in front of the others. The display takes both steps
// in order, so no pause between them is needed for the first to take effect.
void CMainWnd::RaiseToFront()
{
    // Keeps position and size, so the four zeros passed below have no effect.
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
}

void CMainWnd::ShowAndRaise()
{
    CDeviceManager::ShowAndRaise();
    RaiseToFront();
}

bool CMainWnd::HideToTray()
{
    // Without a shown tray icon a hidden window could not be brought back by a click on it, so it
    // is minimized instead. The result is true only when the window was hidden.
    if (!trayIcon_.IsShownOnDesktop()) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return false;
    }
    ShowWindow(false, true);
    return true;
}

void CMainWnd::OnTrayClick()
{
    int first = 0;
    int count = 0;
    // The overlay shows when no option is connected. The call needs first and count as outputs,
    // but they are not read here.
    if (CControlUI* overlay = m_pm.FindControl(L"No_device_Link"); overlay != nullptr)
        overlay->SetVisible(!GetFirstConnectedOption(first, count));
    // A minimized window still counts as visible to the system, so the second test makes a click
    // restore it instead of hiding it. The state is read before the calls below can change it.
    const bool visible = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd);
    ClosePopups();
    if (visible) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        SetDevicesPowerState(1);
    } else {
        ::ShowWindow(m_hWnd, SW_SHOW);
        ApplyDpiPolicy();
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        RaiseToFront();
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        SetDevicesPowerState(0);
        if (CControlUI* root = m_pm.GetRoot(); root != nullptr)
            root->NeedUpdate();
        m_pm.NeedUpdate();
    }
    // Sent rather than posted, so the link state is handled before this method returns, whichever
    // branch ran.
    SendMessage(WM_REFRESH_LINK_STATE, 0, 0);
}

void CMainWnd::RefreshLinkOverlay(WPARAM link)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr)
        return;
    // For this kind the device's own link state replaces the value passed in; other kinds use the
    // caller's.
    if (device->GetDeviceKind() == 1)
        link = device->GetInfoBlock().LinkState();
    const bool attached = device->CommandChannel().IsOpen() != 0;
    // An open channel with link 0 or 1 hides the overlay, link 2 shows it, and a closed channel
    // shows it whatever the link.
    if (CControlUI* overlay = m_pm.FindControl(L"No_device_Link"); overlay != nullptr)
        overlay->SetVisible(!attached || link > 1);
}

void CMainWnd::ShowTrayMenu()
{
    trayMenu_ = std::make_unique<CMenuWnd>();
    POINT point{0, 0};
    ::GetCursorPos(&point);
    DWORD alignment = eMenuAlignment_Left | eMenuAlignment_Top;
    // Changes both values in place. When no taskbar strip is found, the menu stays at the cursor
    // with the left and top alignment set above.
    GetTrayMenuAlignment(point, alignment);
    trayMenu_->Init(nullptr, kTrayMenuFile, point, &m_pm, nullptr, alignment);
}

void CMainWnd::GetTrayMenuAlignment(POINT& point, DWORD& alignment) const
{
    RECT bar{0, 0, 0, 0};
    if (!GetTaskbarRect(m_hWnd, bar))
        return;
    const LONG width = bar.right - bar.left;
    const LONG height = bar.bottom - bar.top;
    // A strip from the origin is a top bar when it is wider than high and a left bar when higher
    // than wide: {0, 0, 1920, 40} puts the menu at y 41, {0, 0, 60, 1080} at x 61.
    if (bar.left == 0 && bar.top == 0) {
        if (height < width) {
            point.y = height + 1;
            alignment = eMenuAlignment_Top | eMenuAlignment_Right;
        } else if (height > width) {
            point.x = width + 1;
            alignment = eMenuAlignment_Left | eMenuAlignment_Bottom;
        }
    } else if (bar.left == 0 && bar.top >= 1) {
        // A bottom bar: with its top at 1040 the menu goes to y 1020, while x stays at the cursor.
        point.y = bar.top - 20;
        alignment = eMenuAlignment_Right | eMenuAlignment_Bottom;
    } else if (bar.left >= 1 && bar.top == 0) {
        // A right bar: with its left edge at 1860 the menu goes to x 1859, while y stays at the
        // cursor.
        point.x = bar.left - 1;
        alignment = eMenuAlignment_Right | eMenuAlignment_Bottom;
    }
}
