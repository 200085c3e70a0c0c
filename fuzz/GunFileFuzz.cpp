// The mouse's four gun files "ShootData_<g>.Shoot" (the four parts), read into its shoot image
// as the mouse builds it before sending.
#include <vector>

#include "devices/mouse/MouseShootImage.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrivateRoot();
    static auto* mouse = new CZelvaronMouseDevice;   // kept to the end, as a running program's is
    static const bool named = (mouse->SetDeviceFolderName(L"FuzzMouse"), true);
    (void)named;
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, mouseshoot::kGunCount);
    const CDuiString folder = mouse->GetUserDataDir();
    for (int gun = 0; gun < mouseshoot::kGunCount; ++gun)
        fuzz::WriteFile(win::WideToUtf8(folder.str()) + "ShootData_" + std::to_string(gun) + ".Shoot", parts[gun]);
    const std::vector<mouseshoot::GunEvents> guns = mouseshoot::ReadGunFiles(folder);
    const auto image = mouseshoot::BuildImage(guns);
    if (image) fuzz::Check(image->size() >= mouseshoot::kHeaderSize && image->size() <= 0xFFFF, "an image fits its header");
    mouse->WriteShootData();
    return 0;
}
