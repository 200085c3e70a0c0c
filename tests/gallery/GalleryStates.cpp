// The gallery's pictures of what a page at rest does not show: the profile row's menu open, a
// hovered and a pressed button, a drop-down with a row hovered and one opened far down its list, a
// focused edit with its caret, key changes and the key editor's disabled buttons, full lists, the
// keyboard's light modes with controls of their own, the keyboard on its other boards. Each state is
// set back after its picture.
#include <chrono>
#include <string>
#include <utility>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/ComboWnd.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/UINotify.h"
#include "shell/windows/MsgWnd.h"
#include "tests/gallery/GallerySession.h"
#include "tests/support/KeyboardBoards.h"
#include "tests/support/ScriptedMsgBox.h"

namespace gallery {
namespace {

using std::chrono::milliseconds;

// The key the Keys tabs' pictures show changed (F2 on the keyboard, button 3 on the mouse); the
// one after it is shown chosen.
constexpr int kSelectedKey = 2;
// The media function it is given: the row of "Stop".
constexpr int kSelectedMedia = 2;
// Macros, and actions of the last, for lists fuller than they show.
constexpr int kFullListRows = 12;

}  // namespace

// The profile row's further commands, which open in the row under its "..." button.
void Session::ShootProfileMenu(CZelvaronUSBDevice& device, const std::string& page) {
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
// hovered and a pressed button, the effect combo's open drop-down with a row hovered and with its
// selection far down the list, and an edit focused, with its caret.
void Session::ShootControlStates() {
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
    ShootFarChoice(*effects);
    ShootFocusedEdit(*keyboard);
}

// The effect combo opened with its selection far down its list: the drop-down scrolled to it.
void Session::ShootFarChoice(CComboUI& combo) {
    const int before = combo.GetCurSel();
    combo.SelectItem(combo.GetCount() - 2, false, false);
    if (!combo.Activate() || combo.GetDropDownWindow() == nullptr) {
        error_ = "the effect combo's drop-down did not open again";
        return;
    }
    rig_.PumpFor(milliseconds(20));
    Shoot("dropdown", "keyboard-effect-far-choice", combo.GetDropDownWindow()->GetPaintManager(), true);
    combo.CloseDropDown();
    combo.SelectItem(before, false, false);
    rig_.PumpFor(milliseconds(20));
}

// The red edit of the lighting tab focused, its caret after the value.
void Session::ShootFocusedEdit(CZelvaronUSBDevice& keyboard) {
    CPaintManagerUI& manager = *rig_.window->GetPaintManager();
    CControlUI* red = manager.FindSubControlByName(keyboard.GetLightPanel(), L"deng_edit_R");
    if (red == nullptr) {
        error_ = "no red edit on the keyboard's lighting tab";
        return;
    }
    red->SetFocus();
    rig_.PumpFor(milliseconds(20));
    Shoot("main", "keyboard-lighting-edit-focused", manager);
    manager.SetFocus(nullptr);
    rig_.PumpFor(milliseconds(20));
}

// The button drawn in the state, then back at rest.
void Session::ShootInState(CButtonUI& button, UINT state, const char* window, const std::string& page,
                           CPaintManagerUI& manager, bool popup) {
    button.SetButtonState(state);
    button.Invalidate();
    Shoot(window, page, manager, popup);
    button.SetButtonState(0);
    button.Invalidate();
}

// The keyboard's lighting tab in the modes that show controls the tab at rest hides: the per-key
// colours' groups and the music light's colours. Then the mode it had.
void Session::ShootLightModes(CZelvaronUSBDevice& device, const std::string& page) {
    struct Mode {
        int row;
        const char* name;
    };
    constexpr Mode kModes[] = {{20, "custom"}, {29, "music"}};
    CPaintManagerUI& manager = *rig_.window->GetPaintManager();
    auto* modes = device.GetLightPanel() != nullptr ? dynamic_cast<CComboUI*>(manager.FindSubControlByName(
                                                          device.GetLightPanel(), L"light_combo_modeSelect"))
                                                    : nullptr;
    if (modes == nullptr) {
        error_ = page + ": no effect combo";
        return;
    }
    const auto choose = [&](int row) {
        modes->SelectItem(row, false, false);
        rig_.NotifyAndHandle(DUI_MSGTYPE_ITEMSELECT, modes);
        rig_.PumpFor(kFirstFrames);
    };
    const int before = modes->GetCurSel();
    for (const Mode& mode : kModes) {
        choose(mode.row);
        Shoot("main", page + "-" + mode.name, manager);
    }
    choose(before);
}

// The mouse picture's Lights side, where the user picks lights to colour; then its Keys side again.
// A device without the switch has no picture of it.
void Session::ShootLightsSide(CZelvaronUSBDevice& device, const std::string& page) {
    CPaintManagerUI& manager = *rig_.window->GetPaintManager();
    CControlUI* lights = manager.FindSubControlByName(&device, L"mouse_device_seting_option_1");
    if (lights == nullptr) return;
    Click(lights);
    // Its lights show the preview from their first frames on, as the other pictures' do.
    rig_.PumpFor(kFirstFrames);
    Shoot("main", page, manager);
    Click(manager.FindSubControlByName(&device, L"mouse_device_seting_option_0"));
}

// A key given a new function, not yet written, and the key after it chosen: the changed mark and
// the selection on the picture, and the function editor open. Then the key set back to its
// default and written, and chosen again: with nothing to apply the editor's Apply, Cancel and
// Save to device are disabled. The page is left at rest, with no key chosen and no editor.
void Session::ShootKeyStates(CZelvaronUSBDevice& device, const std::string& page) {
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

    // At rest as a write leaves it: only changed keys marked, and no mark flag left on the mouse
    // to take the mark from the key chosen next.
    if (auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(&device)) keyboard->HighlightChangedKeys();
    if (auto* mouse = dynamic_cast<CZelvaronMouseDevice*>(&device)) mouse->HighlightChangedKeys();
    editor->ShowPanel(false);
    rig_.PumpFor(milliseconds(20));
}

// The key editor's macro function on a device without macros, whose choice says where macros are
// made; then the key's own function again.
void Session::ShootMacroChoices() {
    CMainWnd& window = *rig_.window;
    CPaintManagerUI& manager = *window.GetPaintManager();
    const std::pair<CZelvaronUSBDevice*, const char*> pages[] = {{window.Keyboards().front(), "keyboard-keys"},
                                                                 {window.Mice().front(), "mouse-keys"}};
    for (const auto& [device, page] : pages) {
        Click(manager.FindSubControlByName(device->GetOptionItem(), L"device_select"));
        Click(manager.FindSubControlByName(device->GetProfilePanel(), L"key_Op_tab"));
        rig_.PumpFor(kFirstFrames);
        CKeySetControlUI* editor = device->GetKeySetPanel();
        CDeviceKeyButtonUI* key = device->GetKeyButton(kSelectedKey);
        auto* functions = editor != nullptr ? dynamic_cast<CComboUI*>(manager.FindSubControlByName(editor, L"keyset_function_combo"))
                                            : nullptr;
        if (functions == nullptr || key == nullptr) {
            error_ = std::string(page) + ": no key editor or no key " + std::to_string(kSelectedKey);
            return;
        }
        rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, key);
        functions->SelectItem(editor->FindFunctionRow(CKeySetControlUI::kFunctionMacro), false, false);
        rig_.NotifyAndHandle(DUI_MSGTYPE_ITEMSELECT, functions);
        rig_.PumpFor(milliseconds(20));
        Shoot("main", std::string(page) + "-macro-choice", manager);
        rig_.NotifyAndHandle(DUI_MSGTYPE_CLICK, manager.FindSubControlByName(editor, L"key_butt_keycancel"));
        editor->ShowPanel(false);
        rig_.PumpFor(milliseconds(20));
    }
}

// The macro list and the action list fuller than they show: macros added, the last given mouse
// moves, each addition confirmed as the user does. All are deleted after, so the pictures after
// it show the lists empty.
void Session::ShootFullLists(CZelvaronUSBDevice& device, const std::string& page) {
    CPaintManagerUI& manager = *rig_.window->GetPaintManager();
    CMacroControlUI* panel = device.GetMacroPanel();
    const auto control = [&](const wchar_t* name) {
        return panel != nullptr ? manager.FindSubControlByName(panel, name) : nullptr;
    };
    auto* macros = dynamic_cast<CListUI*>(control(L"macro_name_list"));
    auto* actions = dynamic_cast<CListUI*>(control(L"macro_action_list"));
    if (macros == nullptr || actions == nullptr || macros->GetCount() != 0) {
        error_ = page + ": no empty macro list or no action list";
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
        if (macros->GetCount() != kFullListRows || actions->GetCount() != kFullListRows)
            error_ = page + ": " + std::to_string(macros->GetCount()) + " macros and " +
                     std::to_string(actions->GetCount()) + " actions, not " + std::to_string(kFullListRows);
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

// The keyboard's Keys tab on each board besides ANSI, as its key table draws it: the keys only it
// has, the ones beside them in their wider or L places, and the legends of all. Then the ANSI
// board again.
void Session::ShootKeyboardBoards() {
    CMainWnd& window = *rig_.window;
    CPaintManagerUI& manager = *window.GetPaintManager();
    auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(window.Keyboards().front());
    if (keyboard == nullptr) {
        error_ = "no keyboard page for its boards";
        return;
    }
    Click(manager.FindSubControlByName(keyboard->GetOptionItem(), L"device_select"));
    Click(manager.FindSubControlByName(keyboard->GetProfilePanel(), L"key_Op_tab"));
    // The page at rest: no key chosen.
    keyboard->HighlightChangedKeys();
    const std::vector<uint8_t> ansi = rig_.keyboard->KeyTable();
    const auto read = [&](const std::vector<std::pair<int, uint8_t>>& usages) {
        rig_.keyboard->SetMemory(sim::Region::KeyTable, 0, ansi);
        for (const auto& [key, usage] : usages)
            rig_.keyboard->SetMemory(sim::Region::KeyTable, static_cast<std::size_t>(3 * testsupport::PositionOfKey(key)),
                                     {0x20, 0x00, usage});
        keyboard->ReadDeviceTables();
        rig_.PumpFor(kFirstFrames);
    };
    for (const testsupport::KeyboardBoard& board : testsupport::OtherKeyboardBoards()) {
        read(board.usages);
        Shoot("main", std::string("keyboard-keys-") + board.name, manager);
    }
    read({});
}

}  // namespace gallery
