/*
 * Settles whether the window manager or the window itself carries out a caption drag, and does the
 * work in the second case. HandOver looks for a manager that offers _NET_WM_MOVERESIZE; without
 * one it sets pressToMove_, which Take turns into a drag at the next left button press SDL
 * reports. OnButton has to see a press before HandOver is asked, because it clears the flags
 * HandOver sets. On a release it ends the window's own move or cancels the one given to the
 * manager.
 */
#include "platform/dui/sdl/CaptionDrag.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>

#include "platform/dui/WindowApi.h"

namespace sdl {
namespace {

constexpr long kMoveResizeCancel = 11;
constexpr long kFromAnApplication = 1;

}  // namespace

CaptionDrag::CaptionDrag(SDL_Window* window, HWND hwnd) : hwnd_(hwnd) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // On another subsystem display_ stays null; ManagerMoves then answers false and Pointer falls
    // back to grabbed_.
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        xwindow_ = info.info.x11.window;
    }
}

bool CaptionDrag::HandOver() {
    handedOver_ = ManagerMoves();
    pressToMove_ = !handedOver_;
    return handedOver_;
}

// A release leaves pressTaken_ set, so that Take still takes SDL's own release event when it
// arrives later.
void CaptionDrag::OnButton(unsigned long xwindow, bool pressed, unsigned int button) {
    if (xwindow != xwindow_ || button != Button1) return;
    if (pressed) {
        // A manager that took the pointer for the press before got its release.
        handedOver_ = false;
        pressToMove_ = false;
        return;
    }
    // SDL may tell the window of this release late, or not at all, while the window moves.
    moving_ = false;
    if (handedOver_) {
        handedOver_ = false;
        CancelManagerMove();
    }
}

bool CaptionDrag::Take(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            pressTaken_ = event.button.button == SDL_BUTTON_LEFT && pressToMove_;
            if (!pressTaken_) return false;
            pressToMove_ = false;
            RECT rc;
            ::GetWindowRect(hwnd_, &rc);
            origin_ = POINT{rc.left, rc.top};
            // With the window at (100, 50) and a press at (20, 10) inside it, grabbed_ is (120,
            // 60); a pointer later at (150, 80) puts the window at (130, 70).
            grabbed_ = POINT{rc.left + event.button.x, rc.top + event.button.y};
            moving_ = true;
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (!moving_) return false;
            // The window moves under the pointer: its position on the screen, not in the window.
            const POINT at = Pointer();
            ::SetWindowPos(hwnd_, nullptr, origin_.x + at.x - grabbed_.x, origin_.y + at.y - grabbed_.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return true;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !pressTaken_) return false;
            pressTaken_ = false;
            moving_ = false;
            return true;
        default:
            return false;
    }
}

bool CaptionDrag::ManagerMoves() const {
    if (!display_) return false;
    const ::Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    // A window manager runs where a client redirects what the root's children ask for.
    if (!XGetWindowAttributes(display_, root, &attributes) || !(attributes.all_event_masks & SubstructureRedirectMask))
        return false;
    // True only looks the atom up: None means that no client has named it yet, so no manager can
    // be offering it.
    const Atom supported = XInternAtom(display_, "_NET_SUPPORTED", True);
    const Atom moveResize = XInternAtom(display_, "_NET_WM_MOVERESIZE", True);
    if (supported == None || moveResize == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool offered = false;
    if (XGetWindowProperty(display_, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        // Xlib delivers items of format 32 as longs, the size of an Atom, so type and format are
        // tested before the list is searched.
        offered = type == XA_ATOM && format == 32 && std::find(atoms, atoms + count, moveResize) != atoms + count;
        XFree(data);
    }
    return offered;
}

void CaptionDrag::CancelManagerMove() const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow_;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_MOVERESIZE", False);
    event.xclient.format = 32;
    event.xclient.data.l[2] = kMoveResizeCancel;
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = kFromAnApplication;
    // Sent to the root with the substructure masks, the message reaches the manager, which has
    // selected redirection there.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Before anything the user does next reaches the manager.
    XSync(display_, False);
}

POINT CaptionDrag::Pointer() const {
    ::Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // Returning grabbed_ makes the offset in Take zero, which puts the window at origin_.
    if (!display_ || !XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &windowX, &windowY, &mask))
        return grabbed_;
    return POINT{x, y};
}

}  // namespace sdl
