/*
 * Passes open and save requests to the one installed dialog and clears the path whenever no file
 * was chosen, so callers never keep the starting folder as a result.
 */
#include "platform/dui/FileDialog.h"

#include <atomic>
#include <cstdio>

#include "platform/win/Utf8.h"

namespace dui {
namespace {

// Not owned: whoever installs a dialog keeps it alive until it is replaced.
std::atomic<IFileDialogUI*> g_dialog{nullptr};

bool Cancelled(const char* kind, const FileDialogFilter& filter) {
    std::fprintf(stderr, "KARVO Sela V2: no file dialog available; %s of \"%s\" cancelled\n", kind,
                 win::WideToUtf8(filter.description.str()).c_str());
    return false;
}

}  // namespace

void SetFileDialog(IFileDialogUI* dialog) { g_dialog = dialog; }

bool ShowOpenFileDialog(HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    // Loaded once, so the check and the call use the same dialog.
    IFileDialogUI* dialog = g_dialog.load();
    if (!dialog) {
        path.Empty();
        return Cancelled("open", filter);
    }
    if (dialog->OpenFile(owner, filter, path)) return true;
    path.Empty();
    return false;
}

bool ShowSaveFileDialog(HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    IFileDialogUI* dialog = g_dialog.load();
    if (!dialog) {
        path.Empty();
        return Cancelled("save", filter);
    }
    if (dialog->SaveFile(owner, filter, path)) return true;
    path.Empty();
    return false;
}

}  // namespace dui
