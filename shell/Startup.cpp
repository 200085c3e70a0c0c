/*
 * Brings the program up in dependency order, runs its message loop and takes it down again.
 * RunProgram checks for a display, then Start goes from fonts and the instance lock through skin,
 * drawing and tray to the main window, and last to the watchers that need its handle. CProgram
 * owns all these parts, and its destructor releases them explicitly, since several hold references
 * to others or are registered as global hosts. A false return from Start needs no clean-up of its
 * own, because the destructor copes with parts that were never made.
 */
#include "shell/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "devices/headset/ZelvaronHS6533Device.h"
#include "devices/headset/ZelvaronMousePadDevice.h"
#include "panels/PanelControls.h"
#include "platform/dui/ControlFactory.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/StatusNotifierTray.h"
#include "platform/dui/sdl/DisplayCheck.h"
#include "platform/dui/sdl/DisplayWatch.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/ScreenWindow.h"
#include "platform/dui/sdl/SystemFonts.h"
#include "platform/dui/sdl/TrayIconPicture.h"
#include "platform/dui/sdl/XEmbedTray.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/LogindSleep.h"
#include "platform/win/MessagePort.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/SingleInstance.h"
#include "platform/win/Utf8.h"
#include "shell/FolderNotice.h"
#include "shell/MainWnd.h"
#include "shell/ProgramNames.h"
#include "shell/ScreenshotOnAttach.h"
#include "shell/windows/MsgWnd.h"

namespace {

// Some of these names are registered again by the message hub; registering a name twice yields the
// same id, so Start can drop the results.
constexpr const wchar_t* kGuidMessages[] = {msgname::WM_UPDATE_PROGRESS_MSG, msgname::WM_LIGHT_OWNER_MSG,
                                            msgname::WM_LIGHT_CONTROL_MSG, msgname::WM_TOOLWND_QUERY_MSG,
                                            msgname::WM_RGB_SLIDER_MSG};

// Start masks WS_VISIBLE out for the creation and shows the window itself once it is centred.
constexpr DWORD kMainStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                             WS_MINIMIZEBOX;

// The class of its windows, which the desktop file names (StartupWMClass) to match them to it.
constexpr const char* kWindowClass = "karvo-sela-v2";
// The program's icon in the desktop's icon theme (installed with the program), named after its
// AppStream id as its desktop file is. The picture is for trays and window managers that take pixels.
constexpr const char* kIconName = "com.karvo.selav2";
constexpr const char* kIconPicture = "image/common/app_icon.svg";

// A DISPLAY that is set but empty counts as no display.
bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0;
}

}  // namespace

// The resource type and path are set before res.xml is loaded from them. Start calls this before
// it makes the main window, so the control classes are known by name by then.
void SetupSkinAndControls()
{
    CPaintManagerUI::SetResourceType(1);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin/").GetData());
    CResourceManager::GetInstance()->LoadResource(L"res.xml");
    RegisterPanelControls();
    CControlFactory* factory = CControlFactory::GetInstance();
    factory->RegistControl(L"CZelvaronUSBDevice", &CZelvaronUSBDevice::CreateControl);
    factory->RegistControl(L"CZelvaronMousePadDevice", &CZelvaronMousePadDevice::CreateControl);
    factory->RegistControl(L"CZelvaronHS6533Device", &CZelvaronHS6533Device::CreateControl);
}

CProgram::CProgram() = default;

