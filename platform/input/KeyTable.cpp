#include "platform/input/KeyTable.h"

#include <array>

namespace input {

namespace {

// X numbers keys by their evdev code plus 8.
constexpr unsigned kEvdevOffset = 8;

struct Row {
    uint16_t evdev;
    KeyCode code;
};

// For most keys the evdev code is the set-1 make code; the rest differ, and the extended rows
// are those where set 1 sends the E0 prefix. Right Shift reports extended, as the key tables
// the recorders match expect. Num Enter reports VK_RETURN, as the platform does.
constexpr Row kRows[] = {
    {29, {0xA2, 0x1D, false}},   // Left Ctrl
    {42, {0xA0, 0x2A, false}},   // Left Shift
    {56, {0xA4, 0x38, false}},   // Left Alt
    {125, {0x5B, 0x5B, true}},   // Left Win
    {97, {0xA3, 0x1D, true}},    // Right Ctrl
    {54, {0xA1, 0x36, true}},    // Right Shift
    {100, {0xA5, 0x38, true}},   // Right Alt
    {126, {0x5C, 0x5C, true}},   // Right Win
    {30, {'A', 0x1E, false}}, {48, {'B', 0x30, false}}, {46, {'C', 0x2E, false}}, {32, {'D', 0x20, false}},
    {18, {'E', 0x12, false}}, {33, {'F', 0x21, false}}, {34, {'G', 0x22, false}}, {35, {'H', 0x23, false}},
    {23, {'I', 0x17, false}}, {36, {'J', 0x24, false}}, {37, {'K', 0x25, false}}, {38, {'L', 0x26, false}},
    {50, {'M', 0x32, false}}, {49, {'N', 0x31, false}}, {24, {'O', 0x18, false}}, {25, {'P', 0x19, false}},
    {16, {'Q', 0x10, false}}, {19, {'R', 0x13, false}}, {31, {'S', 0x1F, false}}, {20, {'T', 0x14, false}},
    {22, {'U', 0x16, false}}, {47, {'V', 0x2F, false}}, {17, {'W', 0x11, false}}, {45, {'X', 0x2D, false}},
    {21, {'Y', 0x15, false}}, {44, {'Z', 0x2C, false}},
    {2, {'1', 0x02, false}}, {3, {'2', 0x03, false}}, {4, {'3', 0x04, false}}, {5, {'4', 0x05, false}},
    {6, {'5', 0x06, false}}, {7, {'6', 0x07, false}}, {8, {'7', 0x08, false}}, {9, {'8', 0x09, false}},
    {10, {'9', 0x0A, false}}, {11, {'0', 0x0B, false}},
    {28, {0x0D, 0x1C, false}},   // Enter
    {1, {0x1B, 0x01, false}},    // Esc
    {14, {0x08, 0x0E, false}},   // Backspace
    {15, {0x09, 0x0F, false}},   // Tab
    {57, {0x20, 0x39, false}},   // Space
    {12, {0xBD, 0x0C, false}},   // -
    {13, {0xBB, 0x0D, false}},   // =
    {26, {0xDB, 0x1A, false}},   // [
    {27, {0xDD, 0x1B, false}},   // ]
    {43, {0xDC, 0x2B, false}},   // backslash
    {39, {0xBA, 0x27, false}},   // ;
    {40, {0xDE, 0x28, false}},   // '
    {41, {0xC0, 0x29, false}},   // `
    {51, {0xBC, 0x33, false}},   // ,
    {52, {0xBE, 0x34, false}},   // .
    {53, {0xBF, 0x35, false}},   // /
    {58, {0x14, 0x3A, false}},   // Caps Lock
    {59, {0x70, 0x3B, false}}, {60, {0x71, 0x3C, false}}, {61, {0x72, 0x3D, false}}, {62, {0x73, 0x3E, false}},
    {63, {0x74, 0x3F, false}}, {64, {0x75, 0x40, false}}, {65, {0x76, 0x41, false}}, {66, {0x77, 0x42, false}},
    {67, {0x78, 0x43, false}}, {68, {0x79, 0x44, false}}, {87, {0x7A, 0x57, false}}, {88, {0x7B, 0x58, false}},
    {99, {0x2C, 0x37, true}},    // Print Screen
    {70, {0x91, 0x46, false}},   // Scroll Lock
    {119, {0x13, 0x45, false}},  // Pause
    {110, {0x2D, 0x52, true}},   // Insert
    {102, {0x24, 0x47, true}},   // Home
    {104, {0x21, 0x49, true}},   // Page Up
    {111, {0x2E, 0x53, true}},   // Delete
    {107, {0x23, 0x4F, true}},   // End
    {109, {0x22, 0x51, true}},   // Page Down
    {106, {0x27, 0x4D, true}},   // Right
    {105, {0x25, 0x4B, true}},   // Left
    {108, {0x28, 0x50, true}},   // Down
    {103, {0x26, 0x48, true}},   // Up
    {69, {0x90, 0x45, true}},    // Num Lock
    {98, {0x6F, 0x35, true}},    // Num /
    {55, {0x6A, 0x37, false}},   // Num *
    {74, {0x6D, 0x4A, false}},   // Num -
    {78, {0x6B, 0x4E, false}},   // Num +
    {96, {0x0D, 0x1C, true}},    // Num Enter
    {79, {0x61, 0x4F, false}}, {80, {0x62, 0x50, false}}, {81, {0x63, 0x51, false}},   // Num 1-3
    {75, {0x64, 0x4B, false}}, {76, {0x65, 0x4C, false}}, {77, {0x66, 0x4D, false}},   // Num 4-6
    {71, {0x67, 0x47, false}}, {72, {0x68, 0x48, false}}, {73, {0x69, 0x49, false}},   // Num 7-9
    {82, {0x60, 0x52, false}},   // Num 0
    {83, {0x6E, 0x53, false}},   // Num decimal
    {127, {0x5D, 0x5D, true}},   // Application
    {86, {0xE2, 0x56, false}},   // the key left of Z on ISO boards
    {89, {0xC1, 0x73, false}},   // Ro
    {124, {0xFF, 0x7D, false}},  // Yen
    {121, {0xC2, 0x7E, false}},  // Num comma
    {94, {0xEB, 0x7B, false}},   // Muhenkan
    {92, {0xFF, 0x79, false}},   // Henkan
    {93, {0xFF, 0x70, false}},   // Katakana/Hiragana
    {123, {0xE9, 0x71, false}},  // Hanja
    {122, {0xFF, 0x72, false}},  // Hangul
};

constexpr unsigned kMaxEvdev = 128;

constexpr std::array<KeyCode, kMaxEvdev> BuildIndex() {
    std::array<KeyCode, kMaxEvdev> index{};
    for (const Row& row : kRows) {
        index[row.evdev] = row.code;
    }
    return index;
}

constexpr std::array<KeyCode, kMaxEvdev> kIndex = BuildIndex();

}  // namespace

KeyCode TranslateKeycode(unsigned xKeycode) {
    if (xKeycode < kEvdevOffset || xKeycode - kEvdevOffset >= kMaxEvdev) {
        return {};
    }
    return kIndex[xKeycode - kEvdevOffset];
}

}  // namespace input
