/*
 * Open and save calls both go through Answer, which records the call and takes the next entry of
 * one queue, so answers are used up in call order whatever the kind. Nothing is locked.
 */
#include "tests/support/ScriptedFileDialog.h"

namespace testsupport {

ScriptedFileDialog::ScriptedFileDialog() { dui::SetFileDialog(this); }

ScriptedFileDialog::~ScriptedFileDialog() { dui::SetFileDialog(nullptr); }

bool ScriptedFileDialog::OpenFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    return Answer(Kind::Open, owner, filter, path);
}

bool ScriptedFileDialog::SaveFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    return Answer(Kind::Save, owner, filter, path);
}

bool ScriptedFileDialog::Answer(Kind kind, HWND owner, const FileDialogFilter& filter, CDuiString& path) {
    // Recorded before path is overwritten, so the entry keeps the starting value; a cancel leaves
    // path unchanged.
    calls_.push_back({kind, owner, filter.description.str(), filter.patterns.str(), path.str()});
    if (answers_.empty()) return false;
    const std::optional<std::wstring> answer = answers_.front();
    answers_.pop_front();
    if (!answer) return false;
    path = *answer;
    return true;
}

}  // namespace testsupport
