/*
 * Runs a message loop of its own over a disabled owner until a condition holds.
 */
#include "platform/dui/ModalWait.h"

#include "platform/dui/WindowApi.h"
#include "platform/win/Window.h"

namespace dui {

bool WaitModally(HWND owner, const std::function<bool()>& done) {
    // EnableWindow answers non-zero for a window already disabled, so an owner disabled by someone
    // else stays so afterwards.
    const bool disabled = owner && ::IsWindow(owner) && !::EnableWindow(owner, FALSE);
    bool quit = false;
    MSG msg;
    while (!done()) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            quit = true;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (disabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    return !quit;
}

}  // namespace dui
