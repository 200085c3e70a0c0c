// The caption's settings, about and skin buttons and the DPI stages' colour buttons open their
// windows.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"
#include "shell/windows/SkinFrame.h"

namespace {

// Only the window's own caption button counts; the routing goes on either way.
RouteFlow OpenSettingsBeside(CMainWnd& window, const RouteArgs& args)
{
    if (args.sender != nullptr && args.sender == window.CaptionControl(CMainWnd::Caption::Set))
        window.OpenSettings(false);
    return RouteFlow::Next;
}

// The about window is reached from the caption too, for desktops without a tray menu.
RouteFlow OpenAboutBeside(CMainWnd& window, const RouteArgs& args)
{
    if (args.sender != nullptr && args.sender == window.CaptionControl(CMainWnd::Caption::About))
        window.OpenAbout();
    return RouteFlow::Next;
}

// The picker deletes itself when it closes.
RouteFlow OpenSkinPicker(CMainWnd& window, const RouteArgs& args)
{
    CControlUI* button = window.CaptionControl(CMainWnd::Caption::Skin);
    if (args.sender != nullptr && args.sender == button)
        new CSkinFrame(window.GetHWND(), button);
    return RouteFlow::Next;
}

constexpr RouteRow kRows[] = {
    {RouteStage::ClickCaption, RouteMatch::Name, L"skinbtn", OpenSkinPicker},
    {RouteStage::ClickCaption, RouteMatch::Name, L"setbtn", OpenSettingsBeside},
    {RouteStage::ClickCaption, RouteMatch::Name, L"aboutbtn", OpenAboutBeside},
    {RouteStage::ClickNumbered, RouteMatch::Prefix, L"DPI_color_option_", RunNumberedCommand<&CMainWnd::PickDpiColor>},
};

}  // namespace

std::span<const RouteRow> WindowRoutes() { return kRows; }
