/*
 * Turns one SDL event into the window messages the toolkit expects, in the order they are to be
 * delivered. Translate does the work: the helpers supply message numbers, virtual keys, scan codes
 * and the packed parameters. The only state carried between events is buttons_, the mouse buttons
 * held down, so events must be passed in the order they happened. Modifiers and the window's place
 * come from the caller, except that key events use the modifiers they carry.
 */
#include "platform/dui/sdl/InputTranslator.h"

#include <SDL_mouse.h>

#include "platform/win/Utf8.h"

namespace sdl {
namespace {

// The cast to WORD keeps the low 16 bits, so a negative coordinate survives as two's complement:
// -5 becomes 0xFFFB and reads back as -5 when taken as a signed short.
LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The messages for one mouse button. The two side buttons share their messages and are told apart
// by xbutton, which is 0 for the other three.
struct ButtonMessages {
    UINT down, up, doubleClick;
    WORD xbutton;
};

// Returns false for a button the platform has no message for, and then leaves `out` unset.
bool ButtonMessagesOf(Uint8 button, ButtonMessages& out) {
    switch (button) {
        case SDL_BUTTON_LEFT: out = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0}; return true;
        case SDL_BUTTON_RIGHT: out = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0}; return true;
        case SDL_BUTTON_MIDDLE: out = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0}; return true;
        case SDL_BUTTON_X1: out = {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON1}; return true;
        case SDL_BUTTON_X2: out = {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON2}; return true;
        default: return false;
    }
}

// The keys the platform flags as extended in bit 24 of a key message.
bool IsExtended(SDL_Scancode s) {
    // This must agree with ScanCodeOf: where two keys share a code there, one of them has to be
    // listed here. The Right arrow and keypad 6 both have 0x4D, for example, and only the arrow is
    // extended.
    switch (s) {
        case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_RALT: case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE:
        case SDL_SCANCODE_HOME: case SDL_SCANCODE_END: case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_KP_DIVIDE: case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: case SDL_SCANCODE_APPLICATION: case SDL_SCANCODE_PRINTSCREEN:
        case SDL_SCANCODE_AUDIOPREV: case SDL_SCANCODE_AUDIONEXT: case SDL_SCANCODE_AUDIOMUTE: case SDL_SCANCODE_MUTE:
        case SDL_SCANCODE_AUDIOPLAY: case SDL_SCANCODE_AUDIOSTOP: case SDL_SCANCODE_VOLUMEDOWN: case SDL_SCANCODE_VOLUMEUP:
            return true;
        default:
            return false;
    }
}

