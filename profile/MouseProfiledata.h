#pragma once
// The mouse's profile: the base profile plus DPI stages, system settings and correction entries.
#include <cstdint>
#include <vector>

#include "platform/dui/DuiString.h"
#include "profile/BasicProfiledata.h"

struct DpiStageRecord {
    uint8_t StageActive = 0;  // nonzero: the stage is enabled
    uint8_t StageXY = 0;
    uint16_t StageDPIX = 0;   // resolution codes
    uint16_t StageDPIY = 0;
    uint8_t StageColorR = 0;
    uint8_t StageColorG = 0;
    uint8_t StageColorB = 0;
};
static_assert(sizeof(DpiStageRecord) == 10);

struct MouseSystemStages {
    uint16_t DoubleClickTime = 0;
    uint16_t MouseSpeed = 0;
    uint16_t PointerPrecision = 0;
    uint16_t ScorllPage = 0;
    uint16_t WheelScorlllinse = 0;
    uint16_t ReportRate = 0;  // "StageActive" of "ReportStages"
};

struct CorrectRecord {
    uint8_t CorrectPixThresh = 0;
    uint8_t CorrectMinSq = 0;
    uint8_t CorrectSelect = 0;  // nonzero for the chosen entry
    CDuiString CorrectName;
};

class CMouseProfiledata : public CBasicProfiledata {
public:
    // The mouse renders light modes 0-11 itself and shows mode 12 + i as custom effect i.
    static constexpr int kBuiltInLightModes = 12;

    CMouseProfiledata();
    ~CMouseProfiledata();

    // Merges the document's stages into the stored ones, which never shrink.
    std::vector<DpiStageRecord> GetDpiStages();
    void SetDpiStages(const std::vector<DpiStageRecord>& stages);
    // The stored active stage, as the last GetDpiStages or SetActiveDpiStage left it.
    int GetActiveDpiStage() const;
    void SetActiveDpiStage(int stage);
    MouseSystemStages GetSystemStages();
    void SetSystemStages(const MouseSystemStages& stages);
    std::vector<CorrectRecord> GetCorrectInfo();

private:
    std::vector<DpiStageRecord> dpiStages_;
    int activeStage_ = 0;
    MouseSystemStages systemStages_;
    std::vector<CorrectRecord> correctEntries_;
};
