/*
 * Matches the factory codes against a key table image, three bytes per position, and keeps the
 * first match for each key.
 */
#include "devices/mouse/MouseDefaultKeyTable.h"

#include <algorithm>

std::map<int, int> MouseKeyPositions(const std::uint8_t* image, int imageSize, int positions) {
    // The division drops an incomplete triple: 32 bytes hold 10 positions, so the comparison stays
    // within the first 30.
    positions = std::clamp(positions, 0, imageSize / 3);
    std::map<int, int> map;
    for (int i = 0; i < positions; ++i) map[i] = kNoKeyPosition;
    for (int j = 0; j < kMouseKeyCount; ++j) {
        for (int k = 0; k < positions; ++k) {
            if (std::equal(MouseDefaultKeyTable[j].begin(), MouseDefaultKeyTable[j].end(), image + 3 * k)) {
                map[j] = k;
                break;
            }
        }
    }
    return map;
}
