/*
 * Checks the generated signals sample by sample, then the WAV reader against files built in
 * memory. PutLe and Wav assemble the bytes, the fixture's Write stores them in a scoped folder,
 * and WavFileSignal must either return the same samples or refuse the file.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/TestEnvironment.h"

namespace {

// Low byte first, as RIFF stores its numbers: 48000 (0xBB80) in 4 bytes becomes 80 BB 00 00.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The LIST chunk ahead of fmt makes a reader step over chunks by their size. Samples are written
// as 16 bits whatever `bits` says, so for 8 or 32 only the header differs.
std::string Wav(uint16_t tag, uint16_t channels, uint16_t bits, const std::vector<int16_t>& samples) {
    std::string fmt;
    PutLe(fmt, tag, 2);
    PutLe(fmt, channels, 2);
    PutLe(fmt, 48000, 4);
    PutLe(fmt, 48000u * channels * bits / 8, 4);
    PutLe(fmt, channels * bits / 8, 2);
    PutLe(fmt, bits, 2);
    std::string data;
    for (int16_t s : samples) {
        PutLe(data, static_cast<uint16_t>(s), 2);
    }
    std::string body = "WAVE";
    body += "LIST";
    PutLe(body, 4, 4);
    body += "INFO";
    body += "fmt ";
    PutLe(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt;
    body += "data";
    PutLe(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    std::string file = "RIFF";
    PutLe(file, static_cast<uint32_t>(body.size()), 4);
    return file + body;
}

TEST(SignalTest, ToneImpulseAndSilence) {
    // A quarter cycle per frame gives the sines of 0, 90, 180 and 270 degrees, in both channels of
    // each frame.
    const auto tone = audio::ToneSignal(8, 2, 0.25, 1000);
    ASSERT_EQ(tone.size(), 16u);
    const int16_t expected[] = {0, 1000, 0, -1000, 0, 1000, 0, -1000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tone[2 * i], expected[i]);
        EXPECT_EQ(tone[2 * i + 1], expected[i]);
    }
    EXPECT_EQ(audio::ToneSignal(1, 1, 0.25, 1e6).size(), 1u);
    // The second frame is the sine's peak, where 1e6 must stop at the int16_t maximum instead of
    // wrapping.
    EXPECT_EQ(audio::ToneSignal(2, 1, 0.25, 1e6)[1], 32767);
    const auto impulse = audio::ImpulseSignal(4, 1, 300);
    EXPECT_EQ(impulse, (std::vector<int16_t>{300, 0, 0, 0}));
    EXPECT_EQ(audio::SilenceSignal(3, 2), std::vector<int16_t>(6));
}

class WavFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        const std::string path = folders.Root() + "/sound.wav";
        // The temporary stream closes with the statement, so the bytes are written before a reader
        // gets the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    testsupport::ScopedUserFolders folders;
};

TEST_F(WavFileTest, ReadsSixteenBitPcmPastOtherChunks) {
    uint16_t channels = 0;
    const auto samples = audio::WavFileSignal(Write(Wav(1, 2, 16, {1, -2, 3, -4})), &channels);
    ASSERT_TRUE(samples);
    EXPECT_EQ(*samples, (std::vector<int16_t>{1, -2, 3, -4}));
    EXPECT_EQ(channels, 2);
}

TEST_F(WavFileTest, RefusesWhatItCannotPlay) {
    // 62 bytes long: without the last 3, the data chunk announces 6 bytes and holds 3.
    const std::string good = Wav(1, 1, 16, {1, 2, 3});
    const std::string cases[] = {
        Wav(3, 1, 32, {1, 2}),               // floating point
        Wav(1, 1, 8, {1, 2}),                // 8-bit
        good.substr(0, good.size() - 3),     // data chunk cut short
        good.substr(0, 10),                  // header cut short
        "RIFX" + good.substr(4),             // not RIFF
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(audio::WavFileSignal(Write(bytes)));
    }
    EXPECT_FALSE(audio::WavFileSignal(folders.Root() + "/missing.wav"));
}

}  // namespace
