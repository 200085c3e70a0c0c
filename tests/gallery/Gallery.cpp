/*
 * Drives the program's real main window through its pages and secondary windows and hands a
 * picture of each state to a callback. RenderGallery runs one Session per scale; Session::Run
 * opens the window, switches the language and calls the shooting methods in a fixed order. These
 * bring a state about with clicks or openers, pump messages so that it settles, and end in Shoot,
 * which draws offscreen. Failures travel through one shared error string: once it is set, no
 * further language or scale is begun.
 */
#include "tests/gallery/Gallery.h"

#include <chrono>
#include <utility>
#include <vector>

#include "devicelink/DeviceIdInfo.h"
#include "devicelink/WindowMessages.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/DPI.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/UINotify.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/Offscreen.h"
#include "platform/win/Timer.h"
#include "shell/FolderNotice.h"
#include "shell/windows/MsgWnd.h"
#include "shell/windows/SkinFrame.h"
#include "tests/gallery/GallerySession.h"

namespace gallery {
namespace {

using std::chrono::milliseconds;

struct Language {
    int index;  // the row of the language list
    const char* code;
};
constexpr Language kLanguages[] = {{0, "en"}, {1, "zh"}};

// A data folder as a user's home has it, in the longest notice the program shows.
constexpr const char* kNoticeFolder = "/home/firstname.lastname/.local/share/KARVO Sela V2";

// The screen size brings the scale about; the percent is what Run then expects of the window's
// dpi, and what the pictures' names carry.
constexpr Scale kScales[] = {{100, {1366, 768}}, {150, {1920, 1080}}};

// The member pointer lets one loop read the four device lists from the main window.
struct DeviceKind {
    const char* name;
    const std::vector<CZelvaronUSBDevice*>& (CDeviceManager::*devices)() const;
};
constexpr DeviceKind kDevices[] = {{"keyboard", &CDeviceManager::Keyboards},
                                   {"mouse", &CDeviceManager::Mice},
                                   {"mousepad", &CDeviceManager::MousePads},
                                   {"headset", &CDeviceManager::Headsets}};

// The option is the control name looked up in a device's profile row, the page its part of the
// picture's name. Tabs a device lacks or hides are passed over.
struct FunctionTab {
    const wchar_t* option;
    const char* page;
};
constexpr FunctionTab kTabs[] = {{L"deng_Op_tab", "lighting"},   {L"key_Op_tab", "keys"},
                                 {L"macro_Op_tab", "macros"},    {L"system_Op_tab", "system"},
                                 {L"cursor_Op_tab", "pointer"},  {L"6533_voice_Op_tab", "sound"},
                                 {L"magic_Op_tab", "magic"},     {L"Virtual7.1_Op_tab", "surround"}};

constexpr UINT_PTR kModalTimer = 0x6A11;
// Timer ticks a modal window has to fill itself before it is drawn, and to go once closed.
constexpr int kSettleTicks = 5;
// Counted from the timer's start, not from when the window appears: at 10 ms a tick, about five
// seconds.
constexpr int kPatienceTicks = 500;

// A control can be visible itself and still be hidden by a parent, so the whole chain up to the
// root is asked.
bool Shown(CControlUI* control) {
    for (; control != nullptr; control = control->GetParent())
        if (!control->IsVisible()) return false;
    return true;
}

// Null when the handle belongs to no window built on WindowImplBase.
CPaintManagerUI* ManagerOf(HWND handle) {
    auto* window = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(handle));
    return window != nullptr ? window->GetPaintManager() : nullptr;
}

}  // namespace

// The callback, the error and the scale are kept as references, so they must outlive the session.
Session::Session(const ShotTaker& take, std::string& error, const Scale& scale)
    : take_(take), error_(error), scale_(scale),
      drawing_(testsupport::SourcePath("res/skin/"), sdl::FontTable(SELA_GALLERY_FONTS)) {}

