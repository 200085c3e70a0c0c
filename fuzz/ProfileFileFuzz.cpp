// A profile file and the default profile it starts from (the two parts), read into each kind
// of profile with the records parsed from it, changed, and saved. What is saved reads back.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/win/Utf8.h"
#include "profile/Hs6533Profiledata.h"
#include "profile/JsonFile.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/MouseProfiledata.h"

namespace {

CDuiString Path(const std::string& path) { return CDuiString(win::Utf8ToWide(path)); }

// LoadChangeSave picks among the ReadKind overloads by the profile's type. Each hands the values
// it gets back to the setters, so that both directions run on whatever the file held.
void ReadKind(CKeyboardProfiledata& profile) {
    profile.SetSystemStages(profile.GetSystemStages());
    // Group -1 is tried as well as 0 and 1, so that an index below the first group goes through
    // both calls.
    for (int group = -1; group < 2; ++group) profile.SetCustomLightColors(profile.GetCustomLightColors(group, 8), group);
    profile.SetCustomLightGroupIndex(profile.GetCustomLightGroupIndex());
}

void ReadKind(CMouseProfiledata& profile) {
    profile.SetDpiStages(profile.GetDpiStages());
    profile.SetActiveDpiStage(profile.GetActiveDpiStage());
    profile.SetSystemStages(profile.GetSystemStages());
    profile.GetCorrectInfo();
}

void ReadKind(CHs6533Profiledata& profile) {
    profile.SetSystemSetStages(profile.GetSystemSetStages());
    // The range goes one step past each end, from -1 to kCustomEqPreset + 1, for the getter and
    // the setter alike.
    for (int preset = -1; preset <= CHs6533Profiledata::kCustomEqPreset + 1; ++preset)
        profile.SetEqBandValues(preset, profile.GetEqBandValues(preset));
    profile.SetCustomEqNames(profile.GetCustomEqNames());
    for (int index = -1; index < 4; ++index) profile.SetCustomEqBandValues(index, profile.GetCustomEqBandValues(index));
}

// Fields are compared one by one, so a field added to LightInfoRecord is checked only once it is
// named here too.
bool SameLight(const LightInfoRecord& a, const LightInfoRecord& b) {
    return a.SelectItem == b.SelectItem && a.Light == b.Light && a.Speed == b.Speed && a.Fx == b.Fx &&
           a.MultiColor == b.MultiColor && a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue &&
           a.ZZCCLedMode == b.ZZCCLedMode && a.CustomGroup == b.CustomGroup && a.OldLedmode == b.OldLedmode;
}

// Both files are written anew at the start, so the save made for one kind of profile or device
// does not become the input of the next.
template <class Profile>
void LoadChangeSave(const std::string& folder, const std::vector<std::string>& parts, int device) {
    const std::string file = folder + "/profile.Json";
    const std::string defaults = folder + "/default.Json";
    fuzz::WriteFile(file, parts[0]);
    fuzz::WriteFile(defaults, parts[1]);
    // The folder outlives a run, so a backup left beside the profile by an earlier one is removed
    // first.
    fuzz::RemoveFile(file + ".bak");

    Profile profile;
    profile.SetProfilePath(Path(file));
    profile.SetDefaultProfilePath(Path(defaults));
    profile.SetDeviceIndex(device);
    profile.LoadProfile(Path(file));
    LightInfoRecord light = profile.GetLightInfo();
    // The sum is an int cut back to a byte, so 255 becomes 0. The value always differs from the
    // one loaded, and a save that left the old one in the file is noticed.
    light.Light = static_cast<uint8_t>(light.Light + 1);
    profile.SetLightInfo(light);
    profile.SetAudioLightInfo(profile.GetAudioLightInfo());
    profile.GetLightList();
    std::vector<KeyAssignRecord> keys = profile.GetKeyList();
    // An empty list has no front to change. Param2 wraps from 255 to 0 in the same way.
    if (!keys.empty()) keys.front().Current.Param2 = static_cast<uint8_t>(keys.front().Current.Param2 + 1);
    profile.SetKeyList(keys);
    ReadKind(profile);
    // Without a save there is nothing to compare, so a refused one ends the round.
    if (!profile.SaveProfile()) return;

    fuzz::Check(CJsonFile::ReadJson(Path(file)).isObject(), "a saved profile parses");
    // A second object does the reading, so that what is compared comes from the file and not from
    // the first one's memory.
    Profile reread;
    reread.SetProfilePath(Path(file));
    reread.SetDefaultProfilePath(Path(defaults));
    reread.SetDeviceIndex(device);
    reread.LoadProfile(Path(file));
    fuzz::Check(SameLight(reread.GetLightInfo(), light), "the light setting saved reads back");
    const std::vector<KeyAssignRecord> back = reread.GetKeyList();
    // This comes before the loop, which uses the positions of keys to index back.
    fuzz::Check(back.size() == keys.size(), "the key list saved reads back whole");
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyAssignCode& a = keys[i].Current;
        const KeyAssignCode& b = back[i].Current;
        fuzz::Check(a.FunctionType == b.FunctionType && a.Param1 == b.Param1 && a.Param2 == b.Param2,
                    "each key assignment saved reads back");
    }
    // The same file now serves as the other profile. This stays last because the save may rewrite
    // the file the checks above rely on.
    reread.LoadOtherProfile(Path(file));
    reread.SetOtherKeyList(reread.GetOtherKeyList());
    reread.SaveOtherProfile(Path(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = fuzz::PrivateRoot() + "/profile";
    static const bool made = (fuzz::MakeFolder(folder), true);
    (void)made;
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
    // Two device indexes and three kinds of profile make six rounds for each input.
    for (int device : {0, 1}) {
        LoadChangeSave<CKeyboardProfiledata>(folder, parts, device);
        LoadChangeSave<CMouseProfiledata>(folder, parts, device);
        LoadChangeSave<CHs6533Profiledata>(folder, parts, device);
    }
    return 0;
}
