/*
 * Asks for a file path through a chain of choosers, with open and save sharing one routine. The
 * programs are tried only when the portal reports Unavailable, and a notice is shown when both do.
 * The caller's path gives the starting point and stays empty unless the call returns true.
 */
#include "platform/dui/DesktopFileDialog.h"

#include <sys/stat.h>

#include "platform/dui/MsgBox.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/PortalFileChooser.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/Utf8.h"

namespace dui {
namespace {

// The scale of the window the dialog was asked over, which its notice takes.
int OwnerDpi(HWND owner) {
    // An owner that is no WindowImplBase gives null, and the notice then takes 96, or 100 %.
    auto* window = dynamic_cast<WindowImplBase*>(WindowFromHandle(owner));
    return window != nullptr ? window->GetPaintManager()->GetDPIObj()->GetDPI() : 96;
}

}  // namespace

// Defined here, where PortalFileChooser is a complete type, as unique_ptr needs to delete it.
DesktopFileDialog::DesktopFileDialog() = default;
DesktopFileDialog::~DesktopFileDialog() = default;

bool DesktopFileDialog::OpenFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    return Choose(ChooserKind::Open, owner, filter, path);
}

bool DesktopFileDialog::SaveFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    return Choose(ChooserKind::Save, owner, filter, path);
}

bool DesktopFileDialog::Choose(ChooserKind kind, HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    // Copied before path is emptied, since one string carries the start in and the answer out.
    const std::string start = win::WideToUtf8(path.str());
    path.Empty();
    if (!portal_) portal_ = std::make_unique<PortalFileChooser>();
    std::string chosen;
    ChooserResult result = portal_->Choose(kind, owner, filter, start, chosen);
    if (result == ChooserResult::Unavailable) result = programs_.Choose(kind, owner, filter, start, chosen);
    if (result == ChooserResult::Unavailable) {
        ShowMsgBox(owner, nullptr, L"file_dialog_missing_text", OwnerDpi(owner), 1, MSGBOX_NOTICE);
        return false;
    }
    if (result != ChooserResult::Chosen) return false;
    struct stat info{};
    // stat follows symbolic links, so a link to a regular file passes, while a directory fails.
    if (kind == ChooserKind::Open && (stat(chosen.c_str(), &info) != 0 || !S_ISREG(info.st_mode))) return false;
    path = win::Utf8ToWide(chosen).c_str();
    return true;
}

}  // namespace dui