// Expects the error to be empty on entry, as the result is read from it. The fixture is torn down
// on failure too.
bool Session::Run() {
    rig_.SetUp();
    InstallMsgWnd();
    // Set before the window opens, which takes its scale from the desktop's size.
    dui::SetScreenSize(scale_.screen);
    rig_.lockstep = true;
    rig_.OpenWithAllDevices();
    const bool opened = rig_.window != nullptr && rig_.Visible();
    // The light preview repaints while the window is active, as when the user works in it.
    if (opened) ::SendMessage(Main(), WM_ACTIVATE, WA_ACTIVE, 0);
    // The dpi is compared in whole numbers: at 150 %, 150 * 96 = 14400, so only 144 dpi passes.
    if (!opened) {
        error_ = "the main window did not open with the four devices";
    } else if (const int dpi = rig_.window->GetPaintManager()->GetDPIObj()->GetDPI(); dpi * 100 != scale_.percent * 96) {
        error_ = "the main window took " + std::to_string(dpi) + " dpi for " + std::to_string(scale_.percent) + " %";
    }
    // The error is looked at before each language, so a failure in English keeps Chinese from
    // being drawn.
    const auto inEachLanguage = [&](const auto& shoot) {
        for (const Language& language : kLanguages) {
            if (!opened || !error_.empty()) break;
            language_ = language.code;
            // As the settings window changes it: the pages' key lists follow the language too.
            ::SendMessage(Main(), WM_LANGUAGE_CHANGED, static_cast<WPARAM>(language.index), 0);
            rig_.PumpFor(milliseconds(20));
            shoot();
        }
    };
    inEachLanguage([this] {
        ShootDevicePages();
        ShootControlStates();
        ShootSecondaryWindows();
    });
    // Pictures added after the ones above, which so keep their moments of the light effects.
    inEachLanguage([this] {
        ShootMacroChoices();
        ShootKeyboardBoards();
    });
    // Checked last and only without an earlier error, so the first reason is not overwritten.
    if (error_.empty() && rig_.unsettled) error_ = "a worker thread never waited for the clock: the pictures may not repeat";
    rig_.TearDown();
    dui::SetMsgBox(nullptr);
    return error_.empty();
}

// The shot only points at the picture, which is destroyed on return: the callback must save or
// copy it before it returns.
void Session::Shoot(const char* window, const std::string& page, CPaintManagerUI& manager, bool popup) {
    const sdl::Surface picture = sdl::RenderOffscreen(manager, drawing_);
    Shot shot{window, page, language_, scale_.percent, &manager, &picture, &drawing_, popup};
    take_(shot);
}

// Takes a lookup's result directly: a null control is passed over without an error. The pump lets
// the messages posted by the click be handled before the next step.
void Session::Click(CControlUI* control) {
    if (control == nullptr) return;
    control->Activate();
    rig_.PumpFor(milliseconds(20));
}

// Draws the first device of each kind. The extra states follow their tab's own picture, because
// they work on the tab just chosen.
void Session::ShootDevicePages() {
    for (const DeviceKind& kind : kDevices) {
        const auto& devices = (rig_.window.get()->*kind.devices)();
        if (devices.empty()) {
            error_ = std::string("no ") + kind.name + " page";
            return;
        }
        CZelvaronUSBDevice* device = devices.front();
        CPaintManagerUI& manager = *rig_.window->GetPaintManager();
        Click(manager.FindSubControlByName(device->GetOptionItem(), L"device_select"));
        rig_.PumpFor(kFirstFrames);
        bool anyTab = false;
        for (const FunctionTab& tab : kTabs) {
            auto* option = dynamic_cast<COptionUI*>(
                manager.FindSubControlByName(device->GetProfilePanel(), tab.option));
            // The cast also gives null for a name not found, so missing and hidden tabs end here
            // alike.
            if (option == nullptr || !Shown(option)) continue;
            anyTab = true;
            Click(option);
            const std::string page = std::string(kind.name) + "-" + tab.page;
            Shoot("main", page, manager);
            if (std::string(tab.page) == "keys") ShootKeyStates(*device, page);
            if (std::string(tab.page) == "macros") ShootFullLists(*device, page + "-full");
            if (std::string(tab.page) == "lighting") ShootLightsSide(*device, page + "-lights");
            if (std::string(tab.page) == "lighting" && device->GetDeviceKind() == kKindKeyboard)
                ShootLightModes(*device, page);
        }
        // A device without a shown tab still gets one picture, named for instance "mousepad-page".
        if (!anyTab) Shoot("main", std::string(kind.name) + "-page", manager);
        ShootProfileMenu(*device, std::string(kind.name) + "-profile-menu");
    }
}