// The keyboard's own code for a key (bits 16-23 of a key message), as the platform numbers
// them; the extended keys reuse codes of the main block and are told apart by bit 24.
BYTE ScanCodeOf(SDL_Scancode s) {
    // Indexed by letter in alphabetical order, which is how SDL numbers the letter keys; the codes
    // themselves follow the keys' places on the board and so form no run.
    static constexpr BYTE kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    static constexpr BYTE kKeypadDigits[9] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return kLetters[s - SDL_SCANCODE_A];
    // SDL puts 0 after 9, as the keyboard does, so one run covers all ten digits: 1 gives 0x02 and
    // 0 gives 0x0B.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return static_cast<BYTE>(0x02 + (s - SDL_SCANCODE_1));
    // F1 to F10 run from 0x3B to 0x44. F11 and F12 do not continue the run and have their own
    // cases below.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return static_cast<BYTE>(0x3B + (s - SDL_SCANCODE_F1));
    // F13 to F23 run from 0x64 to 0x6E; F24 breaks the run with 0x76 and is handled below.
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F23) return static_cast<BYTE>(0x64 + (s - SDL_SCANCODE_F13));
    // Keypad 0 is not in this range, because SDL numbers it after 9; it has its own case.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return kKeypadDigits[s - SDL_SCANCODE_KP_1];
    switch (s) {
        case SDL_SCANCODE_ESCAPE: return 0x01;
        case SDL_SCANCODE_MINUS: return 0x0C;
        case SDL_SCANCODE_EQUALS: return 0x0D;
        case SDL_SCANCODE_BACKSPACE: return 0x0E;
        case SDL_SCANCODE_TAB: return 0x0F;
        case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
        case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 0x1C;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 0x1D;
        case SDL_SCANCODE_SEMICOLON: return 0x27;
        case SDL_SCANCODE_APOSTROPHE: return 0x28;
        case SDL_SCANCODE_GRAVE: return 0x29;
        case SDL_SCANCODE_LSHIFT: return 0x2A;
        case SDL_SCANCODE_BACKSLASH: return 0x2B;
        case SDL_SCANCODE_COMMA: return 0x33;
        case SDL_SCANCODE_PERIOD: return 0x34;
        case SDL_SCANCODE_SLASH: case SDL_SCANCODE_KP_DIVIDE: return 0x35;
        // Both Shift keys become VK_SHIFT and neither is extended, so this code is the only thing
        // in the message that tells right from left.
        case SDL_SCANCODE_RSHIFT: return 0x36;
        case SDL_SCANCODE_KP_MULTIPLY: case SDL_SCANCODE_PRINTSCREEN: return 0x37;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 0x38;
        case SDL_SCANCODE_SPACE: return 0x39;
        case SDL_SCANCODE_CAPSLOCK: return 0x3A;
        // Num Lock and Pause share this code; Num Lock is the one marked extended.
        case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_PAUSE: return 0x45;
        case SDL_SCANCODE_SCROLLLOCK: return 0x46;
        case SDL_SCANCODE_HOME: return 0x47;
        case SDL_SCANCODE_UP: return 0x48;
        case SDL_SCANCODE_PAGEUP: return 0x49;
        case SDL_SCANCODE_KP_MINUS: return 0x4A;
        case SDL_SCANCODE_LEFT: return 0x4B;
        case SDL_SCANCODE_RIGHT: return 0x4D;
        case SDL_SCANCODE_KP_PLUS: return 0x4E;
        case SDL_SCANCODE_END: return 0x4F;
        case SDL_SCANCODE_DOWN: return 0x50;
        case SDL_SCANCODE_PAGEDOWN: return 0x51;
        case SDL_SCANCODE_KP_0: case SDL_SCANCODE_INSERT: return 0x52;
        case SDL_SCANCODE_KP_PERIOD: case SDL_SCANCODE_DELETE: return 0x53;
        case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
        case SDL_SCANCODE_F11: return 0x57;
        case SDL_SCANCODE_F12: return 0x58;
        case SDL_SCANCODE_LGUI: return 0x5B;
        case SDL_SCANCODE_RGUI: return 0x5C;
        case SDL_SCANCODE_APPLICATION: return 0x5D;
        case SDL_SCANCODE_F24: return 0x76;
        // From here on the media keys reuse codes of letter keys, 0x10 being that of Q, and depend
        // on the extended bit to be distinct.
        case SDL_SCANCODE_AUDIOPREV: return 0x10;
        case SDL_SCANCODE_AUDIONEXT: return 0x19;
        case SDL_SCANCODE_AUDIOMUTE: case SDL_SCANCODE_MUTE: return 0x20;
        case SDL_SCANCODE_AUDIOPLAY: return 0x22;
        case SDL_SCANCODE_AUDIOSTOP: return 0x24;
        case SDL_SCANCODE_VOLUMEDOWN: return 0x2E;
        case SDL_SCANCODE_VOLUMEUP: return 0x30;
        // Every key VirtualKeyOf knows has a code above. A key added there needs one here too, or
        // its messages go out with scan code 0.
        default: return 0;
    }
}

// The character the platform's translation adds after a key-down that types no text.
WPARAM ControlCharacterOf(BYTE vk, SDL_Keymod mods) {
    switch (vk) {
        // These four virtual keys have the same value as their control characters, such as 13 for
        // Return, so the key itself is the answer.
        case VK_BACK: case VK_TAB: case VK_RETURN: case VK_ESCAPE: return vk;
        default: break;
    }
    // Ctrl with a letter gives 1 to 26: for Ctrl+C, 'C' - 'A' + 1 is 3. Alt is excluded because
    // Ctrl with Alt acts as AltGr, which types ordinary text. A result of 0 means no character.
    if ((mods & KMOD_CTRL) && !(mods & KMOD_ALT) && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    return 0;
}

}  // namespace

