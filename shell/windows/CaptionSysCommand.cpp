/*
 * Closes the window itself on SC_CLOSE and otherwise compares the zoom state before and after the
 * default course, touching the buttons only when it changed.
 */
#include "shell/windows/CaptionSysCommand.h"

#include "platform/dui/ControlUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"

LRESULT RunCaptionSysCommand(CWindowWnd& window, WPARAM command, const std::function<LRESULT()>& runDefault,
                             CControlUI* maximise, CControlUI* restore)
{
    // Windows uses the low four bits itself: 0xF063 masked gives 0xF060, SC_CLOSE.
    if ((command & 0xFFF0) == SC_CLOSE) {
        window.Close(0);
        return 0;
    }
    const BOOL wasZoomed = ::IsZoomed(window.GetHWND());
    const LRESULT result = runDefault();
    const BOOL zoomed = ::IsZoomed(window.GetHWND());
    if (zoomed != wasZoomed) {
        if (maximise != nullptr)
            maximise->SetVisible(!zoomed);
        if (restore != nullptr)
            restore->SetVisible(zoomed != FALSE);
    }
    return result;
}
