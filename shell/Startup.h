#pragma once
// The program's run: start-up as a single instance, the main window, the message loop and the
// teardown in a fixed order.
#include <array>
#include <memory>
#include <string>

#include "platform/dui/DesktopFileDialog.h"
#include "platform/dui/TrayIconImage.h"
#include "platform/win/DisplayLoss.h"
#include "platform/win/SpawnLauncher.h"
#include "shell/ExitSignals.h"
#include "shell/FontResource.h"

class CFolderNotice;
class CMainWnd;
class ScreenshotOnAttach;
namespace dui {
class StatusNotifierTray;
}  // namespace dui
namespace sdl {
class DisplayWatch;
class ScreenBackend;
class XEmbedTray;
struct DrawingResources;
}  // namespace sdl
namespace win {
class LogindSleepWatch;
class SingleInstanceLock;
}  // namespace win

// The toolkit's resources from the skin folder and the program's control classes.
void SetupSkinAndControls();

class CProgram {
public:
    CProgram();
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    // Up to the main window, centred and running; false when the program ends at once (another
    // copy runs and was woken, or the window could not be made).
    bool Start();
    // The message loop, until the main window ends it.
    void Run();

    CMainWnd* MainWindow() const { return window_.get(); }
    sdl::DrawingResources* Drawing() const { return drawing_.get(); }
    // The display the windows are on; nullptr without one.
    sdl::ScreenBackend* Screen() const { return screen_.get(); }
    // The X11 tray the icon is docked in; nullptr where the desktop has another or none.
    sdl::XEmbedTray* XEmbedTrayHost() const { return xembedTray_.get(); }

private:
    // The program's fonts: a file the skin ships in its Font folder, else the installed family; one
    // that is neither is named, and the font fontconfig offers draws in its place.
    void LoadFonts();
    // The desktop's tray, the StatusNotifierItem one first; none leaves the window to minimise.
    void InstallTrayHost(TrayIconImage picture);
    void WatchDesktop();

    ExitSignals signals_;
    // Before any connection to the display, and after them all.
    win::DisplayLossWatch displayLoss_{[this] { signals_.Deliver(); }};
    win::SpawnLauncher launcher_;
    dui::DesktopFileDialog fileDialog_;
    std::array<CFontResource, 4> fonts_;
    std::unique_ptr<win::SingleInstanceLock> lock_;
    std::unique_ptr<CFolderNotice> folderNotice_;
    std::unique_ptr<sdl::DrawingResources> drawing_;
    std::unique_ptr<sdl::ScreenBackend> screen_;
    std::unique_ptr<dui::StatusNotifierTray> statusTray_;
    std::unique_ptr<sdl::XEmbedTray> xembedTray_;
    std::unique_ptr<CMainWnd> window_;
    std::unique_ptr<sdl::DisplayWatch> displayWatch_;
    std::unique_ptr<win::LogindSleepWatch> sleepWatch_;
    std::unique_ptr<ScreenshotOnAttach> screenshot_;
};

// The program's entry point: 1 without a usable display or once it went away (said on the error
// stream), else 0.
int RunProgram();
