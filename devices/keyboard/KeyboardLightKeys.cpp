// The key-reactive keyboard modes: a key event reaches the light state, and modes 7 and 25 fade
// the keys it lit.
#include <algorithm>
#include <optional>

#include "devices/keyboard/KeyboardLightEngine.h"
#include "devices/light/LightOps.h"
#include "devices/light/LightRandom.h"

namespace {

struct Cell {
    int Column;
    int Row;
};

// The first cell holding the LED, searching column by column.
std::optional<Cell> FindCell(int led) {
    // Of a wide key's two cells the search returns the first it meets, so the spread offsets count
    // from that one.
    for (int c = 0; c < kMatrixColumns; ++c)
        for (int r = 0; r < kMatrixRows; ++r)
            if (KeyboardKeyMatrix[c][r] == led)
                return Cell{c, r};
    return std::nullopt;
}

// The LED of a cell, kNoLed outside the matrix.
uint8_t LedAt(int column, int row) {
    // HasPressedNeighbour and StartKeySpread add signed offsets to a cell, so column -1 or 23 can
    // arrive here and must not be used as an index.
    if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows)
        return kNoLed;
    return KeyboardKeyMatrix[column][row];
}

constexpr uint8_t kKeyDown = 1;
constexpr uint8_t kKeyUp = 2;

}  // namespace

void CKeyboardLightEngine::DispatchKeyEffect(int led, int state) {
    switch (light::Load(f_.info.SelectItem)) {
    case 25: StartKeySpread(led, state); break;
    case 8: StartRipple(led, state); break;
    case 7: LightPressedKey(led, state); break;
    case 9: StartRippleAlt(led, state); break;
    default: break;
    }
}

void CKeyboardLightEngine::LightPressedKey(int led, int state) {
    if (led < 0 || led >= kKeyboardLedCount)
        return;
    // The state is stored for press and release alike, and both set level 255 with a new hue.
    // RenderKeyFade then holds the level while the state is 1; with state 2 it takes 51 frames to
    // fall to 0.
    SetKeyState(led, static_cast<uint8_t>(state));
    SetLevel(led, 255);
    SetColorIndex(led, light::RandomHue());
}

// self is left out because StartKeySpread asks while the released key's own flag is still 1, and
// that key can lie among the offsets.
bool CKeyboardLightEngine::HasPressedNeighbour(int column, int row, int self) const {
    const auto pressed = [&](int c, int r) {
        const uint8_t led = LedAt(c, r);
        return led != kNoLed && led != self && PressedFlag(led) == 1;
    };
    if (pressed(column, row))
        return true;
    return std::any_of(KeySpreadNeighbours.begin(), KeySpreadNeighbours.end(), [&](const KeySpreadNeighbour& n) {
        return pressed(column + n.Column, row + n.Row);
    });
}

void CKeyboardLightEngine::StartKeySpread(int led, int state) {
    if (led < 0 || led >= kMatrixLedLimit || (state != kKeyDown && state != kKeyUp))
        return;
    const std::optional<Cell> cell = FindCell(led);
    if (!cell)
        return;
    if (state == kKeyDown) {
        SetKeyState(led, kKeyDown);
        SetPressedFlag(led, 1);
        SetLevel(led, 255);
    }
    for (const KeySpreadNeighbour& n : KeySpreadNeighbours) {
        const int c = cell->Column + n.Column;
        const int r = cell->Row + n.Row;
        const uint8_t neighbour = LedAt(c, r);
        if (neighbour == kNoLed)
            continue;
        // On release a neighbour starts to fade unless another pressed key stands on it or around
        // it; in that case it keeps its state and level.
        if (state == kKeyDown) {
            // The sum is clamped as an int before narrowing: 250 plus 20 gives 255, where a byte
            // would wrap to 14.
            SetLevel(neighbour, static_cast<uint8_t>(std::min(255, Level(neighbour) + n.DownAmount)));
            SetKeyState(neighbour, kKeyDown);
        } else if (!HasPressedNeighbour(c, r, led)) {
            SetLevel(neighbour, static_cast<uint8_t>(std::max(0, Level(neighbour) - n.UpAmount)));
            SetKeyState(neighbour, kKeyUp);
        }
    }
    if (state == kKeyUp) {
        if (!HasPressedNeighbour(cell->Column, cell->Row, led))
            SetKeyState(led, kKeyUp);
        SetPressedFlag(led, 0);
    }
}

void CKeyboardLightEngine::RenderKeyFade() {
    Snapshot();
    for (int led = 0; led < kMatrixLedLimit; ++led) {
        const uint8_t level = Level(led);
        switch (KeyState(led)) {
        // Adding 15 fits up to 240; from 241 on the sum would wrap, so the level is pinned to 255.
        case kKeyDown: SetLevel(led, level > 240 ? 255 : static_cast<uint8_t>(level + 15)); break;
        case kKeyUp: SetLevel(led, level > 5 ? static_cast<uint8_t>(level - 5) : 0); break;
        default: break;
        }
        Paint(led, LedColour(led), light::Scaled(Bright(), Level(led)));
    }
}
