#include "shell/ScreenshotOnAttach.h"

#include <cstdio>

#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/sdl/Offscreen.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "shell/ExitSignals.h"
#include "shell/MainWnd.h"

namespace {

constexpr UINT_PTR kCheckTimer = 1;
constexpr UINT_PTR kGiveUpTimer = 2;
constexpr UINT kCheckPeriod = 100;
constexpr UINT kGiveUpAfter = 20000;
// Checks in a row with every device attached: the connect sequences and first frames are done.
constexpr int kSettledChecks = 15;

}  // namespace

ScreenshotOnAttach::ScreenshotOnAttach(CMainWnd& window, sdl::DrawingResources& drawing, std::string path)
    : window_(window), drawing_(drawing), path_(std::move(path))
{
    timerWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM id, LPARAM) -> LRESULT {
        if (message == WM_TIMER)
            Check(id == kGiveUpTimer);
        return 0;
    });
    SetTimer(timerWindow_, kCheckTimer, kCheckPeriod, nullptr);
    SetTimer(timerWindow_, kGiveUpTimer, kGiveUpAfter, nullptr);
}

ScreenshotOnAttach::~ScreenshotOnAttach() { DestroyWindow(timerWindow_); }

bool ScreenshotOnAttach::AllShownDevicesAttached() const
{
    auto* selector = dynamic_cast<CContainerUI*>(window_.FindControl(L"device_select_layout"));
    if (selector == nullptr)
        return false;
    for (int i = 0; i < selector->GetCount(); ++i) {
        const auto* option = dynamic_cast<CDeviceOptionUI*>(selector->GetItemAt(i));
        if (option != nullptr && option->IsShown() &&
            (option->GetDevice() == nullptr || option->GetDevice()->CommandChannel().IsOpen() == 0))
            return false;
    }
    return true;
}

void ScreenshotOnAttach::Check(bool last)
{
    const bool ready = ::IsWindowVisible(window_.GetHWND()) && AllShownDevicesAttached();
    settledChecks_ = ready ? settledChecks_ + 1 : 0;
    if (last)
        std::fprintf(stderr, "KARVO Sela V2: not every device attached in time; saving the window as it is\n");
    if (last || settledChecks_ >= kSettledChecks)
        SaveAndExit();
}

void ScreenshotOnAttach::SaveAndExit()
{
    KillTimer(timerWindow_, kCheckTimer);
    KillTimer(timerWindow_, kGiveUpTimer);
    std::string error;
    if (sdl::RenderOffscreen(*window_.GetPaintManager(), drawing_).SaveAsPng(path_, &error))
        std::printf("KARVO Sela V2: the window is saved as %s\n", path_.c_str());
    else
        std::fprintf(stderr, "KARVO Sela V2: the window cannot be saved as %s: %s\n", path_.c_str(), error.c_str());
    PostExitCommand(window_.GetHWND());
}