// Works from the key's position, not from what the layout prints on it, so the key gives the same
// code under every layout; the typed text arrives separately as SDL_TEXTINPUT. Returns 0 for a key
// without a counterpart, and Translate then sends nothing.
BYTE InputTranslator::VirtualKeyOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<BYTE>('A' + (s - SDL_SCANCODE_A));
    // The run stops at 9: SDL places 0 after 9, while the character '0' comes before '1', so 0
    // needs its own case. Keypad 0 is separate for the same reason.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<BYTE>('1' + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return static_cast<BYTE>(VK_F1 + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return static_cast<BYTE>(VK_F13 + (s - SDL_SCANCODE_F13));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return static_cast<BYTE>(VK_NUMPAD1 + (s - SDL_SCANCODE_KP_1));
    switch (s) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
        // Both Enter keys give the same virtual key; only the extended bit of the message
        // separates them.
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
        case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return VK_BACK;
        case SDL_SCANCODE_TAB: return VK_TAB;
        case SDL_SCANCODE_SPACE: return VK_SPACE;
        case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
        case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
        case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
        case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
        case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
        case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
        case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
        case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
        case SDL_SCANCODE_GRAVE: return VK_OEM_3;
        case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
        case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
        case SDL_SCANCODE_SLASH: return VK_OEM_2;
        case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
        case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
        case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
        case SDL_SCANCODE_PAUSE: return VK_PAUSE;
        case SDL_SCANCODE_INSERT: return VK_INSERT;
        case SDL_SCANCODE_HOME: return VK_HOME;
        case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
        case SDL_SCANCODE_DELETE: return VK_DELETE;
        case SDL_SCANCODE_END: return VK_END;
        case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
        case SDL_SCANCODE_RIGHT: return VK_RIGHT;
        case SDL_SCANCODE_LEFT: return VK_LEFT;
        case SDL_SCANCODE_DOWN: return VK_DOWN;
        case SDL_SCANCODE_UP: return VK_UP;
        case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
        case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS: return VK_ADD;
        case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
        case SDL_SCANCODE_APPLICATION: return VK_APPS;
        // Left and right modifiers are merged, as in the platform's own key messages. For Ctrl and
        // Alt the extended bit still tells the side, for Shift the scan code.
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
        case SDL_SCANCODE_LGUI: return VK_LWIN;
        case SDL_SCANCODE_RGUI: return VK_RWIN;
        case SDL_SCANCODE_AUDIONEXT: return VK_MEDIA_NEXT_TRACK;
        case SDL_SCANCODE_AUDIOPREV: return VK_MEDIA_PREV_TRACK;
        case SDL_SCANCODE_AUDIOSTOP: return VK_MEDIA_STOP;
        case SDL_SCANCODE_AUDIOPLAY: return VK_MEDIA_PLAY_PAUSE;
        case SDL_SCANCODE_AUDIOMUTE: case SDL_SCANCODE_MUTE: return VK_VOLUME_MUTE;
        case SDL_SCANCODE_VOLUMEUP: return VK_VOLUME_UP;
        case SDL_SCANCODE_VOLUMEDOWN: return VK_VOLUME_DOWN;
        default: return 0;
    }
}

WPARAM InputTranslator::KeyState(SDL_Keymod mods) const {
    WPARAM state = 0;
    // Buttons come from the tracked state, not from SDL's current one, so they match the event
    // being translated. Translate must therefore update buttons_ before it calls this for a press
    // or release.
    if (buttons_ & SDL_BUTTON_LMASK) state |= MK_LBUTTON;
    if (buttons_ & SDL_BUTTON_RMASK) state |= MK_RBUTTON;
    if (buttons_ & SDL_BUTTON_MMASK) state |= MK_MBUTTON;
    if (buttons_ & SDL_BUTTON_X1MASK) state |= MK_XBUTTON1;
    if (buttons_ & SDL_BUTTON_X2MASK) state |= MK_XBUTTON2;
    if (mods & KMOD_SHIFT) state |= MK_SHIFT;
    if (mods & KMOD_CTRL) state |= MK_CONTROL;
    return state;
}

