/*
 * Feeds hand-built SDL events to InputTranslator::Translate and compares the Win32 window messages
 * that come back, in order. The small builders fill one kind of event each, and tables of cases
 * pair an event with what it should become. The translator remembers held mouse buttons between
 * calls, so every test makes its own and the order of calls inside a test matters. For mouse
 * events the modifier keys come from Translate's second argument, while the key tests put them in
 * the event itself and pass KMOD_NONE.
 */
#include "platform/dui/sdl/InputTranslator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sdl::InputTranslator;
using sdl::WindowMessage;
using sdl::WindowPlace;

SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The modifiers go into the event's own keysym.mod, so a case such as Ctrl+C works although
// Translate's second argument stays KMOD_NONE. A non-zero repeat marks a key that is being held
// down.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint16 mods = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mods;
    e.key.repeat = repeat;
    return e;
}

// data1 and data2 are width and height for a size change, x and y for a move; the other events
// used here leave them at zero.
SDL_Event Window(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// The client area's top left corner on the screen, and whether the window is maximised. The
// offsets differ in x and y, so swapped axes or a forgotten conversion show up: client (7, 8) is
// screen (107, 58).
const WindowPlace kPlace{POINT{100, 50}, false};

// One translator runs through press, move and release, because the MK_LBUTTON in the second move
// can come only from the press remembered before it.
TEST(InputTranslatorTest, MouseButtonsCarryKeyStateAndClientPoint) {
    InputTranslator t;
    EXPECT_EQ(t.Translate(Motion(5, 6), KMOD_NONE, kPlace), (std::vector<WindowMessage>{{WM_MOUSEMOVE, 0, MAKELPARAM(5, 6)}}));
    EXPECT_EQ(t.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), KMOD_LSHIFT, kPlace),
              (std::vector<WindowMessage>{{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20)}}));
    EXPECT_EQ(t.Translate(Motion(11, 21), KMOD_LCTRL, kPlace),
              (std::vector<WindowMessage>{{WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(11, 21)}}))
        << "the held button shows in moves";
    // The button is already gone from the key state of its own release, while the press above
    // includes its own button.
    EXPECT_EQ(t.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 22), KMOD_NONE, kPlace),
              (std::vector<WindowMessage>{{WM_LBUTTONUP, 0, MAKELPARAM(12, 22)}}));
}

// Only a click count of exactly 2 gives a double click; a third quick click is an ordinary press
// again.
TEST(InputTranslatorTest, SecondClickIsADoubleClickAndRightUpAsksForTheContextMenu) {
    InputTranslator t;
    struct Case {
        SDL_Event event;
        UINT first;
    } cases[] = {
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 2), WM_LBUTTONDBLCLK},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 3), WM_LBUTTONDOWN},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1, 2), WM_RBUTTONDBLCLK},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1), WM_MBUTTONDOWN},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), WM_XBUTTONDOWN},
    };
    // The presses pile up in the translator without releases, which is harmless here since just
    // the message number is compared, not the key state.
    for (const auto& c : cases) {
        auto messages = t.Translate(c.event, KMOD_NONE, kPlace);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0].message, c.first);
    }
    // Both side buttons share one message, so the high word of wParam has to tell which one it
    // was.
    auto x1 = t.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 1, 1), KMOD_NONE, kPlace);
    EXPECT_EQ(GET_XBUTTON_WPARAM(x1[0].wParam), XBUTTON1);

    auto up = t.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8), KMOD_NONE, kPlace);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].message, WM_RBUTTONUP);
    // The release itself stays in client coordinates, but the menu request that follows it adds
    // the window's origin: 7 + 100 and 8 + 50.
    EXPECT_EQ(up[1], (WindowMessage{WM_CONTEXTMENU, 0, MAKELPARAM(107, 58)})) << "screen coordinates";
}

TEST(InputTranslatorTest, WheelTurnsAreWheelDeltaStepsAtTheScreenPoint) {
    InputTranslator t;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    e.wheel.mouseX = 3;
    e.wheel.mouseY = 4;
    // WHEEL_DELTA is 120, so two notches down give -240. Unlike the other mouse messages, the
    // wheel carries a screen point: 3 + 100 and 4 + 50.
    auto messages = t.Translate(e, KMOD_NONE, kPlace);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(messages[0].wParam), -2 * WHEEL_DELTA);
    EXPECT_EQ(messages[0].lParam, MAKELPARAM(103, 54));
    // A flipped wheel reports its turn with the opposite sign, so the same -2 must come out as
    // +240.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(t.Translate(e, KMOD_NONE, kPlace)[0].wParam), 2 * WHEEL_DELTA);
    // Without a vertical turn the result is an empty list, not a wheel message with a delta of
    // zero.
    e.wheel.y = 0;
    EXPECT_TRUE(t.Translate(e, KMOD_NONE, kPlace).empty()) << "a sideways turn alone";
}

