// The mouse's four gun files "ShootData_<g>.Shoot" (the four parts), read into its shoot image
// as the mouse builds it before sending, and edited in the shoot editor: a bullet it saves leaves
// a file its own reader takes, and every gun file it passes on is one.
#include <string>
#include <vector>

#include "devices/mouse/MouseShootImage.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonVariants.h"
#include "fuzz/PanelSupport.h"
#include "panels/ShootControlUI.h"
#include "panels/ShootGunFile.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"

namespace {

CDuiString GunFile(const CDuiString& folder, int gun) {
    return folder + L"ShootData_" + CDuiString(std::to_wstring(gun)) + L".Shoot";
}

bool IsGunFile(const CDuiString& path) { return !shootfile::ParseGunFile(CJsonFile::readjsonFile(path)).isNull(); }

void RunEditor(CZelvaronMouseDevice& mouse, const std::vector<std::string>& parts) {
    const CDuiString folder = mouse.GetUserDataDir();
    for (int gun = 0; gun < mouseshoot::kGunCount; ++gun)
        fuzz::WriteFile(win::WideToUtf8(GunFile(folder, gun).str()), parts[gun]);
    const std::vector<mouseshoot::GunEvents> guns = mouseshoot::ReadGunFiles(folder);
    const auto image = mouseshoot::BuildImage(guns);
    if (image) fuzz::Check(image->size() >= mouseshoot::kHeaderSize && image->size() <= 0xFFFF, "an image fits its header");
    mouse.WriteShootData();

    CPaintManagerUI manager;
    auto* panel = static_cast<CShootControlUI*>(
        CDialogBuilder().Create(L"XML/CustomControlXML/ShootControl.xml", nullptr, nullptr, &manager, nullptr));
    fuzz::Check(panel != nullptr, "the editor is built");
    manager.AttachDialog(panel);
    panel->SetShootDataDir(folder);
    panel->SetDefaultShootDataDir(mouse.GetDefaultDataDir());
    panel->InitShootControls();
    const int gun = static_cast<int>(parts[1].size() % mouseshoot::kGunCount);
    panel->SelectGun(gun);
    panel->SelectBullet(static_cast<int>(parts[0].size() % CShootControlUI::kBulletCount));
    // What the user may type: the number as the file held it, or text from the input.
    manager.FindSubControlByName(panel, L"bullet_y_eidt")->SetText(win::Utf8ToWide(parts[2].substr(0, 12)).c_str());
    panel->SaveCurrentBullet();
    fuzz::Check(IsGunFile(GunFile(folder, gun)), "a saved bullet leaves a gun file");
    const CDuiString exported = folder + L"export.shoot";
    if (panel->ExportShootData(exported)) {
        fuzz::Check(IsGunFile(exported), "an export is a gun file");
        fuzz::Check(panel->ImportShootData(exported), "an export imports again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrivateRoot();
    fuzz::UsePanelSkin();
    static auto* mouse = new CZelvaronMouseDevice;   // kept to the end, as a running program's is
    static const bool named = (mouse->SetDeviceFolderName(L"FuzzMouse"), true);
    (void)named;
    fuzz::ForEachVariant(fuzz::SplitParts(data, size, mouseshoot::kGunCount),
                         [](const std::vector<std::string>& parts) { RunEditor(*mouse, parts); });
    return 0;
}
