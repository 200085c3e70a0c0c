#pragma once
// The headset's profile: the base profile plus its audio settings and equaliser presets.
#include <cstdint>
#include <vector>

#include "platform/dui/DuiString.h"
#include "profile/BasicProfiledata.h"

struct HeadsetSystemSetStages {
    int32_t MagicEnable = 0;
    int32_t MagicType = 0;
    int32_t EqType = 0;  // 1-12 built-in presets, 13 the custom preset
    int32_t CustomEqSeletIndex = 0;
    int32_t MicInSelect = 0;
    int32_t MicInValue = 0;
    int32_t MicMoniterSelect = 0;
    int32_t MicMoniterValue = 0;
};

class CHs6533Profiledata : public CBasicProfiledata {
public:
    static constexpr int kCustomEqPreset = 13;
    static constexpr int kEqBandCount = 10;

    CHs6533Profiledata();
    ~CHs6533Profiledata();

    void SetSystemSetStages(const HeadsetSystemSetStages& stages);
    HeadsetSystemSetStages GetSystemSetStages();
    // At most the first ten values are used; nothing is written for the custom preset.
    void SetEqBandValues(int preset, const std::vector<int>& values);
    // Ten band values; empty for the custom preset.
    std::vector<int> GetEqBandValues(int preset);
    void SetCustomEqNames(const std::vector<CDuiString>& names);
    std::vector<CDuiString> GetCustomEqNames();
    // Negative indexes are neither read nor written.
    void SetCustomEqBandValues(int index, const std::vector<int>& values);
    std::vector<int> GetCustomEqBandValues(int index);
    // Whether "CustomEQHzValueInfo" holds that row; asking writes nothing.
    bool HasCustomEqBandValues(int index);

private:
    HeadsetSystemSetStages systemSetStages_;
};
