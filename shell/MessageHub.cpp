// The message hub: every window message the window base leaves to the main window.
#include <array>

#include "devicelink/WindowMessages.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "shell/MainWnd.h"

namespace {

// RegisterWindowMessage hands these ids out at run time, so they cannot be case labels;
// DispatchCustomMessage compares them one by one with if instead. The four game events sit in an
// array because they share one handler and one loop.
struct HubMessages {
    UINT productActivate = RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG);
    UINT updateProgress = RegisterWindowMessage(msgname::WM_UPDATE_PROGRESS_MSG);
    UINT lightControl = RegisterWindowMessage(msgname::WM_LIGHT_CONTROL_MSG);
    UINT toolQuery = RegisterWindowMessage(msgname::WM_TOOLWND_QUERY_MSG);
    std::array<UINT, 4> gameEvents = {RegisterWindowMessage(msgname::Game_Start), RegisterWindowMessage(msgname::Game_End),
                                      RegisterWindowMessage(msgname::Game_Kill), RegisterWindowMessage(msgname::Game_Death)};
    UINT hookSingleKey = RegisterWindowMessage(msgname::WM_HOOK_KEY_SINGLEKEY_MSG);
};

const HubMessages& Registered()
{
    // Built on the first call and kept from then on, so the names are registered when the first
    // message is dispatched and not during static initialisation.
    static const HubMessages messages;
    return messages;
}

}  // namespace

// Runs for each message ahead of the power gate, so activation and hover are followed while the
// machine sleeps too. It claims no message: the dispatch goes on after it.
void CMainWnd::HandleWindowState(UINT uMsg, WPARAM wParam)
{
    switch (uMsg) {
    case WM_ACTIVATE:
        // Only the low word holds the activation state; the high word tells whether the window is
        // minimised. A minimised window losing activation can send 0x00200000: nonzero as a whole,
        // yet its low word is WA_INACTIVE, so both fields become 0.
        windowActive_ = preview_ = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
        SetWindowActive(preview_ != 0);
        break;
    case WM_MOUSELEAVE:
        // Hover matters only while the window is inactive: the pointer entering shows it as active
        // and leaving takes that back. An active window keeps its look wherever the pointer goes.
        if (!windowActive_) {
            preview_ = 0;
            SetWindowActive(false);
        }
        break;
    case WM_MOUSEHOVER:
        if (!windowActive_) {
            preview_ = 1;
            SetWindowActive(true);
        }
        break;
    case WM_SHOWWINDOW:
        FollowWindowView();
        break;
    case WM_MOUSEWHEEL:
        if (CControlUI* set = CaptionControl(Caption::Set); set != nullptr)
            set->SetFocus();
        break;
    default:
        break;
    }
}

// Wraps the dispatch so that the capture update follows each of its many early returns; a new
// return in DispatchCustomMessage needs no call of its own.
LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const LRESULT result = DispatchCustomMessage(uMsg, wParam, lParam, bHandled);
    // Whatever the message did may have changed a light mode or a device the producers serve.
    UpdateCaptureUse();
    return result;
}

LRESULT CMainWnd::DispatchCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The caller sees a message as unhandled unless a branch says otherwise. WM_DESTROY,
    // WM_ENDSESSION and WM_MENUCLICK do; the other branches return 0 and leave this FALSE.
    bHandled = FALSE;
    HandleWindowState(uMsg, wParam);
    // The registered messages down to toolQuery are served before the gate, so they work during
    // sleep as well. They do not return, and run on through the tests below.
    if (uMsg == Registered().productActivate)
        ShowAndRaise();
    if (uMsg == Registered().updateProgress)
        if (HWND settings = GetSettingsWindow(); settings != nullptr)
            ::PostMessage(settings, uMsg, wParam, lParam);
    if (uMsg == Registered().lightControl)
        OnLightControlMessage(wParam, lParam);
    if (uMsg == Registered().toolQuery)
        SendToolWindowData(lParam);
    // The workers are joined before the quit is posted, so none is still using the window when the
    // message loop ends.
    if (uMsg == WM_DESTROY) {
        StopWorkerThreads();
        PostQuitMessage(0);
        bHandled = TRUE;
        return 0;
    }
    if (uMsg == WM_POWERBROADCAST) {
        // Suspend closes the gate and turns light control off; resume opens the gate first and
        // then passes on what lightControl_ holds at that moment. Other power events change
        // nothing and stop here.
        if (wParam == PBT_APMRESUMEAUTOMATIC) {
            powerGate_ = true;
            SetLightControl(lightControl_ != 0);
            // Interfaces came and went while the gate kept their messages out.
            ResyncDeviceSlots();
        } else if (wParam == PBT_APMSUSPEND) {
            powerGate_ = false;
            SetLightControl(false);
        }
        return 0;
    }
    // The exit paths pass the gate: the session's end and "exit" (the tray's) end the program
    // while the machine sleeps too, and every command record is freed.
    if (uMsg == WM_ENDSESSION) {
        // A FALSE wParam means that the session is not ending after all, so the program stays,
        // though the message still counts as handled.
        if (wParam != FALSE)
            EndSession();
        bHandled = TRUE;
        return 0;
    }
    if (uMsg == WM_MENUCLICK) {
        // The pointer's ownership passes to OnMenuClick, which frees the record; it must not be
        // touched after this call.
        OnMenuClick(reinterpret_cast<MenuCmd*>(wParam));
        bHandled = TRUE;
        return 0;
    }
    // While the system sleeps, devices, hooks, games, timers and data are left alone.
    if (!powerGate_)
        return 0;
    // Hook events count only as this program's own hook delivers them in the running capture.
    if (uMsg == Registered().hookSingleKey) {
        // An empty result means that the event is not accepted. The message is consumed either way
        // and does not reach the handlers below.
        if (const auto key = CDeviceHook::TakeKeyEvent(uMsg, lParam))
            OnHookSingleKey(wParam, *key);
        return 0;
    }
    if (OnMacroHookMessage(uMsg, wParam, lParam))
        return 0;
    for (UINT gameEvent : Registered().gameEvents)
        if (uMsg == gameEvent) {
            // OnGameEvent gets only the two parameters, not which of the four names matched.
            OnGameEvent(wParam, lParam);
            return 0;
        }
    HandleOwnMessage(uMsg, wParam, lParam, bHandled);
    return 0;
}

