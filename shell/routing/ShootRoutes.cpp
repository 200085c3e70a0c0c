// The shoot editor of a mouse page: gun and bullet choices, the bullet's fields, the file buttons.
#include "shell/MainWnd.h"
#include "shell/routing/RouteTable.h"

namespace {

// The flag gives the direction, not a bullet number: 0 steps back and 1 steps forward. Direct
// choice of a bullet goes through SelectShootBullet instead.
template <int next>
RouteFlow StepBullet(CMainWnd& window, const RouteArgs&)
{
    window.StepShootBullet(next);
    return RouteFlow::Next;
}

// bullet_op_3 runs SelectShootBullet(3). The three edits share SaveShootBullet and have no
// WhenEditChanged, so leaving one saves the bullet even if nothing was typed. The strings must
// equal the names the controls carry, letter for letter apart from case, or the control does
// nothing.
constexpr RouteRow kRows[] = {
    {RouteStage::ClickName, RouteMatch::Name, L"shootdate_save_btn", RunCommand<&CMainWnd::WriteShootData>},
    {RouteStage::ClickName, RouteMatch::Name, L"shootdate_reset_btn", RunCommand<&CMainWnd::ResetShootGun>},
    {RouteStage::ClickName, RouteMatch::Name, L"shootdate_import_btn", RunCommand<&CMainWnd::ImportShootData>},
    {RouteStage::ClickName, RouteMatch::Name, L"shootdate_export_btn", RunCommand<&CMainWnd::ExportShootData>},
    {RouteStage::ClickName, RouteMatch::Name, L"bullet_selected_prev", StepBullet<0>},
    {RouteStage::ClickName, RouteMatch::Name, L"bullet_selected_next", StepBullet<1>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"shoot_gun_op_", RunNumberedCommand<&CMainWnd::SelectShootGun>},
    {RouteStage::SelectNumbered, RouteMatch::Prefix, L"bullet_op_", RunNumberedCommand<&CMainWnd::SelectShootBullet>},
    {RouteStage::SelectName, RouteMatch::Name, L"bullet_x_check", RunCommand<&CMainWnd::UpdateBulletXDirection>},
    {RouteStage::SelectName, RouteMatch::Name, L"bullet_y_check", RunCommand<&CMainWnd::UpdateBulletYDirection>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"bullet_x_eidt", RunCommand<&CMainWnd::SaveShootBullet>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"bullet_y_eidt", RunCommand<&CMainWnd::SaveShootBullet>},
    {RouteStage::KillFocusFirst, RouteMatch::Name, L"bullet_delay_eidt", RunCommand<&CMainWnd::SaveShootBullet>},
};

}  // namespace

// Hands out a view, not a copy, so the table exists once.
std::span<const RouteRow> ShootRoutes() { return kRows; }
