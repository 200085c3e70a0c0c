#pragma once
// The keyboard's profile: the base profile plus its system settings and custom colour groups.
#include <cstdint>
#include <vector>

#include "profile/BasicProfiledata.h"

struct KeyboardSystemStages {
    uint16_t Repeat = 0;
    uint16_t RepeatDelay = 0;
    uint16_t Key6Flag = 0;
    uint16_t PollingRate = 0;
    uint16_t WFlag = 0;
    uint16_t WinFlag = 0;  // Windows-key lock
};

// One LED of a custom colour group; Alpha is the LED's brightness.
struct KeyLightColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Alpha = 0;
};

class CKeyboardProfiledata : public CBasicProfiledata {
public:
    CKeyboardProfiledata();
    ~CKeyboardProfiledata();

    void SetSystemStages(const KeyboardSystemStages& stages);
    KeyboardSystemStages GetSystemStages();
    // Negative groups are neither read nor written.
    void SetCustomLightColors(const std::vector<KeyLightColor>& colors, int group);
    std::vector<KeyLightColor> GetCustomLightColors(int group, int count);
    void SetCustomLightGroupIndex(int index);
    int GetCustomLightGroupIndex();

private:
    KeyboardSystemStages systemStages_;
    std::vector<KeyLightColor> customColors_;
    int customGroupIndex_ = 0;
};
