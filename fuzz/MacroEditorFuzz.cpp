// The macro editor's files (the three parts): the macro index "macro.config", the file of its
// first macro, and a file the user imports; read by the editor as it lists, shows, saves, imports
// and exports macros.
#include <cstdio>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonVariants.h"
#include "fuzz/PanelSupport.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "profile/JsonAccess.h"
#include "profile/JsonFile.h"
#include "profile/ListEntries.h"

namespace {

// The editor over the three files, as a user goes through it; what it writes, its own reader takes.
void RunEditor(const std::string& folder, const std::vector<std::string>& parts) {
    fuzz::WriteFile(folder + "macro.config", parts[0]);
    fuzz::WriteFile(folder + "2026_01_02_03_04_05_100.mac", parts[1]);
    fuzz::WriteFile(folder + "import.mac", parts[2]);
    // Each run starts without an export: one left by an earlier run would be found by the fopen
    // below and imported as if this run had written it.
    fuzz::RemoveFile(folder + "export.mac");

    CPaintManagerUI manager;
    auto* panel = static_cast<CMacroControlUI*>(
        CDialogBuilder().Create(L"XML/CustomControlXML/MacroControl.xml", nullptr, nullptr, &manager, nullptr));
    fuzz::Check(panel != nullptr, "the editor is built");
    manager.AttachDialog(panel);
    panel->SetMacroFolder(CDuiString(win::Utf8ToWide(folder)));
    panel->LoadMacroList();
    auto* names = static_cast<CListUI*>(manager.FindSubControlByName(panel, L"macro_name_list"));
    names->SelectItem(0, false, false);
    panel->OnMacroSelected();
    panel->MoveActionToBottom();
    panel->OnSaveMacro();
    panel->ExportMacro(CDuiString(win::Utf8ToWide(folder + "export.mac")));
    const CDuiString imported = panel->ImportMacro(CDuiString(win::Utf8ToWide(folder + "import.mac")));
    // Arbitrary bytes may be refused, which shows as an empty result and is no failure. After an
    // import that succeeds, a list of 3 rows must have row 2 selected.
    if (!imported.IsEmpty())
        fuzz::Check(names->GetCurSel() == names->GetCount() - 1, "an imported macro is the selected last row");
    panel->AddMacro();
    panel->DeleteMacro();
    // The index is read back from disk, after the last change the panel was asked for, so that the
    // checks judge what was written and not what the panel holds in memory.
    const Json::Value config = CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(folder + "macro.config")));
    const Json::Value* entries = jsonx::Get(&config, "MacroInfo");
    // The lengths are compared because Usable gives a list of its own: 2 usable entries out of 3
    // in the file fail here.
    fuzz::Check(static_cast<int>(listentries::Usable(entries, "MacroName", "Guid", nullptr).size()) == jsonx::Size(entries),
                "the index the editor leaves lists only macros it can open");
    fuzz::Check(jsonx::Size(entries) == names->GetCount(), "row i is entry i");
    // The file is opened only to learn whether the export wrote one, and closed before ImportMacro
    // is given the same path.
    std::FILE* exported = std::fopen((folder + "export.mac").c_str(), "rb");
    if (exported != nullptr) {
        std::fclose(exported);
        // With the list already at kMaxMacros an import is not demanded; below that, a refused one
        // is a failure.
        if (names->GetCount() < CMacroControlUI::kMaxMacros)
            fuzz::Check(!panel->ImportMacro(CDuiString(win::Utf8ToWide(folder + "export.mac"))).IsEmpty(),
                        "an exported macro imports again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    fuzz::UsePanelSkin();
    // The slash at the end is needed, as RunEditor appends file names directly.
    const std::string folder = fuzz::PrivateRoot() + "/macros/";
    fuzz::MakeFolder(folder);
    fuzz::ForEachVariant(fuzz::SplitParts(data, size, 3),
                         [&folder](const std::vector<std::string>& parts) { RunEditor(folder, parts); });
    return 0;
}
