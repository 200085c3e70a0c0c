/*
 * Collects folder and save problems from two handlers and turns them into a single message box.
 * Report and ReportWrite record a problem under mutex_ and post kShowNotice to the object's own
 * window, whose procedure calls Show. Before Arm nothing is posted and problems just gather; Arm
 * then posts for whatever is there. Once Show has set told_, later reports no longer change the
 * notice.
 */
#include "shell/FolderNotice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "platform/dui/MsgBox.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"

namespace {

constexpr UINT kShowNotice = WM_APP + 1;

// The language's text with the words where it says "%s".
CDuiString Filled(const wchar_t* id, const std::wstring& words) {
    std::wstring text = CResourceManager::GetInstance()->GetText(id).str();
    // A text without "%s" gets the words after a space, so the folder or reason still appears.
    if (const auto at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, words);
    else
        text += L" " + words;
    return CDuiString(text);
}

// The common reasons in the user's language, any other as the system words it.
std::wstring Reason(int error) {
    const wchar_t* id = nullptr;
    switch (error) {
    case ENOSPC:
    case EDQUOT: id = L"save_failed_disk_full"; break;
    case EROFS: id = L"save_failed_read_only"; break;
    case EACCES:
    case EPERM: id = L"save_failed_denied"; break;
    default: break;
    }
    if (id != nullptr)
        return CResourceManager::GetInstance()->GetText(id).str();
    char buffer[256];
    // This strerror_r returns the text, which need not be in buffer, so the result is used and not
    // the buffer.
    std::wstring words = win::Utf8ToWide(::strerror_r(error, buffer, sizeof buffer));
    // "File too large" becomes "file too large"; a beginning with two capitals, as in an
    // abbreviation, is kept.
    if (words.size() > 1 && std::iswupper(words[0]) && std::iswlower(words[1]))
        words[0] = static_cast<wchar_t>(std::towlower(words[0]));
    return words;
}

// The '/' test keeps siblings apart: "/a/bc" starts with "/a/b", but its character 4 is 'c', so it
// is not within. It relies on above having no trailing '/'.
bool IsWithin(const std::string& folder, const std::string& above) {
    return folder == above ||
           (folder.size() > above.size() && folder.compare(0, above.size(), above) == 0 && folder[above.size()] == '/');
}

// Folders below one that fails fail for its reason: only the topmost are named.
void AddTopmost(std::vector<std::string>& folders, const std::string& folder) {
    if (std::any_of(folders.begin(), folders.end(), [&](const std::string& above) { return IsWithin(folder, above); }))
        return;
    // A new folder replaces those below it: "/a/b" and "/a/c" followed by "/a" leave "/a" alone.
    std::erase_if(folders, [&](const std::string& below) { return IsWithin(below, folder); });
    folders.push_back(folder);
}

}  // namespace

CDuiString FolderNoticeText(const std::vector<std::string>& folders) {
    std::wstring names;
    for (const std::string& folder : folders)
        names += (names.empty() ? L"" : L", ") + win::Utf8ToWide(folder);
    return Filled(L"folder_unwritable_text", names);
}

CDuiString SaveFailedText(int error) { return Filled(L"save_failed_text", Reason(error)); }

CFolderNotice::CFolderNotice() {
    window_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kShowNotice)
            Show();
        return 0;
    });
    win::SetFolderProblemHandler([this](const std::string& folder) { Report(folder); });
    win::SetWriteProblemHandler([this](const std::string& path, int error) { ReportWrite(path, error); });
}

CFolderNotice::~CFolderNotice() {
    // Both handlers hold this, so they are taken away before the window and the members go.
    win::SetWriteProblemHandler(nullptr);
    win::SetFolderProblemHandler(nullptr);
    if (window_ != nullptr)
        DestroyWindow(window_);
}

void CFolderNotice::Arm(HWND owner, int dpi) {
    std::lock_guard lock(mutex_);
    owner_ = owner;
    dpi_ = dpi;
    armed_ = true;
    if (!folders_.empty() || writeError_ != 0)
        PostMessage(window_, kShowNotice, 0, 0);
}

void CFolderNotice::Report(const std::string& folder) {
    std::fprintf(stderr, "KARVO Sela V2: the folder %s cannot be created or written; settings are not saved\n",
                 folder.c_str());
    std::lock_guard lock(mutex_);
    if (told_)
        return;
    // Only the first problem of either kind posts; later ones join the notice already on its way.
    const bool first = folders_.empty();
    AddTopmost(folders_, folder);
    if (armed_ && first && writeError_ == 0)
        PostMessage(window_, kShowNotice, 0, 0);
}

void CFolderNotice::ReportWrite(const std::string& path, int error) {
    std::lock_guard lock(mutex_);
    // The pair is the key: the same path failing for another reason is logged again.
    if (logged_.emplace(path, error).second) {
        char buffer[256];
        std::fprintf(stderr, "KARVO Sela V2: %s cannot be saved: %s\n", path.c_str(),
                     ::strerror_r(error, buffer, sizeof buffer));
    }
    if (told_ || writeError_ != 0)
        return;
    writeError_ = error;
    if (armed_ && folders_.empty())
        PostMessage(window_, kShowNotice, 0, 0);
}

void CFolderNotice::Show() {
    CDuiString text;
    HWND owner = nullptr;
    int dpi = 96;
    {
        std::lock_guard lock(mutex_);
        if (told_ || (folders_.empty() && writeError_ == 0))
            return;
        // Set under the lock before the box opens, so a second kShowNotice finds nothing to do.
        told_ = true;
        // A folder that cannot be written is why the saves fail: it is what the user can mend.
        text = folders_.empty() ? SaveFailedText(writeError_) : FolderNoticeText(folders_);
        owner = owner_;
        dpi = dpi_;
    }
    // mutex_ is free by now: a save failing while the box is open reports through handlers that
    // lock it.
    ShowMsgBox(owner, nullptr, text, dpi, 0, MSGBOX_NOTICE);
}
