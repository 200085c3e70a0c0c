// The profile bar's files (the three parts): the list "ProfileList.ini", the file of the profile
// it names first, and a profile the user imports; read by the bar as it lists, selects, copies,
// imports, renames, exports and deletes. The list it leaves names only files it can load, and the
// selected profile is one of them.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonVariants.h"
#include "fuzz/PanelSupport.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/ListEntries.h"
#include "tests/support/TestEnvironment.h"

namespace {

void RunBar(const std::string& folder, const std::vector<std::string>& parts) {
    fuzz::RemoveFile(folder + "ProfileList.ini");
    fuzz::WriteFile(folder + "ProfileList.ini", parts[0]);
    fuzz::WriteFile(folder + "2026_01_02_03_04_05_100.Json", parts[1]);
    fuzz::WriteFile(folder + "import.json", parts[2]);

    CPaintManagerUI manager;
    auto* bar = static_cast<CDeviceProfileUI*>(
        CDialogBuilder().Create(L"XML/CustomControlXML/DeviceProfile.xml", nullptr, nullptr, &manager, nullptr));
    fuzz::Check(bar != nullptr, "the bar is built");
    manager.AttachDialog(bar);
    bar->SetDeviceKind(1);
    bar->SetPaths(CDuiString(win::Utf8ToWide(folder)),
                  CDuiString(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/keyboard.Json"))));
    bar->LoadProfileList();
    fuzz::Check(!bar->GetSelectedProfileUUID().IsEmpty(), "a loaded list selects a profile that names a file");
    bar->CopyProfile();
    bar->ImportProfile(CDuiString(win::Utf8ToWide(folder + "import.json")));
    bar->SelectProfile(bar->GetProfileCount() - 1, false);
    bar->RenameProfile(L"renamed");
    bar->ExportProfile(CDuiString(win::Utf8ToWide(folder + "export.json")));
    bar->ResetProfile();
    bar->DeleteProfile();

    const Json::Value list = CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(folder + "ProfileList.ini")));
    const Json::Value* entries = jsonx::Get(&list, "profilelist");
    fuzz::Check(jsonx::Size(entries) > 0, "the list keeps a profile");
    fuzz::Check(static_cast<int>(listentries::Usable(entries, "profilename", "profileUUID", nullptr).size()) ==
                    jsonx::Size(entries),
                "the list the bar leaves names only files it can load");
    auto* combo = static_cast<CComboUI*>(manager.FindSubControlByName(bar, L"device_profile_combo"));
    fuzz::Check(combo->GetCount() == jsonx::Size(entries), "the combo and the list agree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    fuzz::UsePanelSkin();
    const std::string folder = fuzz::PrivateRoot() + "/profiles/";
    fuzz::MakeFolder(folder);
    fuzz::ForEachVariant(fuzz::SplitParts(data, size, 3),
                         [&folder](const std::vector<std::string>& parts) { RunBar(folder, parts); });
    return 0;
}
