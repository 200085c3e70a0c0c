/*
 * Feeds X key events through an injector into a low-level keyboard hook and checks what the hook
 * procedure receives. Injected events are queued, and the procedure runs when the thread that
 * installed the hook pumps its messages. Each test therefore installs the hook, injects, pumps and
 * then looks at the recorded calls; checking before the pump would find nothing. The recorded
 * calls sit in one global list that the fixture empties for each test.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/Thread.h"
#include "platform/win/Window.h"
#include "tests/platform/input/InputTestSupport.h"

namespace {

using inputtest::XKey;

// One call of the hook procedure. The record is a copy, because the pointer passed to the hook is
// good only during the call.
struct Seen {
    WPARAM message;
    KBDLLHOOKSTRUCT record;
    DWORD thread;
};

// Global because a hook procedure is a plain function with no argument for a test's own data. It
// needs no lock: the hook runs on the test's thread, even for keys injected by another one.
std::vector<Seen> seen;

LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    EXPECT_EQ(code, HC_ACTION);
    seen.push_back({wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam), GetCurrentThreadId()});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The destructor's body runs before the members are destroyed, so the hook is removed while its
// event source is still installed.
class KeyboardHookTest : public ::testing::Test {
protected:
    KeyboardHookTest() { seen.clear(); }
    ~KeyboardHookTest() override {
        if (hook) {
            UnhookWindowsHookEx(hook);
        }
    }

    void Install() {
        // The handle is kept in the fixture so that the hook is removed even when a test stops at
        // a failed assertion.
        hook = SetWindowsHookExW(WH_KEYBOARD_LL, &Record, nullptr, 0);
        ASSERT_NE(hook, nullptr);
    }

    // Gives two events per key, press then release. Tests rely on this to find key i at seen[2 *
    // i] and seen[2 * i + 1].
    void Tap(unsigned evdev) {
        source.injector.Key(XKey(evdev), true);
        source.injector.Key(XKey(evdev), false);
    }

    inputtest::InstalledInjector source;
    // Null while no hook is installed; a test that removes the hook itself must reset this, or the
    // destructor would remove it twice.
    HHOOK hook = nullptr;
};

// Scan code and extended flag together identify a key. Enter and Num Enter share 0x1C and the
// virtual key 0x0D, and only the flag tells them apart.
struct KeyRow {
    const char* name;
    unsigned evdev;
    DWORD virtualKey;
    DWORD scanCode;
    bool extended;
};

// Every key the macro recorders and the key capture know, in their table's order: the virtual
// key, set-1 scan code and extended flag that the hook must report for it.
const KeyRow kKeyRows[] = {
    {"LCtrl", KEY_LEFTCTRL, 0xA2, 0x1D, false}, {"LShift", KEY_LEFTSHIFT, 0xA0, 0x2A, false},
    {"LAlt", KEY_LEFTALT, 0xA4, 0x38, false}, {"LWin", KEY_LEFTMETA, 0x5B, 0x5B, true},
    {"RCtrl", KEY_RIGHTCTRL, 0xA3, 0x1D, true}, {"RShift", KEY_RIGHTSHIFT, 0xA1, 0x36, true},
    {"RAlt", KEY_RIGHTALT, 0xA5, 0x38, true}, {"RWin", KEY_RIGHTMETA, 0x5C, 0x5C, true},
    {"A", KEY_A, 'A', 0x1E, false}, {"B", KEY_B, 'B', 0x30, false}, {"C", KEY_C, 'C', 0x2E, false},
    {"D", KEY_D, 'D', 0x20, false}, {"E", KEY_E, 'E', 0x12, false}, {"F", KEY_F, 'F', 0x21, false},
    {"G", KEY_G, 'G', 0x22, false}, {"H", KEY_H, 'H', 0x23, false}, {"I", KEY_I, 'I', 0x17, false},
    {"J", KEY_J, 'J', 0x24, false}, {"K", KEY_K, 'K', 0x25, false}, {"L", KEY_L, 'L', 0x26, false},
    {"M", KEY_M, 'M', 0x32, false}, {"N", KEY_N, 'N', 0x31, false}, {"O", KEY_O, 'O', 0x18, false},
    {"P", KEY_P, 'P', 0x19, false}, {"Q", KEY_Q, 'Q', 0x10, false}, {"R", KEY_R, 'R', 0x13, false},
    {"S", KEY_S, 'S', 0x1F, false}, {"T", KEY_T, 'T', 0x14, false}, {"U", KEY_U, 'U', 0x16, false},
    {"V", KEY_V, 'V', 0x2F, false}, {"W", KEY_W, 'W', 0x11, false}, {"X", KEY_X, 'X', 0x2D, false},
    {"Y", KEY_Y, 'Y', 0x15, false}, {"Z", KEY_Z, 'Z', 0x2C, false},
    {"1", KEY_1, '1', 0x02, false}, {"2", KEY_2, '2', 0x03, false}, {"3", KEY_3, '3', 0x04, false},
    {"4", KEY_4, '4', 0x05, false}, {"5", KEY_5, '5', 0x06, false}, {"6", KEY_6, '6', 0x07, false},
    {"7", KEY_7, '7', 0x08, false}, {"8", KEY_8, '8', 0x09, false}, {"9", KEY_9, '9', 0x0A, false},
    {"0", KEY_0, '0', 0x0B, false},
    {"Enter", KEY_ENTER, 0x0D, 0x1C, false}, {"Esc", KEY_ESC, 0x1B, 0x01, false},
    {"BackSpace", KEY_BACKSPACE, 0x08, 0x0E, false}, {"Tab", KEY_TAB, 0x09, 0x0F, false},
    {"Space", KEY_SPACE, 0x20, 0x39, false}, {"-", KEY_MINUS, 0xBD, 0x0C, false},
    {"=", KEY_EQUAL, 0xBB, 0x0D, false}, {"[", KEY_LEFTBRACE, 0xDB, 0x1A, false},
    {"]", KEY_RIGHTBRACE, 0xDD, 0x1B, false}, {"backslash", KEY_BACKSLASH, 0xDC, 0x2B, false},
    {";", KEY_SEMICOLON, 0xBA, 0x27, false}, {"'", KEY_APOSTROPHE, 0xDE, 0x28, false},
    {"`", KEY_GRAVE, 0xC0, 0x29, false}, {",", KEY_COMMA, 0xBC, 0x33, false},
    {".", KEY_DOT, 0xBE, 0x34, false}, {"/", KEY_SLASH, 0xBF, 0x35, false},
    {"Caps Lock", KEY_CAPSLOCK, 0x14, 0x3A, false},
    {"F1", KEY_F1, 0x70, 0x3B, false}, {"F2", KEY_F2, 0x71, 0x3C, false}, {"F3", KEY_F3, 0x72, 0x3D, false},
    {"F4", KEY_F4, 0x73, 0x3E, false}, {"F5", KEY_F5, 0x74, 0x3F, false}, {"F6", KEY_F6, 0x75, 0x40, false},
    {"F7", KEY_F7, 0x76, 0x41, false}, {"F8", KEY_F8, 0x77, 0x42, false}, {"F9", KEY_F9, 0x78, 0x43, false},
    {"F10", KEY_F10, 0x79, 0x44, false}, {"F11", KEY_F11, 0x7A, 0x57, false}, {"F12", KEY_F12, 0x7B, 0x58, false},
    {"Print Screen", KEY_SYSRQ, 0x2C, 0x37, true}, {"Scroll Lock", KEY_SCROLLLOCK, 0x91, 0x46, false},
    {"Pause", KEY_PAUSE, 0x13, 0x45, false}, {"Insert", KEY_INSERT, 0x2D, 0x52, true},
    {"Home", KEY_HOME, 0x24, 0x47, true}, {"Page Up", KEY_PAGEUP, 0x21, 0x49, true},
    {"Delete", KEY_DELETE, 0x2E, 0x53, true}, {"End", KEY_END, 0x23, 0x4F, true},
    {"Page Down", KEY_PAGEDOWN, 0x22, 0x51, true}, {"Right", KEY_RIGHT, 0x27, 0x4D, true},
    {"Left", KEY_LEFT, 0x25, 0x4B, true}, {"Down", KEY_DOWN, 0x28, 0x50, true}, {"Up", KEY_UP, 0x26, 0x48, true},
    {"Num Lock", KEY_NUMLOCK, 0x90, 0x45, true}, {"Num /", KEY_KPSLASH, 0x6F, 0x35, true},
    {"Num *", KEY_KPASTERISK, 0x6A, 0x37, false}, {"Num -", KEY_KPMINUS, 0x6D, 0x4A, false},
    {"Num +", KEY_KPPLUS, 0x6B, 0x4E, false}, {"Num Enter", KEY_KPENTER, 0x0D, 0x1C, true},
    {"Num 1", KEY_KP1, 0x61, 0x4F, false}, {"Num 2", KEY_KP2, 0x62, 0x50, false}, {"Num 3", KEY_KP3, 0x63, 0x51, false},
    {"Num 4", KEY_KP4, 0x64, 0x4B, false}, {"Num 5", KEY_KP5, 0x65, 0x4C, false}, {"Num 6", KEY_KP6, 0x66, 0x4D, false},
    {"Num 7", KEY_KP7, 0x67, 0x47, false}, {"Num 8", KEY_KP8, 0x68, 0x48, false}, {"Num 9", KEY_KP9, 0x69, 0x49, false},
    {"Num 0", KEY_KP0, 0x60, 0x52, false}, {"Num decimal", KEY_KPDOT, 0x6E, 0x53, false},
    {"Application", KEY_COMPOSE, 0x5D, 0x5D, true},
    {"K45", KEY_102ND, 0xE2, 0x56, false}, {"K56", KEY_RO, 0xC1, 0x73, false},
    {"K14", KEY_YEN, 0xFF, 0x7D, false}, {"K107", KEY_KPCOMMA, 0xC2, 0x7E, false},
    {"K131", KEY_MUHENKAN, 0xEB, 0x7B, false}, {"K132", KEY_HENKAN, 0xFF, 0x79, false},
    {"K133", KEY_KATAKANAHIRAGANA, 0xFF, 0x70, false}, {"K150", KEY_HANJA, 0xE9, 0x71, false},
    {"K151", KEY_HANGEUL, 0xFF, 0x72, false},
};

TEST_F(KeyboardHookTest, ReportsEveryKnownKeyAsTheKeyTablesHaveIt) {
    // A row added or lost by accident stops the build here.
    static_assert(std::size(kKeyRows) == 113);
    Install();
    for (const KeyRow& row : kKeyRows) {
        // Alt would turn the messages into their system forms: release it before the next key.
        Tap(row.evdev);
    }
    win::PumpPendingMessages();
    // Must hold before the loop below indexes the list: 113 keys give 226 events.
    ASSERT_EQ(seen.size(), 2 * std::size(kKeyRows));
    std::set<std::pair<DWORD, bool>> keys;
    for (size_t i = 0; i < std::size(kKeyRows); ++i) {
        const KeyRow& row = kKeyRows[i];
        SCOPED_TRACE(row.name);
        for (const Seen& event : {seen[2 * i], seen[2 * i + 1]}) {
            EXPECT_EQ(event.record.vkCode, row.virtualKey);
            EXPECT_EQ(event.record.scanCode, row.scanCode);
            EXPECT_EQ((event.record.flags & LLKHF_EXTENDED) != 0, row.extended);
        }
        EXPECT_EQ(seen[2 * i + 1].record.flags & LLKHF_UP, LLKHF_UP);
        keys.insert({row.scanCode, row.extended});
    }
    // No two keys may share a pair of scan code and flag. Virtual keys would not do for this
    // check, since several rows have 0xFF.
    EXPECT_EQ(keys.size(), std::size(kKeyRows));
}

TEST_F(KeyboardHookTest, AltMakesTheSystemKeyMessages) {
    Install();
    struct Step {
        unsigned evdev;
        bool press;
        WPARAM message;
        bool altFlag;
    };
    // A modifier's own event already counts toward the state it is judged by. Pressing Alt gives a
    // system message with the flag set, and releasing it gives a plain one without. Likewise
    // Ctrl's press under Alt is plain, while its release is a system message again because Alt
    // alone is still held.
    const Step steps[] = {
        {KEY_A, true, WM_KEYDOWN, false},
        {KEY_A, false, WM_KEYUP, false},
        {KEY_LEFTALT, true, WM_SYSKEYDOWN, true},
        {KEY_TAB, true, WM_SYSKEYDOWN, true},
        {KEY_TAB, false, WM_SYSKEYUP, true},
        {KEY_LEFTCTRL, true, WM_KEYDOWN, true},   // Ctrl with Alt: plain key messages
        {KEY_DELETE, true, WM_KEYDOWN, true},
        {KEY_DELETE, false, WM_KEYUP, true},
        {KEY_LEFTCTRL, false, WM_SYSKEYUP, true},
        {KEY_LEFTALT, false, WM_KEYUP, false},
        {KEY_B, true, WM_KEYDOWN, false},
        {KEY_B, false, WM_KEYUP, false},
    };
    for (const Step& step : steps) {
        source.injector.Key(XKey(step.evdev), step.press);
    }
    win::PumpPendingMessages();
    // Stops the test before the indexing below if an event was lost or doubled.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].message, steps[i].message);
        EXPECT_EQ((seen[i].record.flags & LLKHF_ALTDOWN) != 0, steps[i].altFlag);
    }
}

TEST_F(KeyboardHookTest, EventsFromAnyThreadRunTheHookOnItsOwnThreadInOrder) {
    Install();
    std::thread other([this] {
        // The evdev codes from KEY_1 to KEY_0 are consecutive, so this taps ten keys and gives 20
        // events.
        for (unsigned evdev = KEY_1; evdev <= KEY_0; ++evdev) {
            Tap(evdev);
        }
    });
    // All taps are queued before the pump starts, so one pump is enough to deliver them.
    other.join();
    win::PumpPendingMessages();
    ASSERT_EQ(seen.size(), 20u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].thread, GetCurrentThreadId());
        // Two events share each scan code: i = 0 and 1 give 0x02 for the key 1, and i = 18 and 19
        // give 0x0B for the key 0.
        EXPECT_EQ(seen[i].record.scanCode, 0x02 + i / 2);
    }
}

TEST_F(KeyboardHookTest, KeyTimesKeepTheSourcesDistances) {
    Install();
    // The last argument is the source's time in milliseconds. The hook may count from another
    // start, so the checks compare differences: 1039 - 1000 = 39 and 1539 - 1039 = 500.
    source.injector.Key(XKey(KEY_A), true, 1000);
    source.injector.Key(XKey(KEY_A), false, 1039);
    source.injector.Key(XKey(KEY_B), true, 1539);
    win::PumpPendingMessages();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].record.time - seen[0].record.time, 39u);
    EXPECT_EQ(seen[2].record.time - seen[1].record.time, 500u);
}

TEST_F(KeyboardHookTest, NothingArrivesOnceTheHookIsRemoved) {
    Install();
    Tap(KEY_A);   // queued, not yet handed to the hook
    ASSERT_TRUE(UnhookWindowsHookEx(hook));
    // Keeps the fixture's destructor from removing the hook a second time.
    hook = nullptr;
    // Removing the hook also stops the injector.
    EXPECT_FALSE(source.injector.Running());
    Tap(KEY_B);
    win::PumpPendingMessages();
    // Neither the tap queued before the removal nor the one made after it may reach the procedure.
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
}

TEST_F(KeyboardHookTest, InstallingFailsWithoutAnEventSource) {
    source.injector.SetAvailable(false);
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, &Record, nullptr, 0), nullptr);
    // The source is made available again so that the next failure can come only from the hook's
    // type.
    source.injector.SetAvailable(true);
    EXPECT_EQ(SetWindowsHookExW(2 /* WH_KEYBOARD */, &Record, nullptr, 0), nullptr);
}

TEST_F(KeyboardHookTest, UnknownKeysArriveWithoutACode) {
    Install();
    // F13 has no row in the table. Its press and release must still arrive, with both codes 0,
    // rather than being dropped.
    Tap(KEY_F13);
    win::PumpPendingMessages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].record.scanCode, 0u);
    EXPECT_EQ(seen[0].record.vkCode, 0u);
}

}  // namespace