// Runs the opener, which returns once its modal window has closed; meanwhile a timer of the
// main window draws that window once it has settled and closes it.
void Session::ShootModal(const char* name, const std::function<void()>& open, std::function<HWND()> handle) {
    struct Pending {
        Session* session;
        const char* name;
        std::function<HWND()> handle;
        int ticks = 0;
        int seen = 0;
        bool shot = false;
    };
    // The timer callback cannot capture, so it reaches the state on this stack frame through a
    // static pointer. One modal window at a time can be served.
    static Pending* pending = nullptr;
    Pending state{this, name, std::move(handle)};
    // Set before the opener runs, since that blocks until the window has closed.
    pending = &state;
    ::SetTimer(Main(), kModalTimer, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        if (pending == nullptr) return;
        ++pending->ticks;
        const HWND modal = pending->handle();
        if (modal == nullptr) return;
        // Counts only ticks that find the window, so it is drawn on the fifth of them, and only
        // once.
        if (!pending->shot && ++pending->seen >= kSettleTicks) {
            pending->shot = true;
            if (CPaintManagerUI* manager = ManagerOf(modal)) pending->session->Shoot(pending->name, "window", *manager);
            ::PostMessage(modal, WM_CLOSE, 0, 0);
        } else if (pending->ticks > kPatienceTicks) {
            // A window that does not close goes, so the opener returns.
            ::DestroyWindow(modal);
        }
    });
    open();
    ::KillTimer(Main(), kModalTimer);
    // A late tick then finds null instead of a state that has left the stack.
    pending = nullptr;
    if (!state.shot) error_ = std::string("the ") + name + " window did not open";
}

void Session::ShootSecondaryWindows() {
    CMainWnd& window = *rig_.window;
    ShootModal("settings", [&] { rig_.NotifyFrom(DUI_MSGTYPE_CLICK, window.CaptionControl(CMainWnd::Caption::Set)); },
               [&] { return window.GetSettingsWindow(); });
    ShootModal("about", [&] { window.OpenAbout(); }, [&] { return window.GetAboutWindow(); });
    Click(window.GetPaintManager()->FindSubControlByName(window.Mice().front()->GetOptionItem(), L"device_select"));
    ShootModal("colour", [&] { window.PickDpiColor(0); }, [&] { return window.GetColorWindow(); });
    ShootModal("music", [&] { window.OpenMusicSettings(); }, [&] { return window.GetMusicWindow(); });
    // The message and the notice are both found by the same window class, so the first must have
    // closed before the second opens.
    ShootModal("message",
               [&] { ShowMsgBox(Main(), nullptr, L"message_text_28", window.GetPaintManager()->GetDPIObj()->GetDPI(), 1,
                                MSGBOX_QUESTION); },
               [] { return ::FindWindow(L"MsgWnd", nullptr); });
    ShootModal("notice",
               [&] { ShowMsgBox(Main(), nullptr, FolderNoticeText({kNoticeFolder}).GetData(),
                                window.GetPaintManager()->GetDPIObj()->GetDPI(), 0, MSGBOX_NOTICE); },
               [] { return ::FindWindow(L"MsgWnd", nullptr); });

    // The skin picker does not block its opener, so it is drawn and closed here directly, without
    // ShootModal's timer.
    rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, window.CaptionControl(CMainWnd::Caption::Skin));
    rig_.PumpFor(milliseconds(20));
    CSkinFrame* picker = CSkinFrame::OpenFrame();
    if (picker == nullptr) {
        error_ = "the skin picker did not open";
        return;
    }
    Shoot("skin", "window", *picker->GetPaintManager());
    CSkinFrame::CloseOpenFrame();
    rig_.PumpFor(milliseconds(20));
}

// For example "main-keyboard-lighting-en-100".
std::string Shot::Name() const { return window + "-" + page + "-" + language + "-" + std::to_string(scale); }

std::string Shot::FileName() const { return Name() + ".png"; }

// Each scale gets a new session and so a newly opened main window. Shots handed over before a
// failure are not taken back.
bool RenderGallery(const ShotTaker& take, std::string& error) {
    error.clear();
    for (const Scale& scale : kScales) {
        Session session(take, error, scale);
        if (!session.Run()) return false;
    }
    return true;
}

}  // namespace gallery