// The order matters: users go before what they use. It also runs after a Start that stopped early,
// where resetting an empty pointer does nothing.
CProgram::~CProgram()
{
    // The signal callback holds a raw pointer to the main window, so it is detached before
    // anything else goes.
    signals_.SetTarget(nullptr);
    folderNotice_.reset();
    screenshot_.reset();
    sleepWatch_.reset();
    displayWatch_.reset();
    // Goes after the screenshot and the watchers, which hold a reference to the window or its
    // handle.
    window_.reset();
    // What a full disk kept from the files goes as far as it can at the program's end.
    win::FlushWaitingWrites();
    // The toolkit keeps a plain pointer to the tray host, so it is cleared before either tray
    // object is destroyed.
    dui::SetTrayHost(nullptr);
    statusTray_.reset();
    xembedTray_.reset();
    win::SetProgramLauncher(nullptr);
    dui::SetFileDialog(nullptr);
    // The screen backend was built on the drawing resources, so it goes before them.
    screen_.reset();
    drawing_.reset();
    CResourceManager::GetInstance()->Release();
    win::CloseMessagePort();
    // Held until this late so that a copy started during the teardown still finds the lock taken.
    lock_.reset();
    for (auto font = fonts_.rbegin(); font != fonts_.rend(); ++font)
        font->RemoveFont();
}

bool CProgram::Start()
{
    LoadFonts();
    const UINT activate = RegisterWindowMessage(kProductName);
    lock_ = std::make_unique<win::SingleInstanceLock>(kProductName);
    // The message is posted, not sent, so this copy ends without waiting for the running one to
    // answer.
    if (lock_->GetState() == win::SingleInstanceLock::State::HeldElsewhere) {
        DWORD recipients = BSM_APPLICATIONS;
        BroadcastSystemMessage(BSF_POSTMESSAGE, &recipients, activate, 0, 1);
        return false;
    }
    // Only a lock held elsewhere stops the start. A lock that failed, like a message port that
    // cannot be opened below, is reported and the program goes on without it.
    if (lock_->GetState() == win::SingleInstanceLock::State::Failed)
        std::fprintf(stderr, "KARVO Sela V2: no single-instance lock (%s); starting anyway\n", lock_->Error().c_str());
    std::string portError;
    if (!win::OpenMessagePort(&portError))
        std::fprintf(stderr, "KARVO Sela V2: other programs cannot reach this one: %s\n", portError.c_str());
    SetupSkinAndControls();
    InstallMsgWnd();
    // A fresh account has none of the folders yet; one that cannot be made is told once the
    // window is up.
    folderNotice_ = std::make_unique<CFolderNotice>();
    win::EnsureFolder(win::LocalAppDataFolder() + "/" + win::kProductName);
    win::EnsureFolder(win::ConfigFolder() + "/" + win::kProductName);
    win::SetProgramLauncher(&launcher_);
    dui::SetFileDialog(&fileDialog_);
    for (const wchar_t* name : kGuidMessages)
        RegisterWindowMessage(name);
    const std::string folder = win::WideToUtf8(CPaintManagerUI::GetInstancePath().str());
    TrayIconImage icon;
    // Without a display drawing_ and screen_ both stay null, and with them the tray, the display
    // watch and the screenshot are left out.
    if (HasDisplay()) {
        drawing_ = std::make_unique<sdl::DrawingResources>(folder + "skin/", sdl::FontTable(folder + "Font"));
        icon = sdl::LoadTrayIconImage(folder + "skin/" + kIconPicture);
        screen_ = std::make_unique<sdl::ScreenBackend>(*drawing_, sdl::WindowIdentity{kWindowClass, icon});
        if (!screen_->IsReady()) {
            std::fprintf(stderr, "KARVO Sela V2: the display cannot be opened; running without a window on screen\n");
            // Only the backend is dropped; the drawing resources stay, so a screenshot can still
            // be taken without a window on screen.
            screen_.reset();
        }
    }
    if (screen_)
        InstallTrayHost(std::move(icon));
    window_ = std::make_unique<CMainWnd>();
    // Placed before it is first shown: a shown window that moves waits for the display to follow
    // it, and is seen to jump.
    if (window_->Create(nullptr, kProductName, kMainStyle & ~WS_VISIBLE, 0, 0, 0, 800, 572) == nullptr)
        return false;
    window_->CenterWindow();
    ::ShowWindow(window_->GetHWND(), SW_SHOW);
    // The watchers and the signal target below need the window's handle, so they come after its
    // creation.
    WatchDesktop();
    // A signal stops the workers on its own thread, before the window hears of it.
    signals_.SetTarget(window_->GetHWND(), [window = window_.get()] { window->TellWorkersToStop(); });
    folderNotice_->Arm(window_->GetHWND(), window_->GetDpi());
    // The variable's value is the path of the PNG; unset or empty means no screenshot.
    if (const char* path = std::getenv("SELA_SCREENSHOT"); path != nullptr && *path != 0 && drawing_)
        screenshot_ = std::make_unique<ScreenshotOnAttach>(*window_, *drawing_, path);
    return true;
}

