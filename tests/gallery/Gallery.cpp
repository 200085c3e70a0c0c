#include "tests/gallery/Gallery.h"

#include <chrono>
#include <utility>
#include <vector>

#include "devicelink/WindowMessages.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ComboWnd.h"
#include "platform/dui/DPI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/UINotify.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/Offscreen.h"
#include "platform/win/Timer.h"
#include "shell/windows/MsgWnd.h"
#include "shell/windows/SkinFrame.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/ScriptedMsgBox.h"

namespace gallery {
namespace {

using std::chrono::milliseconds;

// The program's main window on the four virtual devices, as the shell tests open it.
struct Rig : shelltest::MainWindowFixture {
    void TestBody() override {}
};

struct Language {
    int index;  // the row of the language list
    const char* code;
};
constexpr Language kLanguages[] = {{0, "en"}, {1, "zh"}};

// The desktop's size picks the window's scale, as on a user's monitor.
struct Scale {
    int percent;
    SIZE screen;
};
constexpr Scale kScales[] = {{100, {1366, 768}}, {150, {1920, 1080}}};

struct DeviceKind {
    const char* name;
    const std::vector<CZelvaronUSBDevice*>& (CDeviceManager::*devices)() const;
};
constexpr DeviceKind kDevices[] = {{"keyboard", &CDeviceManager::Keyboards},
                                   {"mouse", &CDeviceManager::Mice},
                                   {"mousepad", &CDeviceManager::MousePads},
                                   {"headset", &CDeviceManager::Headsets}};

struct FunctionTab {
    const wchar_t* option;
    const char* page;
};
constexpr FunctionTab kTabs[] = {{L"deng_Op_tab", "lighting"},   {L"key_Op_tab", "keys"},
                                 {L"macro_Op_tab", "macros"},    {L"system_Op_tab", "system"},
                                 {L"cursor_Op_tab", "pointer"},  {L"6533_voice_Op_tab", "sound"},
                                 {L"magic_Op_tab", "magic"},     {L"Virtual7.1_Op_tab", "surround"}};

// What a page's light preview takes to show its device's first frames once the page is chosen.
constexpr milliseconds kFirstFrames{300};

// The key the Keys tabs' pictures show changed (F2 on the keyboard, button 3 on the mouse); the
// one after it is shown chosen.
constexpr int kSelectedKey = 2;
// The media function it is given: the row of "Play/Pause".
constexpr int kSelectedMedia = 2;
// Macros, and actions of the last, for lists fuller than they show.
constexpr int kFullListRows = 12;

constexpr UINT_PTR kModalTimer = 0x6A11;
// Timer ticks a modal window has to fill itself before it is drawn, and to go once closed.
constexpr int kSettleTicks = 5;
constexpr int kPatienceTicks = 500;

bool Shown(CControlUI* control) {
    for (; control != nullptr; control = control->GetParent())
        if (!control->IsVisible()) return false;
    return true;
}

CPaintManagerUI* ManagerOf(HWND handle) {
    auto* window = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(handle));
    return window != nullptr ? window->GetPaintManager() : nullptr;
}

class Session {
public:
    Session(const ShotTaker& take, std::string& error, const Scale& scale)
        : take_(take), error_(error), scale_(scale),
          drawing_(testsupport::SourcePath("res/skin/"), sdl::FontTable(SELA_GALLERY_FONTS)) {}

