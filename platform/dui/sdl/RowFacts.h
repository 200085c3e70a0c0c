#pragma once
// What a row of pixels is, seen once: whether it covers what is under it and whether it is of
// one colour. A drawing that knows it copies or fills the row instead of blending it pixel by pixel.
#include <cstdint>

namespace sdl {

inline bool AllOpaque(const uint32_t* row, int count) {
    uint32_t all = 0xFF000000u;
    for (int i = 0; i < count; ++i)
        all &= row[i];
    return all >= 0xFF000000u;
}

inline bool OneColour(const uint32_t* row, int count) {
    uint32_t differs = 0;
    for (int i = 0; i < count; ++i)
        differs |= row[i] ^ row[0];
    return count > 0 && differs == 0;
}

// What holds for a whole row holds for any run of it.
struct RowFacts {
    bool opaque = false;
    bool oneColour = false;
};

inline RowFacts FactsOf(const uint32_t* row, int count) { return {AllOpaque(row, count), OneColour(row, count)}; }

}  // namespace sdl
