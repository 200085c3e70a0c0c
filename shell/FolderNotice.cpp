#include "shell/FolderNotice.h"

#include <algorithm>
#include <cstdio>

#include "platform/dui/MsgBox.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/Folders.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"

namespace {

constexpr UINT kShowNotice = WM_APP + 1;

// The language's text with the folders where it says "%s".
CDuiString NoticeText(const std::vector<std::string>& folders) {
    std::wstring names;
    for (const std::string& folder : folders)
        names += (names.empty() ? L"" : L", ") + win::Utf8ToWide(folder);
    std::wstring text = CResourceManager::GetInstance()->GetText(L"folder_unwritable_text").str();
    if (const auto at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, names);
    else
        text += L" " + names;
    return CDuiString(text);
}

}  // namespace

CFolderNotice::CFolderNotice() {
    window_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kShowNotice)
            Show();
        return 0;
    });
    win::SetFolderProblemHandler([this](const std::string& folder) { Report(folder); });
}

CFolderNotice::~CFolderNotice() {
    win::SetFolderProblemHandler(nullptr);
    if (window_ != nullptr)
        DestroyWindow(window_);
}

void CFolderNotice::Arm(HWND owner, int dpi) {
    std::lock_guard lock(mutex_);
    owner_ = owner;
    dpi_ = dpi;
    armed_ = true;
    if (!folders_.empty())
        PostMessage(window_, kShowNotice, 0, 0);
}

void CFolderNotice::Report(const std::string& folder) {
    std::fprintf(stderr, "KARVO Sela V2: the folder %s cannot be created or written; settings are not saved\n",
                 folder.c_str());
    std::lock_guard lock(mutex_);
    if (told_ || std::find(folders_.begin(), folders_.end(), folder) != folders_.end())
        return;
    folders_.push_back(folder);
    if (armed_ && folders_.size() == 1)
        PostMessage(window_, kShowNotice, 0, 0);
}

void CFolderNotice::Show() {
    std::vector<std::string> folders;
    HWND owner = nullptr;
    int dpi = 96;
    {
        std::lock_guard lock(mutex_);
        if (told_ || folders_.empty())
            return;
        told_ = true;
        folders = folders_;
        owner = owner_;
        dpi = dpi_;
    }
    ShowMsgBox(owner, nullptr, NoticeText(folders), dpi, 0, MSGBOX_NOTICE);
}
