#pragma once
// The user is told once in a run when a folder the program keeps its settings in cannot be made
// or written, or a save fails (a full disk): one message box naming the folder or the reason,
// shown from the message loop (never from inside the save that failed), and the program goes on.
// Later failures are only logged, each once.
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

// The notices' texts in the language in force: the folders that cannot be made or written, and a
// save that failed for the system's error number.
CDuiString FolderNoticeText(const std::vector<std::string>& folders);
CDuiString SaveFailedText(int error);

class CFolderNotice {
public:
    // Listens for folder problems from here on; the box waits until Arm.
    CFolderNotice();
    ~CFolderNotice();
    CFolderNotice(const CFolderNotice&) = delete;
    CFolderNotice& operator=(const CFolderNotice&) = delete;

    // The box goes over owner, at the given DPI, once the message loop runs.
    void Arm(HWND owner, int dpi);

private:
    void Report(const std::string& folder);
    void ReportWrite(const std::string& path, int error);
    void Show();

    std::mutex mutex_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    int dpi_ = 96;
    bool armed_ = false;
    bool told_ = false;
    std::vector<std::string> folders_;
    // The first failed save's reason; the failures logged.
    int writeError_ = 0;
    std::set<std::pair<std::string, int>> logged_;
};
