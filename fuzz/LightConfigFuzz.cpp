// Light files: a device's light configuration "tavix_light.config", one custom effect file it may
// name and the program's "default_light.json" (the three parts). The custom effects are played
// from the profile's side and the light name lists read from the device's side.
#include <vector>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "fuzz/FuzzSupport.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/BasicProfiledata.h"

namespace {

// The name the effect file of the starting corpus has.
constexpr const char* kEffectFile = "{kb-effect}.light";
constexpr int kBuiltInModes = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    const std::string program = fuzz::PrivateRoot() + "/program/";
    static auto* keyboard = new CZelvaronKeyboardDevice;   // kept to the end, as a running program's is
    static const bool made = [&] {
        fuzz::MakeFolder(program + "DefaultData");
        CPaintManagerUI::SetInstancePath(win::Utf8ToWide(program).c_str());
        keyboard->SetDeviceFolderName(L"FuzzKeyboard");
        return true;
    }();
    (void)made;
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, 3);
    const std::string folder = win::WideToUtf8(keyboard->GetUserDataDir().str());
    fuzz::WriteFile(folder + "tavix_light.config", parts[0]);
    fuzz::WriteFile(folder + kEffectFile, parts[1]);
    fuzz::WriteFile(program + "DefaultData/default_light.json", parts[2]);

    CBasicProfiledata profile;
    profile.LoadLightConfig(CDuiString(win::Utf8ToWide(folder + "tavix_light.config")));
    profile.SetBuiltInLightModeCount(kBuiltInModes);
    for (int row = 0; row < 4; ++row) {
        profile.SetLightConfigRow(row);
        for (int effect = 0; effect < 3; ++effect) {
            LightInfoRecord record;
            record.SelectItem = static_cast<uint8_t>(kBuiltInModes + effect);
            profile.SetLightInfo(record);
            profile.GetCustomLightEffect();
        }
    }
    for (int row : {0, 1, 3, 7}) {
        keyboard->SetNameListIndex(row);
        keyboard->LoadNameLists();
    }
    return 0;
}
