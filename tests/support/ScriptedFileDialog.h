#pragma once
// File dialogs for tests: record every call and answer from one queue of chosen paths and
// cancels (cancel once the queue is empty). Installed for their lifetime.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dui/FileDialog.h"

namespace testsupport {

class ScriptedFileDialog : public IFileDialogUI {
public:
    enum class Kind { Open, Save };
    struct Call {
        Kind kind = Kind::Open;
        HWND owner = nullptr;
        std::wstring description;
        std::wstring patterns;
        std::wstring start;  // where the dialog was to start
    };

    ScriptedFileDialog();
    ~ScriptedFileDialog() override;
    ScriptedFileDialog(const ScriptedFileDialog&) = delete;
    ScriptedFileDialog& operator=(const ScriptedFileDialog&) = delete;

    void QueuePath(const std::wstring& path) { answers_.emplace_back(path); }
    void QueueCancel() { answers_.emplace_back(std::nullopt); }
    const std::vector<Call>& Calls() const { return calls_; }

    bool OpenFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) override;
    bool SaveFile(HWND owner, const FileDialogFilter& filter, CDuiString& path) override;

private:
    bool Answer(Kind kind, HWND owner, const FileDialogFilter& filter, CDuiString& path);

    std::deque<std::optional<std::wstring>> answers_;
    std::vector<Call> calls_;
};

}  // namespace testsupport
