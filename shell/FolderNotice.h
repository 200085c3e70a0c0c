#pragma once
// The user is told once in a run when a folder the program keeps its settings in cannot be made
// or written: one message box naming it, shown from the message loop (never from inside the save
// that failed), and the program goes on with the defaults. Folders that fail later are only logged.
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Types.h"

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
    void Show();

    std::mutex mutex_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    int dpi_ = 96;
    bool armed_ = false;
    bool told_ = false;
    std::vector<std::string> folders_;
};
