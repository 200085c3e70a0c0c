#pragma once
// For a look at the program without a desktop (make run without a display): once the main window
// is shown and every device shown in its selector has been attached and had time to connect, the
// window is drawn into a PNG file and the program ends. A second timer gives up waiting once the
// start has gone that long without a step (the window shown, a device shown or attached): a slow
// machine takes each step late but takes it, a device that never answers does not.
#include <string>

#include "platform/win/Types.h"

class CMainWnd;
namespace sdl {
struct DrawingResources;
}  // namespace sdl

class ScreenshotOnAttach {
public:
    ScreenshotOnAttach(CMainWnd& window, sdl::DrawingResources& drawing, std::string path);
    ~ScreenshotOnAttach();
    ScreenshotOnAttach(const ScreenshotOnAttach&) = delete;
    ScreenshotOnAttach& operator=(const ScreenshotOnAttach&) = delete;

private:
    // How far the start has come.
    struct Progress {
        bool windowShown = false;
        bool selectorBuilt = false;
        int devicesShown = 0;
        int devicesAttached = 0;
    };
    Progress Look() const;
    void Check(bool last);
    void SaveAndExit();

    CMainWnd& window_;
    sdl::DrawingResources& drawing_;
    std::string path_;
    HWND timerWindow_ = nullptr;
    Progress furthest_;  // the most of each seen so far: a device that comes and goes is one step
    int settledChecks_ = 0;
};