// Returns no messages, one or several. Mouse moves and buttons carry window coordinates, while the
// wheel and the context menu carry screen coordinates, for which the window's origin is added.
std::vector<WindowMessage> InputTranslator::Translate(const SDL_Event& event, SDL_Keymod mods, const WindowPlace& place) {
    const POINT origin = place.origin;
    std::vector<WindowMessage> out;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            out.push_back({WM_MOUSEMOVE, KeyState(mods), PointParam(event.motion.x, event.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            ButtonMessages messages;
            // An unknown button is dropped before buttons_ is touched.
            if (!ButtonMessagesOf(event.button.button, messages)) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down) {
                // Done before KeyState runs, so a press reports its own button as held and a
                // release no longer does, which is what the platform's messages say.
                buttons_ |= SDL_BUTTON(event.button.button);
            } else {
                buttons_ &= ~SDL_BUTTON(event.button.button);
            }
            // Every second click of a quick series is the platform's double click.
            UINT message = !down ? messages.up : (event.button.clicks % 2 == 0 ? messages.doubleClick : messages.down);
            // The side button's number goes in the high word, above the held keys and buttons in
            // the low word.
            WPARAM wParam = KeyState(mods) | (messages.xbutton ? MAKEWPARAM(0, messages.xbutton) : 0);
            LPARAM at = PointParam(event.button.x, event.button.y);
            out.push_back({message, wParam, at});
            // The context menu request follows the release of the right button. With the window's
            // origin at (100, 50), a click at (20, 30) is sent as (120, 80).
            if (!down && event.button.button == SDL_BUTTON_RIGHT) {
                out.push_back({WM_CONTEXTMENU, 0, PointParam(origin.x + event.button.x, origin.y + event.button.y)});
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so it is turned back to one meaning for
            // all devices.
            int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            // A purely horizontal scroll has no vertical steps and sends nothing.
            if (steps == 0) break;
            // One step is WHEEL_DELTA, 120. One step down is -120, stored as 0xFF88 in the high
            // word, which the receiver reads as a signed value.
            WPARAM wParam = MAKEWPARAM(static_cast<WORD>(KeyState(mods)), static_cast<WORD>(steps * WHEEL_DELTA));
            out.push_back({WM_MOUSEWHEEL, wParam, PointParam(origin.x + event.wheel.mouseX, origin.y + event.wheel.mouseY)});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            BYTE vk = VirtualKeyOf(event.key.keysym.scancode);
            if (vk == 0) break;
            const bool down = event.type == SDL_KEYDOWN;
            // The modifiers recorded with the key are used rather than `mods`, so they belong to
            // the moment of the press even when the event is handled later.
            const SDL_Keymod keyMods = static_cast<SDL_Keymod>(event.key.keysym.mod);
            // Alt turns key messages into system key messages, and F10 always is one.
            const bool system = (keyMods & KMOD_ALT) || vk == VK_MENU || vk == VK_F10;
            const SDL_Scancode scancode = event.key.keysym.scancode;
            // Bit 0 is a repeat count of 1, bits 16-23 the scan code, bit 24 the extended flag and
            // bit 29 says Alt is down. Pressing the Right arrow gives 0x014D0001.
            LPARAM lParam = 1 | static_cast<LPARAM>(ScanCodeOf(scancode)) << 16 | (IsExtended(scancode) ? 1 << 24 : 0) |
                            (keyMods & KMOD_ALT ? 1 << 29 : 0);
            // Bit 30 says the key was already down before this message, which is true of a release
            // and of an automatic repeat.
            if (!down || event.key.repeat) lParam |= 1 << 30;
            // Bit 31 marks a release; the unsigned constant keeps the shift out of int's sign bit.
            // Releasing the Right arrow gives 0xC14D0001 in the low 32 bits.
            if (!down) lParam |= static_cast<LPARAM>(1u << 31);
            UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
            out.push_back({message, vk, lParam});
            // Printable characters come through SDL_TEXTINPUT, so only control characters are
            // added here; adding others would type them twice. The character follows its key-down,
            // and held keys repeat it.
            if (down && !system) {
                if (WPARAM ch = ControlCharacterOf(vk, keyMods)) out.push_back({WM_CHAR, ch, lParam});
            }
            break;
        }
        case SDL_TEXTINPUT:
            // One message per wide character. The text is not tied to a key, so lParam holds only
            // the repeat count of 1.
            for (wchar_t ch : win::Utf8ToWide(event.text.text)) out.push_back({WM_CHAR, static_cast<WPARAM>(ch), 1});
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_ENTER: out.push_back({WM_MOUSEHOVER, 0, 0}); break;
                case SDL_WINDOWEVENT_LEAVE: out.push_back({WM_MOUSELEAVE, 0, 0}); break;
                // Activation comes before focus here, and the two are undone in reverse order when
                // focus is lost.
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back({WM_ACTIVATE, WA_ACTIVE, 0});
                    out.push_back({WM_SETFOCUS, 0, 0});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Buttons let go while another window has the focus may never be reported
                    // here; without this reset, later mouse moves would still show them as held.
                    buttons_ = 0;
                    out.push_back({WM_KILLFOCUS, 0, 0});
                    out.push_back({WM_ACTIVATE, WA_INACTIVE, 0});
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The event carries only the new width and height, so whether the window is
                    // maximized comes from the caller's `place`.
                    out.push_back({WM_SIZE, place.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                                   PointParam(event.window.data1, event.window.data2)});
                    break;
                // The window's state itself goes through ShowWindow (the screen window follows
                // it); what the platform adds is that the pointer has left a window put away.
                case SDL_WINDOWEVENT_MINIMIZED: out.push_back({WM_MOUSELEAVE, 0, 0}); break;
                case SDL_WINDOWEVENT_MOVED: out.push_back({WM_MOVE, 0, PointParam(event.window.data1, event.window.data2)}); break;
                case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_CLOSE, 0, 0}); break;
                default: break;
            }
            break;
        default:
            break;
    }
    // Empty for events that have no counterpart, so a caller can loop over the result without a
    // check.
    return out;
}

}  // namespace sdl