void CProgram::LoadFonts()
{
    const sdl::SystemFonts system;
    const std::vector<sdl::FontFile>& rows = sdl::FontTable::ProgramFonts();
    // Slots and rows are paired by index and the shorter list ends the loop: with four slots, a
    // fifth row would not be loaded.
    for (std::size_t i = 0; i < fonts_.size() && i < rows.size(); ++i) {
        // The installed family is looked for only if the skin's file did not load; either one
        // settles the row.
        if (fonts_[i].LoadFontFile(L"Font/" + win::Utf8ToWide(rows[i].file)) || system.FindFamily(rows[i].family))
            continue;
        const std::optional<sdl::SystemFont> standIn = system.StandIn(rows[i].family);
        std::fprintf(stderr, "KARVO Sela V2: the font \"%s\" is not installed and the skin has no %s; %s\n",
                     rows[i].family.c_str(), win::WideToUtf8(fonts_[i].Path()).c_str(),
                     standIn ? ("\"" + standIn->family + "\" draws in its place").c_str() : "no font draws in its place");
    }
}

// At most one of the two tray pointers is set afterwards, and the host registered with the toolkit
// is that one.
void CProgram::InstallTrayHost(TrayIconImage picture)
{
    // The picture is not moved here, because the second tray needs it if this one finds no
    // watcher.
    statusTray_ = std::make_unique<dui::StatusNotifierTray>(kIconName, picture);
    if (statusTray_->HasWatcher()) {
        dui::SetTrayHost(statusTray_.get());
        return;
    }
    statusTray_.reset();
    xembedTray_ = std::make_unique<sdl::XEmbedTray>(std::move(picture));
    if (xembedTray_->HasTray()) {
        dui::SetTrayHost(xembedTray_.get());
        return;
    }
    xembedTray_.reset();
    std::fprintf(stderr, "KARVO Sela V2: the desktop has no tray; the close button ends the program\n");
}

void CProgram::WatchDesktop()
{
    const HWND hwnd = window_->GetHWND();
    // The callback uses screen_, so the destructor resets displayWatch_ before the backend.
    // Without a screen there is no watch.
    if (screen_)
        displayWatch_ = std::make_unique<sdl::DisplayWatch>(hwnd, [this](int dpi) { screen_->SetDpi(dpi); });
    sleepWatch_ = std::make_unique<win::LogindSleepWatch>(hwnd);
    if (!sleepWatch_->IsWatching())
        std::fprintf(stderr, "KARVO Sela V2: the machine's sleep is not seen (%s); the lights stay on through it\n",
                     sleepWatch_->Error().c_str());
}

void CProgram::Run() { CPaintManagerUI::MessageLoop(); }

// Handing over to a copy that already runs makes Start return false but still counts as success:
// the result is 0 unless the display was lost.
int RunProgram()
{
    // Checked before the single-instance lock: a copy without a window would hold it, and every
    // later start, with a display, would only wake that copy.
    std::string why;
    if (!sdl::DisplayAvailable(why)) {
        std::fprintf(stderr, "KARVO Sela V2: there is no display to show the window on (%s)\n", why.c_str());
        return 1;
    }
    {
        // The inner block ends the program object before the result is read, so a display lost
        // during the teardown also gives 1.
        CProgram program;
        if (program.Start())
            program.Run();
    }
    return win::DisplayLost() ? 1 : 0;
}
