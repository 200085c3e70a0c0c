// The key buttons of a device page and the key-assignment panel: its buttons, combos, modifier
// options, number edits, the keyboard-key edit that captures a key while it has the focus, and
// the on-screen keyboard.
#include "devicelink/WindowMessages.h"
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// The command is a template argument, so each use becomes a plain function that fits RouteAction,
// and a row needs no stored state beyond a function pointer.
template <void (CMainWnd::*command)()>
RouteFlow Run(CMainWnd& window, const RouteArgs&)
{
    (window.*command)();
    return RouteFlow::Next;
}

// The action travels as the WPARAM of the message: 1 when the edit gains the focus, 0 when it
// loses it. The two rows must stay a pair, or capture would go on after the edit is left.
template <WPARAM action>
RouteFlow HookControl(CMainWnd& window, const RouteArgs&)
{
    // The message is sent, not posted, so it has been handled before the routing goes on to the
    // next stage.
    window.SendMessage(WM_HOOK_CONTROL, action, 0);
    return RouteFlow::Next;
}

// One operation serves the save button, the combos' second stage and the number edits, so each of
// these ways of finishing a change stores the assignment alike.
constexpr auto kSave = Run<&CMainWnd::SaveKeyAssignment>;

// keyset_function_combo and keyset_macro_over_combo have a row in both item-select stages: the
// first runs the combo's own handler, the second saves. This works because the first returns Next;
// a Stop there would lose the save. The prefix row key_ takes names such as key_12, which runs
// OnKeyButton(12), whereas key_ComBox_check_1 has a longer prefix and matches its own row in
// another stage.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickNumbered, RouteMatch::Prefix, L"key_",
     [](CMainWnd& window, const RouteArgs& args) { window.OnKeyButton(args.number); return RouteFlow::Next; }},
    {RouteStage::ClickName, RouteMatch::Name, L"key_butt_keysave", kSave},
    {RouteStage::ClickName, RouteMatch::Name, L"key_butt_keydefalut", Run<&CMainWnd::RestoreDefaultKey>},
    {RouteStage::ClickName, RouteMatch::Name, L"key_butt_keycancel", Run<&CMainWnd::CancelKeyAssignment>},
    {RouteStage::ClickName, RouteMatch::Name, L"key_butt_prosave", [](CMainWnd& window, const RouteArgs&) {
         // This button calls WriteKeysToDevice, a separate step from the SaveKeyAssignment that
         // the panel's own controls run.
         window.WriteKeysToDevice();
         return RouteFlow::Next;
     }},
    {RouteStage::ClickName, RouteMatch::Name, L"key_fictitious_keyboard", Run<&CMainWnd::StartOnScreenKeyboard>},

    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"keyset_function_combo", Run<&CMainWnd::OnKeyFunctionSelect>},
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"keyset_macro_over_combo", Run<&CMainWnd::OnKeyMacroModeSelect>},
    // A choice in any of the panel's combos is stored at once.
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_function_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_mousekey_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_mouseswing_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_mousewheel_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_mousedpi_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_media_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_system_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_macro_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_macro_over_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_gunkey_combo", kSave},
    {RouteStage::ItemSelectSecond, RouteMatch::Name, L"keyset_combokey_combo", kSave},

    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"key_ComBox_check_",
     [](CMainWnd& window, const RouteArgs& args) { window.OnComboKeyCheck(args.number); return RouteFlow::Next; }},

    // Key capture runs exactly while the keyboard-key edit has the focus.
    {RouteStage::SetFocus, RouteMatch::Name, L"keyset_keyboard_text_edit", HookControl<1>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"keyset_keyboard_text_edit", HookControl<0>},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mouseswing_num_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mouseswing_delay_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mouseswing_speed_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mousewheel_num_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mousewheel_delay_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mousewheel_speed_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mousefire_interval_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_mousefire_num_edit", kSave},
    {RouteStage::KillFocusSecond, RouteMatch::Name, L"keyset_macro_cycle_edit", kSave},
};

}  // namespace

// The lambdas in the table capture nothing, so they convert to function pointers and the table can
// stay a compile-time constant.
std::span<const RouteRow> KeysRoutes() { return kRows; }
