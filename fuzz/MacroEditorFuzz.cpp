// The macro editor's files (the three parts): the macro index "macro.config", the file of its
// first macro, and a file the user imports; read by the editor as it lists, shows, saves, imports
// and exports macros.
#include <cstdio>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/MsgBox.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Utf8.h"
#include "tests/support/SourceSkin.h"

namespace {

// The notices the editor shows are answered at once, without a line on the error stream.
class SilentMsgBox final : public IMsgBoxUI {
public:
    int Show(HWND, LPCTSTR, LPCTSTR, int, int, int) override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentMsgBox box;
    static const bool installed = (dui::SetMsgBox(&box), testsupport::UseSourceSkin(), true);
    (void)installed;
    const std::string folder = fuzz::PrivateRoot() + "/macros/";
    fuzz::MakeFolder(folder);
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, 3);
    fuzz::WriteFile(folder + "macro.config", parts[0]);
    fuzz::WriteFile(folder + "2026_01_02_03_04_05_100.mac", parts[1]);
    fuzz::WriteFile(folder + "import.mac", parts[2]);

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
    if (!imported.IsEmpty())
        fuzz::Check(names->GetCurSel() == names->GetCount() - 1, "an imported macro is the selected last row");
    panel->DeleteMacro();
    return 0;
}
