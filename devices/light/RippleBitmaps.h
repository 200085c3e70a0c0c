#pragma once
// The four ripple bitmaps of the matrix light engines: one byte per matrix column, bit r marks
// row r. A ripple starts as one marked cell in all four bitmaps; every spread step moves each
// bitmap one row up or down and one column left or right, so the marks grow into a diamond.
// The light thread spreads them while listener and UI threads start new ones, so every byte is
// read and written with relaxed atomics.
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/light/LightOps.h"

namespace light {

enum RippleMap { UpLeft, UpRight, DownRight, DownLeft };

template <int Columns>
class RippleBitmaps {
public:
    template <std::size_t Rows>
    using Matrix = std::array<std::array<uint8_t, Rows>, Columns>;

    uint8_t Column(RippleMap map, int column) const { return Load(maps_[map][Index(column)]); }
    void SetColumn(RippleMap map, int column, uint8_t rows) { Store(maps_[map][Index(column)], rows); }

    // The rows marked in any of the four bitmaps.
    uint8_t MarkedRows(int column) const {
        uint8_t rows = 0;
        for (const Bitmap& map : maps_)
            rows |= Load(map[Index(column)]);
        return rows;
    }

    void MarkAll(int column, uint8_t rows) {
        for (Bitmap& map : maps_) {
            uint8_t& cell = map[Index(column)];
            Store(cell, Load(cell) | rows);
        }
    }

    void Clear() {
        for (Bitmap& map : maps_)
            for (uint8_t& column : map)
                Store(column, 0);
    }

    // One step of every bitmap, all columns from the values before the step: up-left and
    // down-left take in the column to their right, up-right and down-right the one to their
    // left; the up maps shift right, the down maps left (bits pushed past the byte are lost).
    void Spread() {
        std::array<Bitmap, 4> before;
        for (std::size_t m = 0; m < maps_.size(); ++m)
            for (std::size_t c = 0; c < kColumns; ++c)
                before[m][c] = Load(maps_[m][c]);
        const auto up = [](uint8_t v) { return static_cast<uint8_t>(v >> 1); };
        const auto down = [](uint8_t v) { return static_cast<uint8_t>(v << 1); };
        for (std::size_t c = 0; c < kColumns; ++c) {
            const uint8_t right = c + 1 < kColumns ? before[UpLeft][c + 1] : uint8_t{0};
            const uint8_t rightDown = c + 1 < kColumns ? before[DownLeft][c + 1] : uint8_t{0};
            const uint8_t left = c > 0 ? before[UpRight][c - 1] : uint8_t{0};
            const uint8_t leftDown = c > 0 ? before[DownRight][c - 1] : uint8_t{0};
            Store(maps_[UpLeft][c], up(before[UpLeft][c]) | right);
            Store(maps_[DownLeft][c], down(before[DownLeft][c]) | rightDown);
            Store(maps_[UpRight][c], up(before[UpRight][c]) | left);
            Store(maps_[DownRight][c], down(before[DownRight][c]) | leftDown);
        }
    }

    // Marks in all four bitmaps the first cell, searched column by column, that holds the LED.
    // Cells holding noLed are no LED and never match.
    template <std::size_t Rows>
    void Start(const Matrix<Rows>& matrix, int led, uint8_t noLed) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            for (std::size_t r = 0; r < Rows; ++r) {
                if (matrix[c][r] != noLed && matrix[c][r] == led) {
                    MarkAll(static_cast<int>(c), static_cast<uint8_t>(1u << r));
                    return;
                }
            }
        }
    }

    // Calls fn(led) for every marked cell of the matrix that holds an LED, column by column.
    template <std::size_t Rows, class Fn>
    void ForEachMarked(const Matrix<Rows>& matrix, uint8_t noLed, Fn fn) const {
        for (std::size_t c = 0; c < kColumns; ++c) {
            const uint8_t rows = MarkedRows(static_cast<int>(c));
            for (std::size_t r = 0; r < Rows && r < 8; ++r)
                if ((rows & (1u << r)) != 0 && matrix[c][r] != noLed)
                    fn(matrix[c][r]);
        }
    }

private:
    static constexpr std::size_t kColumns = Columns;
    using Bitmap = std::array<uint8_t, kColumns>;
    static std::size_t Index(int column) { return static_cast<std::size_t>(column); }

    std::array<Bitmap, 4> maps_{};
};

}  // namespace light
