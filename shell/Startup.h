#pragma once
// The program's run: start-up as a single instance, the main window, the message loop and the
// teardown in a fixed order.
#include <array>
#include <memory>

#include "platform/win/SpawnLauncher.h"
#include "shell/ExitSignals.h"
#include "shell/FontResource.h"

class CMainWnd;
class ScreenshotOnAttach;
namespace sdl {
class ScreenBackend;
struct DrawingResources;
}  // namespace sdl
namespace win {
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

private:
    ExitSignals signals_;
    win::SpawnLauncher launcher_;
    std::array<CFontResource, 4> fonts_;
    std::unique_ptr<win::SingleInstanceLock> lock_;
    std::unique_ptr<sdl::DrawingResources> drawing_;
    std::unique_ptr<sdl::ScreenBackend> screen_;
    std::unique_ptr<CMainWnd> window_;
    std::unique_ptr<ScreenshotOnAttach> screenshot_;
};

// The program's entry point; 0 on every path.
int RunProgram();
