/*
 * Checks the search that finds where a mouse's key table image holds each key's factory code, on
 * images that are zero except for a few codes.
 */
#include "devices/mouse/MouseDefaultKeyTable.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// An entry is three bytes, so position 7 starts at byte 21.
void Put(std::array<std::uint8_t, 512>& image, int position, int key) {
    std::copy(MouseDefaultKeyTable[key].begin(), MouseDefaultKeyTable[key].end(), image.begin() + 3 * position);
}

TEST(MouseKeyPositions, FirstPositionOfEachFactoryCodeWins) {
    std::array<std::uint8_t, 512> image{};
    Put(image, 3, 0);
    Put(image, 7, 0);
    Put(image, 0, 10);
    Put(image, 5, 1);
    const auto map = MouseKeyPositions(image.data(), static_cast<int>(image.size()), 12);
    EXPECT_EQ(map.at(0), 3);
    EXPECT_EQ(map.at(1), 5);
    EXPECT_EQ(map.at(10), 0);
    // No forward-button code: key 3 keeps no position.
    EXPECT_EQ(map.at(3), kNoKeyPosition);
    EXPECT_EQ(map.size(), 12u);
}

TEST(MouseKeyPositions, FewPositionsLeaveLaterKeysWithoutEntry) {
    std::array<std::uint8_t, 512> image{};
    Put(image, 1, 9);
    // With four positions, keys 0 to 3 get an entry even when not found. Key 9 gets one only
    // because its code was found, and key 8 has none.
    const auto fewer = MouseKeyPositions(image.data(), static_cast<int>(image.size()), 4);
    EXPECT_EQ(fewer.at(9), 1);
    EXPECT_EQ(fewer.count(8), 0u);
    EXPECT_EQ(fewer.at(2), kNoKeyPosition);
    // A position count the image cannot hold is cut to it.
    EXPECT_EQ(MouseKeyPositions(image.data(), static_cast<int>(image.size()), 255).size(), 170u);
}

}  // namespace
