/*
 * Writes gun files as JSON, reads them back and checks the binary image built from them byte by
 * byte. The image has a 24-byte head, whose last eight bytes are four 16-bit offsets, then one
 * block per gun: a four-byte head starting with the event count, and four bytes per event.
 */
#include "devices/mouse/MouseShootImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win/Utf8.h"
#include "profile/JsonFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Reads a 16-bit value, low byte first; `at + 1` must lie inside the image.
int Word(const std::vector<uint8_t>& image, size_t at) { return image[at] | image[at + 1] << 8; }

// Even events are "down" and odd ones "up", and the delay, stored as text, grows by one per event.
// A failed write ends only this helper, not the calling test.
void WriteGunFile(const std::string& folder, int gun, int events) {
    Json::Value file;
    file["Events"] = Json::Value(Json::arrayValue);
    for (int e = 0; e < events; ++e) {
        Json::Value event;
        event["Action"] = e % 2 == 0 ? "down" : "up";
        event["Button"] = 1;
        event["Delay"] = std::to_string(300 + e);
        event["Type"] = 2;
        file["Events"].append(event);
    }
    ASSERT_EQ(CJsonFile::WriteJson(CDuiString(win::Utf8ToWide(folder + "/ShootData_" + std::to_string(gun) + ".Shoot").c_str()), file), 0);
}

TEST(MouseShootImage, FourGunsOf180EventsLieAtTheirOffsets) {
    testsupport::ScopedUserFolders folders;
    for (int g = 0; g < 4; ++g) WriteGunFile(folders.Root(), g, 180);
    const auto guns = mouseshoot::ReadGunFiles(CDuiString(win::Utf8ToWide(folders.Root() + "/").c_str()));
    const auto image = mouseshoot::BuildImage(guns);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 2920u);
    EXPECT_EQ(Word(*image, 0), 0x55AA);
    EXPECT_EQ(Word(*image, 2), 2920);
    EXPECT_EQ(Word(*image, 4), 4);
    // Each gun takes 4 + 180 * 4 = 724 bytes, so 24 + 724 = 748 and the fourth block ends at 2920.
    const int offsets[4] = {24, 748, 1472, 2196};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(Word(*image, 16 + 2 * g), offsets[g]);
        EXPECT_EQ(Word(*image, offsets[g]), 180);
    }
    // Gun 0's first event: delay 300, a "down" of type 2, button 1.
    EXPECT_EQ(std::vector<uint8_t>(image->begin() + 28, image->begin() + 32), (std::vector<uint8_t>{44, 1, 0x82, 1}));
}

// Guns 0 and 3 have no file and gun 1's JSON is cut short, so each keeps just its four-byte head.
// Gun 2 has one event and takes eight bytes, which moves gun 3 from 32 to 40.
TEST(MouseShootImage, MissingOrBrokenFilesGiveEmptyGuns) {
    testsupport::ScopedUserFolders folders;
    WriteGunFile(folders.Root(), 2, 1);
    const std::string broken = folders.Root() + "/ShootData_1.Shoot";
    ASSERT_EQ(std::system(("printf '{\"Events\": [' > '" + broken + "'").c_str()), 0);
    const auto image = mouseshoot::BuildImage(mouseshoot::ReadGunFiles(CDuiString(win::Utf8ToWide(folders.Root() + "/").c_str())));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 44u);
    EXPECT_EQ(Word(*image, 16), 24);
    EXPECT_EQ(Word(*image, 18), 28);
    EXPECT_EQ(Word(*image, 20), 32);
    EXPECT_EQ(Word(*image, 22), 40);
    EXPECT_EQ(Word(*image, 32), 1);
    const auto none = mouseshoot::BuildImage(std::vector<mouseshoot::GunEvents>(4));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), 40u);
}

TEST(MouseShootImage, RefusesAnImageBeyondSixteenBits) {
    std::vector<mouseshoot::GunEvents> guns(4);
    // Four empty guns take 40 bytes, so 16373 events make 65532, which still fits in 16 bits; one
    // more makes 65536 and is refused.
    guns[3].resize((0xFFFF - 40) / 4);
    EXPECT_TRUE(mouseshoot::BuildImage(guns));
    guns[3].push_back({});
    EXPECT_FALSE(mouseshoot::BuildImage(guns));
}

}  // namespace