// A plain letter gives just WM_KEYDOWN, because its character comes separately as SDL_TEXTINPUT; a
// WM_CHAR here too would type it twice. Return, Backspace and Ctrl+C bring no text event from SDL,
// so the key press has to supply their character. Alt combinations and F10 use the WM_SYS form,
// and the right Shift becomes the general VK_SHIFT.
TEST(InputTranslatorTest, KeysBecomeVirtualKeyMessagesWithTheCharactersTheyType) {
    InputTranslator t;
    struct Case {
        SDL_Event event;
        std::vector<UINT> messages;
        WPARAM vk;
    } cases[] = {
        {Key(SDL_KEYDOWN, SDL_SCANCODE_A), {WM_KEYDOWN}, 'A'},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), {WM_KEYDOWN, WM_CHAR}, VK_RETURN},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), {WM_KEYDOWN, WM_CHAR}, VK_BACK},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL), {WM_KEYDOWN, WM_CHAR}, 'C'},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT), {WM_SYSKEYDOWN}, VK_F4},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F10), {WM_SYSKEYDOWN}, VK_F10},
        {Key(SDL_KEYUP, SDL_SCANCODE_LEFT), {WM_KEYUP}, VK_LEFT},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT), {WM_KEYDOWN}, VK_SHIFT},
    };
    for (const auto& c : cases) {
        auto messages = t.Translate(c.event, KMOD_NONE, kPlace);
        // The fatal check on the size comes first, as the loop and messages[0] below index without
        // a check of their own.
        ASSERT_EQ(messages.size(), c.messages.size()) << c.vk;
        for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].message, c.messages[i]) << c.vk;
        EXPECT_EQ(messages[0].wParam, c.vk);
    }
    // A control character is the letter's place in the alphabet: 'C' is 0x43, and 0x43 & 0x1F is
    // 3.
    EXPECT_EQ(t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL), KMOD_NONE, kPlace)[1].wParam, 3u) << "Ctrl+C";

    // The same key is sent as first press, repeat and release, so the three lParam values should
    // differ just in their state bits: 30 for "was down before" and 31 for "released".
    LPARAM down = t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), KMOD_NONE, kPlace)[0].lParam;
    LPARAM repeat = t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, KMOD_NONE, 1), KMOD_NONE, kPlace)[0].lParam;
    LPARAM up = t.Translate(Key(SDL_KEYUP, SDL_SCANCODE_LEFT), KMOD_NONE, kPlace)[0].lParam;
    EXPECT_EQ(down & 0xFFFF, 1) << "repeat count";
    EXPECT_TRUE(down & (1 << 24)) << "arrows are extended keys";
    EXPECT_FALSE(down & (1 << 30));
    EXPECT_TRUE(repeat & (1 << 30)) << "was down before";
    // The u matters: 1 << 31 as an int is negative and, widened to a 64-bit LPARAM, would also
    // match the bits above 31.
    EXPECT_TRUE(up & (1u << 31)) << "released";
    EXPECT_TRUE(t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN), KMOD_NONE, kPlace).empty());
}

