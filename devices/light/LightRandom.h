#pragma once
// Where the light effects draw their random numbers from, so that tests can make them repeatable.
#include <cstdint>

namespace light {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer in 0..bound-1 (bound > 0). Called from every light thread.
    virtual int Next(int bound) = 0;
};

// The source in use: a process-wide pseudo-random generator unless a test installed another.
RandomSource& CurrentRandom();
// Installs a source for the whole process; nullptr restores the default.
void InstallRandom(RandomSource* source);

// A uniform colour-wheel index 0-191.
inline uint8_t RandomHue() { return static_cast<uint8_t>(CurrentRandom().Next(192)); }

}  // namespace light
