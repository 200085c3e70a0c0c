#pragma once
// The open and save file dialogs the import and export commands share. The desktop installs the
// real dialogs; tests install scripted ones. With none installed every dialog is cancelled and a
// line goes to the error stream.
#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

// One filter: the text the user reads and the patterns it stands for, separated by ';' as the
// commands write them, e.g. {L"Profile Files(*.json)", L"*.json;"}.
struct FileDialogFilter {
    CDuiString description;
    CDuiString patterns;
};

class IFileDialogUI {
public:
    virtual ~IFileDialogUI() = default;
    // Modal over owner. On entry path is where the dialog starts: a folder ending in '/', or a
    // folder and a suggested file name (empty: anywhere). True with the chosen file's full path;
    // false when the user cancelled.
    virtual bool OpenFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) = 0;
    virtual bool SaveFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) = 0;
};

namespace dui {

// nullptr: none again. A dialog is removed before it goes.
void SetFileDialog(IFileDialogUI* dialog);

// path: where the dialog starts on entry (as IFileDialogUI has it), the chosen file on return.
// True with the chosen path; false (path empty) when cancelled. An open dialog offers only files
// that exist.
bool ShowOpenFileDialog(HWND owner, const FileDialogFilter& filter, CDuiString& path);
bool ShowSaveFileDialog(HWND owner, const FileDialogFilter& filter, CDuiString& path);

}  // namespace dui
