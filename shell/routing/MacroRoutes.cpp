// The macro editor of the keyboard and mouse pages: its buttons, the macro list, the action rows
// and their delay edits.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// An edit of the action list leaves the key page with changes to write.
template <void (CMainWnd::*command)()>
RouteFlow RunEdit(CMainWnd& window, const RouteArgs&)
{
    (window.*command)();
    // Runs after the command, so the action list has already been changed when the device
    // selection is switched.
    window.EnableDeviceSelection(false, false);
    return RouteFlow::Next;
}

// The direction is a flag, not a distance: 1 stands for left and up, 0 for right and down, and the
// command chosen decides the axis. The up button thus runs InsertMacroMouseMoveY(1).
template <void (CMainWnd::*move)(int), int towards>
RouteFlow InsertMove(CMainWnd& window, const RouteArgs&)
{
    (window.*move)(towards);
    // The inserted move is saved at once, whereas the operations built on RunEdit make no save
    // call of their own and switch the device selection instead.
    window.SaveMacro();
    return RouteFlow::Next;
}

// The arguments are const, but msg is a reference inside them, so the menu gets the original
// notification and not a copy. The row's name carries no number, so the notification is what can
// tell the menu which action was meant.
RouteFlow ShowActionMenu(CMainWnd& window, const RouteArgs& args)
{
    window.ShowMacroActionMenu(args.msg);
    return RouteFlow::Next;
}

// Stopping a recording goes through RunEdit like the moves and deletes, while starting one goes
// through RunCommand. The four insert buttons use ExactName, so a control whose name differs only
// in case does nothing here. Leaving macro_delay saves the macro even when the text is unchanged,
// because that row has no WhenEditChanged around it. Save and cancel are plain commands and do not
// touch the device selection from here.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_starredio", RunCommand<&CMainWnd::OnMacroRecordButton>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_stopredio", RunEdit<&CMainWnd::StopMacroRecord>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_name_add", RunCommand<&CMainWnd::AddMacro>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_name_sub", RunCommand<&CMainWnd::DeleteMacro>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_name_edit", RunCommand<&CMainWnd::RenameMacro>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_save", RunCommand<&CMainWnd::SaveMacro>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_cancel", RunCommand<&CMainWnd::ReloadMacro>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_export", RunCommand<&CMainWnd::ExportMacro>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_import", RunCommand<&CMainWnd::ImportMacro>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_up", RunEdit<&CMainWnd::MoveMacroActionUp>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_down", RunEdit<&CMainWnd::MoveMacroActionDown>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_uptop", RunEdit<&CMainWnd::MoveMacroActionToTop>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_downbottom", RunEdit<&CMainWnd::MoveMacroActionToBottom>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_delete", RunEdit<&CMainWnd::DeleteMacroAction>},
    {RouteStage::ClickName, RouteMatch::Name, L"macro_btn_deleteall", RunEdit<&CMainWnd::DeleteAllMacroActions>},
    {RouteStage::ClickName, RouteMatch::ExactName, L"macro_inset_moveleftkey_btn",
     InsertMove<&CMainWnd::InsertMacroMouseMoveX, 1>},
    {RouteStage::ClickName, RouteMatch::ExactName, L"macro_inset_moverightkey_btn",
     InsertMove<&CMainWnd::InsertMacroMouseMoveX, 0>},
    {RouteStage::ClickName, RouteMatch::ExactName, L"macro_inset_moveupkey_btn",
     InsertMove<&CMainWnd::InsertMacroMouseMoveY, 1>},
    {RouteStage::ClickName, RouteMatch::ExactName, L"macro_inset_movedownkey_btn",
     InsertMove<&CMainWnd::InsertMacroMouseMoveY, 0>},
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"macro_name_list", RunCommand<&CMainWnd::OnMacroSelect>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"macro_delay", RunCommand<&CMainWnd::SaveMacro>},
    {RouteStage::ItemActivate, RouteMatch::Name, L"macro_action", ShowActionMenu},
};

}  // namespace

// A new button needs a row here with the control's exact spelling; a misspelt one raises no error
// and the click is simply ignored.
std::span<const RouteRow> MacroRoutes() { return kRows; }