    bool Run() {
        rig_.SetUp();
        InstallMsgWnd();
        dui::SetScreenSize(scale_.screen);
        rig_.lockstep = true;
        rig_.OpenWithAllDevices();
        const bool opened = rig_.window != nullptr && rig_.Visible();
        // The light preview repaints while the window is active, as when the user works in it.
        if (opened) ::SendMessage(Main(), WM_ACTIVATE, WA_ACTIVE, 0);
        if (!opened) {
            error_ = "the main window did not open with the four devices";
        } else if (const int dpi = rig_.window->GetPaintManager()->GetDPIObj()->GetDPI(); dpi * 100 != scale_.percent * 96) {
            error_ = "the main window took " + std::to_string(dpi) + " dpi for " + std::to_string(scale_.percent) + " %";
        }
        for (const Language& language : kLanguages) {
            if (!opened || !error_.empty()) break;
            language_ = language.code;
            // As the settings window changes it: the pages' key lists follow the language too.
            ::SendMessage(Main(), WM_LANGUAGE_CHANGED, static_cast<WPARAM>(language.index), 0);
            rig_.PumpFor(milliseconds(20));
            ShootDevicePages();
            ShootControlStates();
            ShootSecondaryWindows();
        }
        if (error_.empty() && rig_.unsettled) error_ = "a worker thread never waited for the clock: the pictures may not repeat";
        rig_.TearDown();
        dui::SetMsgBox(nullptr);
        return error_.empty();
    }

private:
    HWND Main() const { return rig_.window->GetHWND(); }

    void Shoot(const char* window, const std::string& page, CPaintManagerUI& manager, bool popup = false) {
        const sdl::Surface picture = sdl::RenderOffscreen(manager, drawing_);
        Shot shot{window, page, language_, scale_.percent, &manager, &picture, &drawing_, popup};
        take_(shot);
    }

    // What a click on the control does, and what it posts.
    void Click(CControlUI* control) {
        if (control == nullptr) return;
        control->Activate();
        rig_.PumpFor(milliseconds(20));
    }