// The scan code sits in bits 16 to 23 and the extended flag in bit 24. The flag is what separates
// keys with the same code: keypad 7 and Home are both 0x47, Return and keypad Enter both 0x1C,
// left and right Ctrl both 0x1D.
TEST(InputTranslatorTest, KeyMessagesCarryTheKeyboardsScanCode) {
    InputTranslator t;
    struct Case {
        SDL_Scancode key;
        int scanCode;
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01, false}, {SDL_SCANCODE_A, 0x1E, false},   {SDL_SCANCODE_Q, 0x10, false},
        {SDL_SCANCODE_M, 0x32, false},      {SDL_SCANCODE_Z, 0x2C, false},   {SDL_SCANCODE_1, 0x02, false},
        {SDL_SCANCODE_0, 0x0B, false},      {SDL_SCANCODE_F1, 0x3B, false},  {SDL_SCANCODE_F12, 0x58, false},
        {SDL_SCANCODE_KP_7, 0x47, false},   {SDL_SCANCODE_HOME, 0x47, true}, {SDL_SCANCODE_RCTRL, 0x1D, true},
        {SDL_SCANCODE_LCTRL, 0x1D, false},  {SDL_SCANCODE_KP_ENTER, 0x1C, true}, {SDL_SCANCODE_RETURN, 0x1C, false},
        {SDL_SCANCODE_DELETE, 0x53, true},  {SDL_SCANCODE_VOLUMEUP, 0x30, true},
    };
    for (const auto& c : cases) {
        // A release must name the same key as its press, so both directions are checked against
        // one row.
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            const LPARAM lParam = t.Translate(Key(type, c.key), KMOD_NONE, kPlace).at(0).lParam;
            EXPECT_EQ((lParam >> 16) & 0xFF, c.scanCode) << SDL_GetScancodeName(c.key);
            EXPECT_EQ((lParam & (1 << 24)) != 0, c.extended) << SDL_GetScancodeName(c.key);
        }
    }
    const auto ctrlC = t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL), KMOD_NONE, kPlace);
    EXPECT_EQ((ctrlC.at(1).lParam >> 16) & 0xFF, 0x2E) << "the character message carries its key's code";
}

// The UTF-8 bytes are decoded before they are sent: C3 A9 becomes 0xE9 and E4 B8 AD becomes
// 0x4E2D, so six bytes make three messages.
TEST(InputTranslatorTest, TypedTextArrivesAsOneCharacterMessageEach) {
    InputTranslator t;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "a\xC3\xA9\xE4\xB8\xAD");  // a, e acute, a CJK ideograph
    auto messages = t.Translate(e, KMOD_NONE, kPlace);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].wParam, WPARAM{'a'});
    EXPECT_EQ(messages[1].wParam, WPARAM{0xE9});
    EXPECT_EQ(messages[2].wParam, WPARAM{0x4E2D});
    for (const auto& m : messages) EXPECT_EQ(m.message, WM_CHAR);
}

// The order within a pair counts: activation comes before the focus is set, and the focus is lost
// before deactivation. SIZE_MAXIMIZED comes from the place passed in, not from the event, and
// minimising is reported as the mouse leaving, with no WM_SIZE.
TEST(InputTranslatorTest, WindowEventsBecomeActivationFocusHoverSizeMoveLeaveAndClose) {
    InputTranslator t;
    struct Case {
        SDL_Event event;
        WindowPlace place;
        std::vector<WindowMessage> expected;
    } cases[] = {
        {Window(SDL_WINDOWEVENT_ENTER), kPlace, {{WM_MOUSEHOVER, 0, 0}}},
        {Window(SDL_WINDOWEVENT_LEAVE), kPlace, {{WM_MOUSELEAVE, 0, 0}}},
        {Window(SDL_WINDOWEVENT_FOCUS_GAINED), kPlace, {{WM_ACTIVATE, WA_ACTIVE, 0}, {WM_SETFOCUS, 0, 0}}},
        {Window(SDL_WINDOWEVENT_FOCUS_LOST), kPlace, {{WM_KILLFOCUS, 0, 0}, {WM_ACTIVATE, WA_INACTIVE, 0}}},
        {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 572), kPlace, {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 572)}}},
        {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), WindowPlace{{0, 0}, true}, {{WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1024, 768)}}},
        {Window(SDL_WINDOWEVENT_MINIMIZED), kPlace, {{WM_MOUSELEAVE, 0, 0}}},
        {Window(SDL_WINDOWEVENT_MOVED, 30, 40), kPlace, {{WM_MOVE, 0, MAKELPARAM(30, 40)}}},
        {Window(SDL_WINDOWEVENT_CLOSE), kPlace, {{WM_CLOSE, 0, 0}}},
    };
    for (const auto& c : cases) {
        const auto messages = t.Translate(c.event, KMOD_NONE, c.place);
        // The cast to int prints the event's number; a Uint8 would be streamed as a character.
        ASSERT_EQ(messages.size(), c.expected.size()) << int(c.event.window.event);
        for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i], c.expected[i]) << int(c.event.window.event);
    }
}

// After the focus is lost, the button's release may go to another window. If the press were still
// remembered, the move at (2, 2) would carry MK_LBUTTON and look like a drag.
TEST(InputTranslatorTest, LosingFocusForgetsHeldButtons) {
    InputTranslator t;
    t.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), KMOD_NONE, kPlace);
    t.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), KMOD_NONE, kPlace);
    EXPECT_EQ(t.Translate(Motion(2, 2), KMOD_NONE, kPlace)[0].wParam, 0u);
}

}  // namespace
