// A user's macro index "macro.config" and two macro files it may name (the three parts), read by
// every reader of them on the device side: the macro count and image, the keyboard's and the
// mouse's used-macro lists, macro writes and name lists.
#include <vector>

#include "devices/base/DeviceMacros.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/Utf8.h"

namespace {

// The names the macro files of the starting corpus have.
constexpr const char* kMacroFiles[] = {"2026_01_02_03_04_05_100.mac", "2026_01_02_03_04_05_101.mac"};

template <class Device>
void ReadMacros(Device& device) {
    device.LoadNameLists();
    device.CollectUsedMacros();
    device.WriteMacros({0, 1, 2});
    device.ValidateMacroAssignments();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    fuzz::PrivateRoot();
    // Made once and kept to the end, as the device objects of a running program are.
    static auto* keyboard = new CZelvaronKeyboardDevice;
    static auto* mouse = new CZelvaronMouseDevice;
    static const bool named = [] {
        keyboard->SetDeviceFolderName(L"FuzzDevice");
        mouse->SetDeviceFolderName(L"FuzzDevice");
        return true;
    }();
    (void)named;
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, 3);
    const CDuiString folder = keyboard->GetUserDataDir();
    const std::string path = win::WideToUtf8(folder.str());
    fuzz::WriteFile(path + "macro.config", parts[0]);
    fuzz::WriteFile(path + kMacroFiles[0], parts[1]);
    fuzz::WriteFile(path + kMacroFiles[1], parts[2]);

    const int count = devicemacros::MacroCount(folder);
    fuzz::Check(count >= 0, "a macro count is never negative");
    for (const size_t limit : {size_t{0}, size_t{64}, size_t{4096}}) devicemacros::BuildMacroImage(folder, {0, 1, 2, 1}, limit);
    ReadMacros(*keyboard);
    ReadMacros(*mouse);
    return 0;
}
