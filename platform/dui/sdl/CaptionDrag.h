#pragma once
// Moving a window by its caption, as the platform moves a window by its title bar: the drag ends
// on the release, however short. Where a window manager moves windows for their programs
// (_NET_WM_MOVERESIZE), SDL hands it the press. A release that still reaches the window came
// before the manager took the pointer (a tap: press and release at once); the move it starts then
// would follow the pointer until the next click, so it is cancelled. Without such a manager the
// window moves itself while the button is held.
#include <SDL_events.h>
#include <SDL_video.h>

#include "platform/win/Types.h"

struct _XDisplay;

namespace sdl {

class CaptionDrag {
public:
    CaptionDrag(SDL_Window* window, HWND hwnd);

    // A press of the first button on a part of the caption that drags (SDL's hit test asks on
    // such presses only): true hands it to the window manager.
    bool HandOver();
    // A button of the pointer went down or up on the window, as the display reports it before
    // SDL acts on it (SDL keeps a press it handed over, and the release after it, to itself).
    void OnButton(unsigned long xwindow, bool pressed, unsigned int button);
    // The window's SDL events while it moves itself; true for those the move takes.
    bool Take(const SDL_Event& event);

private:
    bool ManagerMoves() const;
    void CancelManagerMove() const;
    POINT Pointer() const;

    HWND hwnd_;
    _XDisplay* display_ = nullptr;
    unsigned long xwindow_ = 0;
    bool handedOver_ = false;   // the manager was given the last press
    bool pressToMove_ = false;  // the last press starts the window's own move
    bool pressTaken_ = false;   // the move took the last press, and takes its release
    bool moving_ = false;
    POINT grabbed_{};  // the pointer on the screen at the press
    POINT origin_{};   // the window's top left corner then
};

}  // namespace sdl
