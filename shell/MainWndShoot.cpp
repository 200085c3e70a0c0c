// The shoot editor's commands of a mouse page, forwarded to its panel or its device.
#include "devicelink/DeviceIdInfo.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/ShootControlUI.h"
#include "platform/dui/FileDialog.h"
#include "shell/MainWnd.h"

namespace {

// Looks up the current mouse or its shoot panel anew for each command and does nothing when there
// is none, so a command may arrive while another kind of device is current. Writing the data goes
// to the device; the other commands go to the panel. Import and export use the window's shared
// dialogs and so start from the same last folder as the profile files.
FileDialogFilter ShootFileFilter() { return {L"Shoot Files(*.shoot)", L"*.shoot;"}; }

}  // namespace

// Null unless the current device both reports the mouse kind and is a CZelvaronMouseDevice.
// PickDpiColor also compares two results of this call to learn whether its mouse is still current.
CZelvaronMouseDevice* CMainWnd::CurrentMouse() const
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || device->GetDeviceKind() != kKindMouse)
        return nullptr;
    return dynamic_cast<CZelvaronMouseDevice*>(device);
}

CShootControlUI* CMainWnd::CurrentShootPanel() const
{
    CZelvaronMouseDevice* mouse = CurrentMouse();
    return mouse != nullptr ? mouse->GetShootPanel() : nullptr;
}

void CMainWnd::SelectShootGun(int gun)
{
    if (CShootControlUI* panel = CurrentShootPanel()) {
        panel->SelectGun(gun);
        // Follows SelectGun, so that the bullet is loaded for the new gun and not the former one.
        panel->LoadCurrentBullet();
    }
}

void CMainWnd::SelectShootBullet(int bullet)
{
    if (CShootControlUI* panel = CurrentShootPanel())
        panel->SelectBullet(bullet);
}

void CMainWnd::StepShootBullet(int next)
{
    CShootControlUI* panel = CurrentShootPanel();
    if (panel == nullptr)
        return;
    // 0 steps back; any other value steps forward.
    if (next == 0)
        panel->PrevBullet();
    else
        panel->NextBullet();
}

void CMainWnd::SaveShootBullet()
{
    if (CShootControlUI* panel = CurrentShootPanel())
        panel->SaveCurrentBullet();
}

void CMainWnd::WriteShootData()
{
    if (CZelvaronMouseDevice* mouse = CurrentMouse())
        mouse->WriteShootData();
}

void CMainWnd::ResetShootGun()
{
    if (CShootControlUI* panel = CurrentShootPanel())
        panel->ResetCurrentGun();
}

void CMainWnd::ImportShootData()
{
    CShootControlUI* panel = CurrentShootPanel();
    if (panel == nullptr)
        return;
    CDuiString path;
    // The result has to be tested as well as the path, because OpenFileDialog puts the start
    // folder into path before the user has chosen anything.
    if (OpenFileDialog(ShootFileFilter(), m_hWnd, path) != 0 && !path.IsEmpty())
        panel->ImportShootData(path);
}

void CMainWnd::ExportShootData()
{
    CShootControlUI* panel = CurrentShootPanel();
    if (panel == nullptr)
        return;
    // Left empty, so the dialog starts in the last folder without a suggested name. A name chosen
    // without a dot comes back with L".shoot" added.
    CDuiString path;
    if (SaveFileDialog(ShootFileFilter(), m_hWnd, path) != 0 && !path.IsEmpty())
        panel->ExportShootData(path);
}

// A direction is saved as it is ticked: nothing else saves a bullet whose only change it is.
void CMainWnd::UpdateBulletXDirection()
{
    if (CShootControlUI* panel = CurrentShootPanel()) {
        panel->UpdateXDirectionText();
        panel->SaveCurrentBullet();
    }
}

void CMainWnd::UpdateBulletYDirection()
{
    if (CShootControlUI* panel = CurrentShootPanel()) {
        panel->UpdateYDirectionText();
        panel->SaveCurrentBullet();
    }
}
