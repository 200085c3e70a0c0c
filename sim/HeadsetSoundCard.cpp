/*
 * Simulates a sound card with two sides, each having two channel levels and a mute flag. Levels
 * are held as scalars from 0 to 1, and the decibel calls only convert to and from them. Each
 * accepted change goes through Save, which rewrites the whole memory file, and the constructor
 * reads that file back through DecodeMemory. EncodeMemory and DecodeMemory must therefore agree on
 * the text exactly. InstallHeadsetSoundCard builds the card and hands it to the library.
 */
#include "sim/HeadsetSoundCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cmedia/ConfLib.h"
#include "platform/cmedia/ConfLibBackend.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileRead.h"
#include "platform/win/Folders.h"

namespace sim {
namespace {

// The card's range: -16 dB to +30 dB in 0.5 dB steps, as USB microphones commonly have.
constexpr float kMinimumDecibels = -16.0f;
constexpr float kMaximumDecibels = 30.0f;
constexpr float kDecibelStep = 0.5f;

// Channel -1 addresses both channels at once: setting it fills both levels, while reading it
// returns that of channel 0.
bool ValidChannel(int channel) { return channel >= -1 && channel <= 1; }

constexpr std::string_view kMagic = "KARVO virtual sound card 1\n";
constexpr std::size_t kMostMemoryBytes = 4096;

// Levels are kept in millionths, as whole numbers, which read the same in every locale.
constexpr long kLevelSteps = 1000000;

// One level from the text at *at, which moves past it; false unless it is a whole number of
// millionths from 0 to 1.
bool ReadLevel(const char*& at, float& level) {
    // Insisting on a digit here rejects the leading blanks and signs that strtol would otherwise
    // accept.
    if (*at < '0' || *at > '9')
        return false;
    char* end = nullptr;
    const long steps = std::strtol(at, &end, 10);
    // A number too large for long comes back from strtol as LONG_MAX, so this check turns it away
    // too.
    if (steps > kLevelSteps)
        return false;
    level = static_cast<float>(steps) / kLevelSteps;
    at = end;
    return true;
}

}  // namespace

HeadsetSoundCard::HeadsetSoundCard(std::string memoryPath) : memoryPath_(std::move(memoryPath)) {
    if (memoryPath_.empty())
        return;
    // An empty text lacks the magic line and decodes to nothing, which leaves both sides at their
    // start level of 0.5.
    std::string bytes;
    win::ReadWholeFile(memoryPath_, &bytes, kMostMemoryBytes);
    if (const std::optional<Sides> kept = DecodeMemory(bytes))
        sides_ = *kept;
}

// A side at its start values becomes the line "500000 500000 0". Levels were clamped to 0 to 1
// when set, so a number has at most seven digits and the line fits the buffer.
std::string HeadsetSoundCard::EncodeMemory(const Sides& sides) {
    std::string text(kMagic);
    for (const Side& side : sides) {
        char line[64];
        std::snprintf(line, sizeof line, "%ld %ld %d\n", std::lround(side.level[0] * kLevelSteps),
                      std::lround(side.level[1] * kLevelSteps), side.muted ? 1 : 0);
        text += line;
    }
    return text;
}

std::optional<HeadsetSoundCard::Sides> HeadsetSoundCard::DecodeMemory(std::string_view text) {
    if (text.size() > kMostMemoryBytes || text.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    // NUL-terminated for strtol, which stops at the first byte no number has.
    const std::string body(text.substr(kMagic.size()));
    const char* at = body.c_str();
    Sides sides;
    // Each side a line: its two levels and its mute, one space apart.
    for (Side& side : sides) {
        // The checks run left to right and each moves the position on. The first mismatch returns
        // at once, so reading never passes the terminating NUL.
        if (!ReadLevel(at, side.level[0]) || *at++ != ' ' || !ReadLevel(at, side.level[1]) || *at++ != ' ')
            return std::nullopt;
        if ((at[0] != '0' && at[0] != '1') || at[1] != '\n')
            return std::nullopt;
        side.muted = at[0] == '1';
        at += 2;
    }
    // Anything after the second line, even one more byte, makes the whole text count as damaged.
    if (at != body.c_str() + body.size())
        return std::nullopt;
    return sides;
}

void HeadsetSoundCard::Save() const {
    if (!memoryPath_.empty())
        win::WriteFileAtomically(memoryPath_, EncodeMemory(sides_));
}

bool HeadsetSoundCard::Has(cmedia::MixerSide) const { return true; }

bool HeadsetSoundCard::GetScalar(cmedia::MixerSide side, int channel, float& scalar)
{
    if (!ValidChannel(channel))
        return false;
    scalar = Of(side).level[channel < 0 ? 0 : channel];
    return true;
}

bool HeadsetSoundCard::SetScalar(cmedia::MixerSide side, int channel, float scalar)
{
    if (!ValidChannel(channel))
        return false;
    // NaN and both infinities become 0, because clamp would let NaN through and into the saved
    // file.
    scalar = std::isfinite(scalar) ? std::clamp(scalar, 0.0f, 1.0f) : 0.0f;
    if (channel < 0)
        Of(side).level.fill(scalar);
    else
        Of(side).level[channel] = scalar;
    Save();
    return true;
}

bool HeadsetSoundCard::GetDecibels(cmedia::MixerSide side, int channel, float& decibels)
{
    float scalar = 0.0f;
    if (!GetScalar(side, channel, scalar))
        return false;
    // The scale is linear in decibels over a span of 46: scalar 0.5 gives -16 + 0.5 × 46 = 7 dB.
    decibels = kMinimumDecibels + scalar * (kMaximumDecibels - kMinimumDecibels);
    return true;
}

bool HeadsetSoundCard::SetDecibels(cmedia::MixerSide side, int channel, float decibels)
{
    // This is the inverse of GetDecibels: 7 dB gives 23 / 46 = 0.5. Values outside the range are
    // clamped by SetScalar, so 40 dB ends at 1. The result is not rounded to the 0.5 dB step.
    return SetScalar(side, channel, (decibels - kMinimumDecibels) / (kMaximumDecibels - kMinimumDecibels));
}

bool HeadsetSoundCard::GetDecibelRange(cmedia::MixerSide, float& minimum, float& maximum, float& step)
{
    minimum = kMinimumDecibels;
    maximum = kMaximumDecibels;
    step = kDecibelStep;
    return true;
}

bool HeadsetSoundCard::GetMuted(cmedia::MixerSide side, bool& muted)
{
    muted = Of(side).muted;
    return true;
}

bool HeadsetSoundCard::SetMuted(cmedia::MixerSide side, bool muted)
{
    Of(side).muted = muted;
    Save();
    return true;
}

void InstallHeadsetSoundCard(const std::string& memoryFolder)
{
    const std::string folder = win::LocalAppDataFolder() + "/" + win::kProductName;
    // The parent folder comes first, as the product folder lies inside it. The properties file
    // goes there whatever memory folder is given.
    win::EnsureFolder(win::LocalAppDataFolder());
    win::EnsureFolder(folder);
    std::string memoryPath;
    if (!memoryFolder.empty()) {
        win::EnsureFolder(memoryFolder);
        memoryPath = memoryFolder + "/headset-sound-card.memory";
    }
    // Ownership passes down the chain: the backend takes the card, and the library takes the
    // backend. An empty path makes a card that saves nothing.
    cmedia::InstallConfLibrary(std::make_unique<cmedia::ConfLibBackend>(
        std::make_unique<HeadsetSoundCard>(std::move(memoryPath)), folder + "/ConfLib.json", "virtual headset"));
}

}  // namespace sim
