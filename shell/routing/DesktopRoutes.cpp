// The buttons that open the desktop's own keyboard and mouse settings.
#include "platform/win/DesktopPrograms.h"
#include "shell/routing/RouteTable.h"

namespace {

// windowdeviceset_0 the keyboard settings, windowdeviceset_1 the mouse settings. Starting a
// program returns at once, so the window never waits for it.
RouteFlow OpenDesktopSettings(CMainWnd&, const RouteArgs& args)
{
    if (args.number == 0)
        win::LaunchDesktopProgram(win::DesktopProgram::KeyboardSettings);
    else if (args.number == 1)
        win::LaunchDesktopProgram(win::DesktopProgram::MouseSettings);
    return RouteFlow::Next;
}

constexpr RouteRow kRows[] = {
    {RouteStage::ClickNumbered, RouteMatch::Prefix, L"windowdeviceset_", OpenDesktopSettings},
};

}  // namespace

std::span<const RouteRow> DesktopRoutes() { return kRows; }
