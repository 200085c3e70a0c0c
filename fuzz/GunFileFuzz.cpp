// The mouse's four gun files "ShootData_<g>.Shoot" (the four parts), read into its shoot image
// as the mouse builds it before sending, and edited in the shoot editor: a bullet it saves leaves
// a file its own reader takes, and every gun file it passes on is one. The four files go through
// the same reading and padding, so the variants are those of the gun the editor shows; the editor
// is built once, as a running program's is, and its files change under it.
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

// The editor, built once, over the folder's files as they are now.
CShootControlUI& Editor(const CDuiString& folder, const CDuiString& defaults) {
    static auto* manager = new CPaintManagerUI;
    static auto* panel = [&] {
        auto* built = static_cast<CShootControlUI*>(
            CDialogBuilder().Create(L"XML/CustomControlXML/ShootControl.xml", nullptr, nullptr, manager, nullptr));
        fuzz::Check(built != nullptr, "the editor is built");
        manager->AttachDialog(built);
        built->SetShootDataDir(folder);
        built->SetDefaultShootDataDir(defaults);
        return built;
    }();
    return *panel;
}

void RunEditor(CZelvaronMouseDevice& mouse, const std::vector<std::string>& parts, int gun, int bullet) {
    const CDuiString folder = mouse.GetUserDataDir();
    for (int g = 0; g < mouseshoot::kGunCount; ++g)
        fuzz::WriteFile(win::WideToUtf8(GunFile(folder, g).str()), parts[g]);
    const std::vector<mouseshoot::GunEvents> guns = mouseshoot::ReadGunFiles(folder);
    const auto image = mouseshoot::BuildImage(guns);
    if (image) fuzz::Check(image->size() >= mouseshoot::kHeaderSize && image->size() <= 0xFFFF, "an image fits its header");
    mouse.WriteShootData();

    CShootControlUI& panel = Editor(folder, mouse.GetDefaultDataDir());
    panel.InitShootControls();
    panel.SelectGun(gun);
    panel.SelectBullet(bullet);
    // What the user may type: the number as the file held it, or text from the input.
    panel.GetManager()->FindSubControlByName(&panel, L"bullet_y_eidt")->SetText(win::Utf8ToWide(parts[2].substr(0, 12)).c_str());
    panel.SaveCurrentBullet();
    fuzz::Check(IsGunFile(GunFile(folder, gun)), "a saved bullet leaves a gun file");
    const CDuiString exported = folder + L"export.shoot";
    if (panel.ExportShootData(exported)) {
        fuzz::Check(IsGunFile(exported), "an export is a gun file");
        fuzz::Check(panel.ImportShootData(exported), "an export imports again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    fuzz::PrivateRoot();
    fuzz::UsePanelSkin();
    static auto* mouse = new CZelvaronMouseDevice;   // kept to the end, as a running program's is
    static const bool named = (mouse->SetDeviceFolderName(L"FuzzMouse"), true);
    (void)named;
    // The gun and bullet shown come from the input as it is, the same for all its variants.
    const int gun = static_cast<int>(size % mouseshoot::kGunCount);
    const int bullet = static_cast<int>(size / mouseshoot::kGunCount % CShootControlUI::kBulletCount);
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, mouseshoot::kGunCount);
    fuzz::ForEachVariant({parts[static_cast<std::size_t>(gun)]}, [&](const std::vector<std::string>& shown) {
        std::vector<std::string> varied = parts;
        varied[static_cast<std::size_t>(gun)] = shown[0];
        RunEditor(*mouse, varied, gun, bullet);
    });
    return 0;
}
