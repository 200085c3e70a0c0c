// The virtual headset's sound card keeps the microphone's and the monitor's levels and mutes
// between starts, in a file of its own, as a real card keeps them; a damaged file gives the start
// levels.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "sim/HeadsetSoundCard.h"
#include "tests/support/TestEnvironment.h"

namespace {

using cmedia::MixerSide;

// Sets levels and mutes on a simulated sound card, builds another card on the same file, and
// checks that it takes them over. Files with bad contents, and things that are not regular files,
// must give the start levels without holding up the constructor. The cards work on one path inside
// the test's own folders, so what one card leaves there is what the next one meets.
class HeadsetSoundCardTest : public ::testing::Test {
protected:
    std::string Path() const { return folders.Root() + "/headset-sound-card.memory"; }
    // Both outputs are preset to values other than the expected ones, 0.0 and true, so a getter
    // that reports success without filling them in still fails.
    static void ExpectStartLevels(sim::HeadsetSoundCard& card, const std::string& what)
    {
        for (MixerSide side : {MixerSide::Microphone, MixerSide::Monitor}) {
            float level = 0.0f;
            bool muted = true;
            EXPECT_TRUE(card.GetScalar(side, 0, level) && card.GetMuted(side, muted));
            EXPECT_FLOAT_EQ(level, 0.5f) << what;
            EXPECT_FALSE(muted) << what;
        }
    }

    testsupport::ScopedUserFolders folders;
};

TEST_F(HeadsetSoundCardTest, ANewCardOnTheSameFileHasTheLevelsAndMutesSet)
{
    {
        // The first card has its own scope and is gone before the second is built, so the second
        // has nothing but the file to learn from.
        sim::HeadsetSoundCard card(Path());
        ExpectStartLevels(card, "a card with no file yet");
        // Channel -1 sets all channels of a side: the level is read back below from channels 0 and
        // 1.
        ASSERT_TRUE(card.SetScalar(MixerSide::Microphone, -1, 0.8f));
        // This sets channel 1 alone. Channel 0 of the monitor must still read 0.5 afterwards, so
        // the two are kept separately.
        ASSERT_TRUE(card.SetScalar(MixerSide::Monitor, 1, 0.25f));
        ASSERT_TRUE(card.SetMuted(MixerSide::Monitor, true));
    }
    sim::HeadsetSoundCard card(Path());
    float level = 0.0f;
    bool muted = true;
    EXPECT_TRUE(card.GetScalar(MixerSide::Microphone, 1, level));
    EXPECT_FLOAT_EQ(level, 0.8f);
    EXPECT_TRUE(card.GetMuted(MixerSide::Microphone, muted));
    EXPECT_FALSE(muted);
    EXPECT_TRUE(card.GetScalar(MixerSide::Monitor, 0, level));
    EXPECT_FLOAT_EQ(level, 0.5f);
    EXPECT_TRUE(card.GetScalar(MixerSide::Monitor, 1, level));
    EXPECT_FLOAT_EQ(level, 0.25f);
    EXPECT_TRUE(card.GetMuted(MixerSide::Monitor, muted));
    EXPECT_TRUE(muted);

    // Built without a path, this card holds its 0.1 in memory; the card on the file must still
    // find 0.8.
    sim::HeadsetSoundCard inMemory;
    ASSERT_TRUE(inMemory.SetScalar(MixerSide::Microphone, -1, 0.1f));
    sim::HeadsetSoundCard again(Path());
    EXPECT_TRUE(again.GetScalar(MixerSide::Microphone, 0, level));
    EXPECT_FLOAT_EQ(level, 0.8f) << "a card without a file writes none";
}

TEST_F(HeadsetSoundCardTest, ADamagedFileGivesTheStartLevels)
{
    const std::string good = sim::HeadsetSoundCard::EncodeMemory({});
    // The text that the last two cases spoil has to be valid to begin with, or their refusal would
    // prove nothing.
    ASSERT_TRUE(sim::HeadsetSoundCard::DecodeMemory(good).has_value());
    // The heading is followed by the microphone's line and then the monitor's, each with two
    // levels and a mute. Levels are whole numbers in millionths, so 1000001 is the first one past
    // 1, and a mute has to be 0 or 1.
    const struct {
        const char* what;
        std::string text;
    } damaged[] = {
        {"empty", ""},
        {"another kind of file", "KARVO virtual device memory 1\n"},
        {"a level past 1", "KARVO virtual sound card 1\n1000001 0 0\n0 0 0\n"},
        {"a negative level", "KARVO virtual sound card 1\n-5 0 0\n0 0 0\n"},
        {"a mute of 2", "KARVO virtual sound card 1\n0 0 2\n0 0 0\n"},
        {"the monitor's line missing", "KARVO virtual sound card 1\n0 0 0\n"},
        {"bytes after the end", good + "0"},
        {"torn", good.substr(0, good.size() - 3)},
    };
    for (const auto& file : damaged) {
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << file.text;
        sim::HeadsetSoundCard card(Path());
        ExpectStartLevels(card, file.what);
    }
    // Nothing that is not a regular file is read, and nothing waits on one.
    std::remove(Path().c_str());
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a card
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
    {
        sim::HeadsetSoundCard card(Path());
        ExpectStartLevels(card, "a pipe");
    }
    std::remove(Path().c_str());
    ASSERT_EQ(::mkdir(Path().c_str(), 0700), 0);
    sim::HeadsetSoundCard card(Path());
    ExpectStartLevels(card, "a folder");
}

}  // namespace