    void ShootDevicePages() {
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
                if (option == nullptr || !Shown(option)) continue;
                anyTab = true;
                Click(option);
                const std::string page = std::string(kind.name) + "-" + tab.page;
                Shoot("main", page, manager);
                if (std::string(tab.page) == "keys") ShootKeyStates(*device, page);
                if (std::string(tab.page) == "macros") ShootFullLists(*device, page + "-full");
            }
            if (!anyTab) Shoot("main", std::string(kind.name) + "-page", manager);
            ShootProfileMenu(*device, std::string(kind.name) + "-profile-menu");
        }
    }

    // The profile row's further commands, which open in the row under its "..." button.
    void ShootProfileMenu(CZelvaronUSBDevice& device, const std::string& page) {
        CPaintManagerUI& manager = *rig_.window->GetPaintManager();
        CDeviceProfileUI* bar = device.GetProfilePanel();
        CControlUI* more = bar != nullptr ? manager.FindSubControlByName(bar, L"profile_fun_spread_btn") : nullptr;
        if (more == nullptr) {
            error_ = page + ": no profile row with further commands";
            return;
        }
        rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, more);
        rig_.PumpFor(milliseconds(20));
        if (!bar->IsProfileMenuVisible()) {
            error_ = page + ": the profile menu did not open";
            return;
        }
        Shoot("main", page, manager);
        rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, more);
        rig_.PumpFor(milliseconds(20));
    }

    // The states a picture of a page at rest does not show, on the keyboard's lighting tab: a
    // hovered and a pressed button, and the effect combo's open drop-down with a row hovered.
    void ShootControlStates() {
        CMainWnd& window = *rig_.window;
        CPaintManagerUI& manager = *window.GetPaintManager();
        CZelvaronUSBDevice* keyboard = window.Keyboards().front();
        Click(manager.FindSubControlByName(keyboard->GetOptionItem(), L"device_select"));
        Click(manager.FindSubControlByName(keyboard->GetProfilePanel(), L"deng_Op_tab"));
        rig_.PumpFor(kFirstFrames);
        auto* settings = dynamic_cast<CButtonUI*>(window.CaptionControl(CMainWnd::Caption::Set));
        if (settings == nullptr) {
            error_ = "no settings button";
            return;
        }
        ShootInState(*settings, UISTATE_HOT, "main", "keyboard-button-hovered", manager);
        ShootInState(*settings, UISTATE_PUSHED | UISTATE_HOT, "main", "keyboard-button-pressed", manager);
        auto* effects = dynamic_cast<CComboUI*>(manager.FindSubControlByName(keyboard->GetLightPanel(), L"light_combo_modeSelect"));
        if (effects == nullptr || !effects->Activate() || effects->GetDropDownWindow() == nullptr) {
            error_ = "the effect combo's drop-down did not open";
            return;
        }
        rig_.PumpFor(milliseconds(20));
        CPaintManagerUI& drop = effects->GetDropDownWindow()->GetPaintManager();
        auto* rows = static_cast<CContainerUI*>(drop.GetRoot());
        auto* hovered = rows != nullptr ? dynamic_cast<CButtonUI*>(rows->GetItemAt(effects->GetCurSel() + 1)) : nullptr;
        if (hovered == nullptr) {
            error_ = "the effect combo's drop-down has no row after the chosen one";
        } else {
            ShootInState(*hovered, UISTATE_HOT, "dropdown", "keyboard-effect", drop, true);
        }
        effects->CloseDropDown();
        rig_.PumpFor(milliseconds(20));
    }

    // The button drawn in the state, then back at rest.
    void ShootInState(CButtonUI& button, UINT state, const char* window, const std::string& page,
                      CPaintManagerUI& manager, bool popup = false) {
        button.SetButtonState(state);
        button.Invalidate();
        Shoot(window, page, manager, popup);
        button.SetButtonState(0);
        button.Invalidate();
    }

    // A key given a new function, not yet written, and the key after it chosen: the changed mark and
    // the selection on the picture, and the function editor open. Then the key set back to its
    // default and written, and chosen again: with nothing to apply the editor's Apply, Cancel and
    // Save to device are disabled. The page is left at rest, with no key chosen and no editor.
    void ShootKeyStates(CZelvaronUSBDevice& device, const std::string& page) {
        CKeySetControlUI* editor = device.GetKeySetPanel();
        CDeviceKeyButtonUI* key = device.GetKeyButton(kSelectedKey);
        if (editor == nullptr || key == nullptr) {
            error_ = page + ": no key editor or no key " + std::to_string(kSelectedKey);
            return;
        }
        CPaintManagerUI& manager = *rig_.window->GetPaintManager();
        rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, key);
        auto* functions = dynamic_cast<CComboUI*>(manager.FindSubControlByName(editor, L"keyset_function_combo"));
        if (functions != nullptr && device.GetSelectedKey() == kSelectedKey) {
            functions->SelectItem(editor->FindFunctionRow(CKeySetControlUI::kFunctionMedia), false, false);
            rig_.NotifyAndHandle(DUI_MSGTYPE_ITEMSELECT, functions);
            if (auto* media = dynamic_cast<CComboUI*>(manager.FindSubControlByName(editor, L"keyset_media_combo"))) {
                media->SelectItem(kSelectedMedia, false, false);
                rig_.NotifyAndHandle(DUI_MSGTYPE_ITEMSELECT, media);
            }
        }
        // The next key chosen after it: the changed key keeps its mark beside the selected one.
        if (CDeviceKeyButtonUI* next = device.GetKeyButton(kSelectedKey + 1)) rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, next);
        rig_.PumpFor(milliseconds(20));
        Shoot("main", page + "-selected", manager);

        rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, key);
        for (const wchar_t* name : {L"key_butt_keydefalut", L"key_butt_keysave", L"key_butt_prosave"})
            rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, manager.FindSubControlByName(editor, name));
        // The write clears every mark, the selection's too.
        rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, key);
        rig_.PumpFor(milliseconds(20));
        Shoot("main", page + "-chosen-unchanged", manager);

        if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(&device)) keyboard->ResetKeyHighlights();
        if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(&device)) mouse->ResetKeyHighlights();
        editor->ShowPanel(false);
        rig_.PumpFor(milliseconds(20));
    }

    // The macro list and the action list fuller than they show: macros added, the last given mouse
    // moves, each addition confirmed as the user does. All are deleted after, so the pictures after
    // it show the lists empty.
    void ShootFullLists(CZelvaronUSBDevice& device, const std::string& page) {
        CPaintManagerUI& manager = *rig_.window->GetPaintManager();
        CMacroControlUI* panel = device.GetMacroPanel();
        const auto control = [&](const wchar_t* name) {
            return panel != nullptr ? manager.FindSubControlByName(panel, name) : nullptr;
        };
        auto* macros = dynamic_cast<CListUI*>(control(L"macro_name_list"));
        if (macros == nullptr || macros->GetCount() != 0) {
            error_ = page + ": no empty macro list";
            return;
        }
        {
            testsupport::ScriptedMsgBox confirm;
            for (int i = 0; i < kFullListRows; ++i) {
                confirm.QueueAnswer(1);
                rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, control(L"macro_btn_name_add"));
            }
            for (int i = 0; i < kFullListRows; ++i)
                rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, control(L"macro_inset_moveleftkey_btn"));
            rig_.PumpFor(milliseconds(20));
            Shoot("main", page, manager);
            for (int i = 0; i < kFullListRows; ++i) {
                confirm.QueueAnswer(1);
                rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, control(L"macro_btn_name_sub"));
            }
        }
        InstallMsgWnd();
        rig_.PumpFor(milliseconds(20));
        if (macros->GetCount() != 0) error_ = page + ": the macros added were not all deleted";
    }

    // Runs the opener, which returns once its modal window has closed; meanwhile a timer of the
    // main window draws that window once it has settled and closes it.
    void ShootModal(const char* name, const std::function<void()>& open, std::function<HWND()> handle) {
        struct Pending {
            Session* session;
            const char* name;
            std::function<HWND()> handle;
            int ticks = 0;
            int seen = 0;
            bool shot = false;
        };
        static Pending* pending = nullptr;
        Pending state{this, name, std::move(handle)};
        pending = &state;
        ::SetTimer(Main(), kModalTimer, 10, [](HWND, UINT, UINT_PTR, DWORD) {
            if (pending == nullptr) return;
            ++pending->ticks;
            const HWND modal = pending->handle();
            if (modal == nullptr) return;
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
        pending = nullptr;
        if (!state.shot) error_ = std::string("the ") + name + " window did not open";
    }

    void ShootSecondaryWindows() {
        CMainWnd& window = *rig_.window;
        ShootModal("settings", [&] { rig_.NotifyFrom(DUI_MSGTYPE_CLICK, window.CaptionControl(CMainWnd::Caption::Set)); },
                   [&] { return window.GetSettingsWindow(); });
        ShootModal("about", [&] { window.OpenAbout(); }, [&] { return window.GetAboutWindow(); });
        Click(window.GetPaintManager()->FindSubControlByName(window.Mice().front()->GetOptionItem(), L"device_select"));
        ShootModal("colour", [&] { window.PickDpiColor(0); }, [&] { return window.GetColorWindow(); });
        ShootModal("music", [&] { window.OpenMusicSettings(); }, [&] { return window.GetMusicWindow(); });
        ShootModal("message",
                   [&] { ShowMsgBox(Main(), nullptr, L"message_text_28", window.GetPaintManager()->GetDPIObj()->GetDPI(), 1,
                                    MSGBOX_QUESTION); },
                   [] { return ::FindWindow(L"MsgWnd", nullptr); });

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

    const ShotTaker& take_;
    std::string& error_;
    const Scale& scale_;
    sdl::DrawingResources drawing_;
    Rig rig_;
    std::string language_;
};

}  // namespace

std::string Shot::Name() const { return window + "-" + page + "-" + language + "-" + std::to_string(scale); }

std::string Shot::FileName() const { return Name() + ".png"; }

bool RenderGallery(const ShotTaker& take, std::string& error) {
    error.clear();
    for (const Scale& scale : kScales) {
        Session session(take, error, scale);
        if (!session.Run()) return false;
    }
    return true;
}

}  // namespace gallery
