/*
 * Two timers on a private message window drive the wait from the program's own message loop, so
 * start-up goes on between the checks. Each tick takes a fresh snapshot of the window and its
 * device selector, compares it with the furthest point reached, and counts how long the state has
 * been complete. Enough complete checks in a row, or a give-up tick without progress, lead to one
 * save followed by a posted exit command.
 */
#include "shell/ScreenshotOnAttach.h"

#include <algorithm>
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
// How long the start may go without a step before the window is saved as it is.
constexpr UINT kGiveUpAfter = 20000;
// Checks in a row with every device attached: the connect sequences and first frames are done.
constexpr int kSettledChecks = 15;

}  // namespace

ScreenshotOnAttach::ScreenshotOnAttach(CMainWnd& window, sdl::DrawingResources& drawing, std::string path)
    : window_(window), drawing_(drawing), path_(std::move(path))
{
    // The callback holds a bare this, so the destructor destroys the timer window and no tick can
    // reach a dead object.
    timerWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM id, LPARAM) -> LRESULT {
        if (message == WM_TIMER)
            Check(id == kGiveUpTimer);
        return 0;
    });
    SetTimer(timerWindow_, kCheckTimer, kCheckPeriod, nullptr);
    SetTimer(timerWindow_, kGiveUpTimer, kGiveUpAfter, nullptr);
}

ScreenshotOnAttach::~ScreenshotOnAttach() { DestroyWindow(timerWindow_); }

// A device counts as attached only if its option is shown and its command channel is open, so
// devicesAttached never exceeds devicesShown.
ScreenshotOnAttach::Progress ScreenshotOnAttach::Look() const
{
    Progress now;
    now.windowShown = ::IsWindowVisible(window_.GetHWND()) != FALSE;
    auto* selector = dynamic_cast<CContainerUI*>(window_.FindControl(L"device_select_layout"));
    now.selectorBuilt = selector != nullptr;
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        // Selector items of other classes and hidden options are passed over, so they cannot hold
        // up the save.
        const auto* option = dynamic_cast<CDeviceOptionUI*>(selector->GetItemAt(i));
        if (option == nullptr || !option->IsShown())
            continue;
        ++now.devicesShown;
        if (option->GetDevice() != nullptr && option->GetDevice()->CommandChannel().IsOpen() != 0)
            ++now.devicesAttached;
    }
    return now;
}

void ScreenshotOnAttach::Check(bool last)
{
    const Progress now = Look();
    if ((now.windowShown && !furthest_.windowShown) || (now.selectorBuilt && !furthest_.selectorBuilt) ||
        now.devicesShown > furthest_.devicesShown || now.devicesAttached > furthest_.devicesAttached) {
        // A step: the give-up counts again from here.
        furthest_ = Progress{furthest_.windowShown || now.windowShown, furthest_.selectorBuilt || now.selectorBuilt,
                             std::max(furthest_.devicesShown, now.devicesShown),
                             std::max(furthest_.devicesAttached, now.devicesAttached)};
        // Progress found on the give-up tick itself cancels that give-up. Setting the timer again
        // under the same id restarts its 20 seconds.
        last = false;
        SetTimer(timerWindow_, kGiveUpTimer, kGiveUpAfter, nullptr);
    }
    // With no device shown, 0 equals 0 and the window alone is ready. One incomplete check sets
    // the count back to 0; 15 good ones at 100 ms take about 1.5 seconds.
    const bool ready = now.windowShown && now.selectorBuilt && now.devicesAttached == now.devicesShown;
    settledChecks_ = ready ? settledChecks_ + 1 : 0;
    if (last)
        std::fprintf(stderr, "KARVO Sela V2: not every device attached in time; saving the window as it is\n");
    if (last || settledChecks_ >= kSettledChecks)
        SaveAndExit();
}

void ScreenshotOnAttach::SaveAndExit()
{
    // Both timers stop before the drawing starts, so no later tick can save a second time.
    KillTimer(timerWindow_, kCheckTimer);
    KillTimer(timerWindow_, kGiveUpTimer);
    std::string error;
    if (sdl::RenderOffscreen(*window_.GetPaintManager(), drawing_).SaveAsPng(path_, &error))
        std::printf("KARVO Sela V2: the window is saved as %s\n", path_.c_str());
    else
        std::fprintf(stderr, "KARVO Sela V2: the window cannot be saved as %s: %s\n", path_.c_str(), error.c_str());
    // The program ends whether or not the picture could be written.
    PostExitCommand(window_.GetHWND());
}