// Reached only with the power gate open and after the hook, macro and game messages have been
// taken out, so the cases here need no gate test.
void CMainWnd::HandleOwnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    switch (uMsg) {
    case WM_DISPLAYCHANGE:
        displayChanged_ = 1;
        OnDisplayChange(wParam, lParam);
        break;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA)
            KeepInsideWorkArea();
        break;
    case WM_TIMER:
        OnTimer(uMsg, wParam, lParam, bHandled);
        break;
    case WM_DPICHANGED: {
        // The low word is the new horizontal DPI, for example 144 at 150 percent scaling. DPI and
        // assets are renewed before the window is resized, so that work set off by the resize
        // already uses the new scale.
        m_pm.SetDPI(LOWORD(wParam));
        m_pm.ResetDPIAssets();
        // The suggestion is given as edges, hence the subtractions: left 100 and right 1300 make a
        // width of 1200. The window is then centred and kept inside the work area, so the
        // suggestion mainly decides the size.
        if (const auto* suggested = reinterpret_cast<const RECT*>(lParam); suggested != nullptr)
            ::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        CenterWindow();
        KeepInsideWorkArea();
        if (CControlUI* root = m_pm.GetRoot(); root != nullptr)
            root->NeedUpdate();
        break;
    }
    // The mouse message arrives in lParam. A right click only arms a 10 ms timer; OnTimer kills it
    // and opens the menu, so the menu does not run inside the tray's notification.
    case WM_TRAY_NOTIFY:
        if (lParam == WM_LBUTTONUP)
            OnTrayClick();
        else if (lParam == WM_RBUTTONUP)
            ::SetTimer(m_hWnd, kTrayMenuTimer, 10, nullptr);
        break;
    case WM_HOOK_CONTROL:
        OnHookControl(wParam);
        break;
    case WM_DEVICE_NOT_TAKEN:
        TellNotice(L"message_device_not_taken");
        break;
    case WM_COPYDATA:
        ReceiveCaptureData(wParam, lParam);
        break;
    case WM_SHOW_SETTING_PROGRESS:
        if (CControlUI* progress = m_pm.FindControl(L"setting_progress"); progress != nullptr)
            progress->SetVisible(true);
        break;
    // The new language is applied first, because the tooltips are rebuilt afterwards. The casts
    // skip devices in either list that are of another class.
    case WM_LANGUAGE_CHANGED:
        ApplyLanguage(static_cast<int>(wParam));
        RefreshAccessBar();
        for (CZelvaronUSBDevice* mouse : Mice())
            if (auto* device = dynamic_cast<CZelvaronMouseDevice*>(mouse); device != nullptr)
                device->RefreshKeyTooltips();
        for (CZelvaronUSBDevice* keyboard : Keyboards())
            if (auto* device = dynamic_cast<CZelvaronKeyboardDevice*>(keyboard); device != nullptr)
                device->RefreshKeyTooltips();
        break;
    case WM_DEVICE_ARRIVED:
        OnDeviceArrived(wParam, lParam);
        break;
    case WM_DEVICE_REMOVED:
        OnDeviceRemoved(wParam, lParam);
        break;
    // No copy is made here: the record behind lParam has to exist until OnDeviceRefused returns.
    case WM_DEVICE_REFUSED:
        OnDeviceRefused(*reinterpret_cast<const DeviceAccessProblem*>(lParam));
        break;
    case WM_OPEN_SETTINGS:
        OpenSettings(true);
        break;
    case WM_UPDATE_CHECKED:
        if (CControlUI* set = CaptionControl(Caption::Set); set != nullptr)
            set->SetForeImage(L"");
        break;
    case WM_REFRESH_LINK_STATE:
        RefreshLinkOverlay(wParam);
        break;
    case WM_PAIRED_DEVICE_CHANGED:
        OnPairedDeviceChanged(wParam, lParam);
        break;
    default:
        break;
    }
}

// Takes ownership of the command and frees it whatever its name and whether or not the gate is
// open. Null is ignored.
void CMainWnd::OnMenuClick(MenuCmd* command)
{
    if (command == nullptr)
        return;
    // The name is copied out first, since the record is gone after the next statement and the
    // comparisons still need it.
    const CDuiString name = command->szName;
    CPaintManagerUI::DeletePtr(command);
    if (name == L"exit") {
        RequestExit();
    } else if (powerGate_) {
        OnMenuCommand(name);
    }
}
