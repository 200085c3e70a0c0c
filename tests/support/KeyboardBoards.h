#pragma once
// The boards a keyboard ships as besides ANSI, as the virtual keyboard's key table holds them: a
// HID usage at the matrix position of a key of the picture, over the ANSI table.
#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport {

// The virtual keyboard lists key j at position 2j (j < 63) or 2(j - 63) + 1.
inline int PositionOfKey(int key) { return key < 63 ? 2 * key : 2 * (key - 63) + 1; }

struct KeyboardBoard {
    const char* name;
    std::vector<std::pair<int, uint8_t>> usages;  // a key of the picture, the HID usage it gets
};

// ISO: # where ANSI has \, the second \ beside a short left Shift. Japanese: Yen, Ro and the
// conversion keys. Korean: Hanja and Han either side of the space bar.
inline const std::vector<KeyboardBoard>& OtherKeyboardBoards() {
    static const std::vector<KeyboardBoard> boards = {
        {"iso", {{55, 0x32}, {102, 0x64}}},
        {"japanese", {{55, 0x32}, {79, 0x8A}, {80, 0x8B}, {83, 0x88}, {100, 0x87}, {101, 0x89}}},
        {"korean", {{81, 0x90}, {82, 0x91}}},
    };
    return boards;
}

}  // namespace testsupport
