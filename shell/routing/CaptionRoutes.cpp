// The caption buttons, the "no device" overlay's button, the close of the bar naming devices that
// cannot be opened, and the window's own relayout.
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// Without a tray the window could not be brought back from it: the close button ends the program,
// once the click that asked for it has been handled.
RouteFlow CloseToTray(CMainWnd& window, const RouteArgs&)
{
    if (!window.TrayIcon().IsShownOnDesktop()) {
        window.Close(0);
        return RouteFlow::Stop;
    }
    window.ClosePopups();
    if (window.HideToTray())
        window.SetDevicesPowerState(1);
    return RouteFlow::Stop;
}

RouteFlow AcknowledgeNoDevice(CMainWnd& window, const RouteArgs&)
{
    window.HideToTray();
    return RouteFlow::Next;
}

RouteFlow CloseAccessBar(CMainWnd& window, const RouteArgs&)
{
    window.CloseAccessBar();
    return RouteFlow::Stop;
}

// Minimise, maximise and restore act for the window's own caption controls only.
template <CMainWnd::Caption caption, WPARAM command>
RouteFlow CaptionCommand(CMainWnd& window, const RouteArgs& args)
{
    if (args.sender == nullptr || args.sender != window.CaptionControl(caption))
        return RouteFlow::Next;
    window.SendMessage(WM_SYSCOMMAND, command, 0);
    return RouteFlow::Stop;
}

// After a display change the scale policy runs again once the root has its new size.
RouteFlow RootResized(CMainWnd& window, const RouteArgs&)
{
    if (window.IsDisplayChanged()) {
        window.ClearDisplayChanged();
        window.ApplyDpiPolicy();
    }
    return RouteFlow::Next;
}

constexpr RouteRow kRows[] = {
    {RouteStage::ClickCaption, RouteMatch::Name, L"closebtn", CloseToTray},
    {RouteStage::ClickCaption, RouteMatch::Name, L"nodevice_ok_btn", AcknowledgeNoDevice},
    {RouteStage::ClickCaption, RouteMatch::Name, L"device_access_close", CloseAccessBar},
    {RouteStage::ClickCaption, RouteMatch::Name, L"minbtn", CaptionCommand<CMainWnd::Caption::Min, SC_MINIMIZE>},
    {RouteStage::ClickCaption, RouteMatch::Name, L"maxbtn", CaptionCommand<CMainWnd::Caption::Max, SC_MAXIMIZE>},
    {RouteStage::ClickCaption, RouteMatch::Name, L"restorebtn", CaptionCommand<CMainWnd::Caption::Restore, SC_RESTORE>},
    {RouteStage::WindowSize, RouteMatch::Name, L"root", RootResized},
};

}  // namespace

std::span<const RouteRow> CaptionRoutes() { return kRows; }
