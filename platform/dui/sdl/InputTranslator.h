#pragma once
// Turns the SDL events of one window into the window messages the toolkit dispatches, as the
// platform would send them: mouse messages with their key-state flags and client coordinates,
// double clicks, wheel turns in WHEEL_DELTA steps, key messages with virtual-key codes, the
// characters of typed text, focus, size, move and close, and the pointer's leaving a window that
// is minimised.
#include <vector>

#include <SDL_events.h>

#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace sdl {

// Where the window is: its client origin on the screen (wheel and context-menu messages carry
// screen coordinates) and whether it is maximised (the kind of its size messages).
struct WindowPlace {
    POINT origin{0, 0};
    bool maximized = false;
};

struct WindowMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const WindowMessage&, const WindowMessage&) = default;
};

class InputTranslator {
public:
    // `mods` is the keyboard modifier state when the event happened.
    std::vector<WindowMessage> Translate(const SDL_Event& event, SDL_Keymod mods, const WindowPlace& place);

    // The virtual-key code of a key; 0 for keys the platform has no code for.
    static BYTE VirtualKeyOf(SDL_Scancode scancode);

private:
    WPARAM KeyState(SDL_Keymod mods) const;

    Uint32 buttons_ = 0;  // SDL_BUTTON masks of the buttons held down
};

}  // namespace sdl
