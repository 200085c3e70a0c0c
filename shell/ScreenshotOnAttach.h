#pragma once
// For a look at the program without a desktop (make run without a display): once the main window
// is shown and every device shown in its selector has been attached and had time to connect, the
// window is drawn into a PNG file and the program ends. A second timer gives up waiting.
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
    bool AllShownDevicesAttached() const;
    void Check(bool last);
    void SaveAndExit();

    CMainWnd& window_;
    sdl::DrawingResources& drawing_;
    std::string path_;
    HWND timerWindow_ = nullptr;
    int settledChecks_ = 0;
};
