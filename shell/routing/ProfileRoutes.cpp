// The profile bar of a device page: its buttons, its menu, the profile combo, and the device resets.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

constexpr RouteRow kRows[] = {
    {RouteStage::ClickName, RouteMatch::Name, L"default_btn", RunCommand<&CMainWnd::ResetDeviceDefaults>},
    {RouteStage::ClickName, RouteMatch::Name, L"device_add_btn", RunCommand<&CMainWnd::AddProfile>},
    {RouteStage::ClickName, RouteMatch::Name, L"device_sub_btn", RunCommand<&CMainWnd::DeleteProfile>},
    {RouteStage::ClickName, RouteMatch::Name, L"device_export_btn", RunCommand<&CMainWnd::ExportProfile>},
    {RouteStage::ClickName, RouteMatch::Name, L"device_import_btn", RunCommand<&CMainWnd::ImportProfile>},
    {RouteStage::ClickName, RouteMatch::Name, L"device_copy_btn", RunCommand<&CMainWnd::CopyProfile>},
    {RouteStage::ClickName, RouteMatch::Name, L"device_reset_btn", RunCommand<&CMainWnd::ResetDevice>},
    {RouteStage::ClickName, RouteMatch::Name, L"device_profile_edit_save_btn", RunCommand<&CMainWnd::RenameProfile>},
    // Enter in the name edit renames as the button does.
    {RouteStage::Return, RouteMatch::Name, L"device_profile_name_edit", RunCommand<&CMainWnd::RenameProfile>},
    {RouteStage::ClickName, RouteMatch::ExactName, L"profile_fun_spread_btn", RunCommand<&CMainWnd::ToggleProfileMenu>},
    // Every selection re-arms the switch, so a quick run of them switches once.
    {RouteStage::ItemSelectFirst, RouteMatch::Name, L"device_profile_combo", RunCommand<&CMainWnd::ArmProfileSwitch>},
};

}  // namespace

std::span<const RouteRow> ProfileRoutes() { return kRows; }
