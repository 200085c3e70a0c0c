#pragma once
// The system commands of the program's captioned pop-up windows.
#include <functional>

#include "platform/dui/WindowWnd.h"

class CControlUI;

// SC_CLOSE closes the window with 0. Any other command takes its default course (runDefault),
// after which the maximise and restore buttons (either may be absent) show the window's new state.
LRESULT RunCaptionSysCommand(CWindowWnd& window, WPARAM command, const std::function<LRESULT()>& runDefault,
                             CControlUI* maximise, CControlUI* restore);
