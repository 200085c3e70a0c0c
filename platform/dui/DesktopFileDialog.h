#pragma once
// The file dialogs on the desktop: the portal's file chooser where a portal answers on the session
// bus, else zenity or kdialog when one is installed; with none, a message box says that no file
// dialog is available. An open dialog gives only a file that exists; a save may name a new file,
// and the dialog asks before it overwrites one.
#include <memory>

#include "platform/dui/FileDialog.h"
#include "platform/dui/ProgramFileChooser.h"

namespace dui {

class PortalFileChooser;

class DesktopFileDialog final : public IFileDialogUI {
public:
    DesktopFileDialog();
    ~DesktopFileDialog() override;

    bool OpenFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) override;
    bool SaveFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) override;

private:
    bool Choose(ChooserKind kind, HWND owner, const FileDialogFilter& filter, CDuiString& path);

    std::unique_ptr<PortalFileChooser> portal_;  // connected at the first dialog
    ProgramFileChooser programs_;
};

}  // namespace dui
