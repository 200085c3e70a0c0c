// The caption's settings and skin buttons and the DPI stages' colour buttons open their windows.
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
    {RouteStage::ClickNumbered, RouteMatch::Prefix, L"DPI_color_option_", RunNumberedCommand<&CMainWnd::PickDpiColor>},
};

}  // namespace

std::span<const RouteRow> WindowRoutes() { return kRows; }
