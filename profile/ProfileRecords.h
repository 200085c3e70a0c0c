#pragma once
// The fixed records that profile documents are read into and that the devices, panels and main
// window pass around, with the converters of per-key light lists and macro events.
#include <cstdint>
#include <vector>

#include <json/value.h>

#include "profile/KeyAssignCode.h"

// A light setting; also one entry of a per-key light list and the light part of an effect step.
struct LightInfoRecord {
    uint8_t SelectItem = 0;   // light mode: row of the device's mode list
    uint8_t Light = 0;        // brightness level
    uint8_t Speed = 0;        // speed level
    uint8_t Fx = 0;           // direction
    uint8_t MultiColor = 0;   // colours from the colour wheel
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Reserved[2] = {0, 0};
    uint8_t Valid = 0;        // a per-key list entry that the file holds
    uint8_t ZZCCLedMode = 0;  // the keyboard's preset-colour mode
    uint8_t CustomGroup = 0;  // the keyboard's custom colour group
    uint8_t OldLedmode = 0;   // the mode to return to after a game event
};
static_assert(sizeof(LightInfoRecord) == 14);

// The music-light setting ("AudioLightInfo").
struct AudioLightRecord {
    uint8_t AudioMode = 0;
    uint8_t BkColorR = 0;
    uint8_t BkColorG = 0;
    uint8_t BkColorB = 0;
    uint8_t FgColorR = 0;
    uint8_t FgColorG = 0;
    uint8_t FgColorB = 0;
    uint8_t SevenColorFlags = 0;  // "7ColorFlags"
    uint8_t ColorTypeFlags = 0;
};
static_assert(sizeof(AudioLightRecord) == 9);

// One "KeyList" entry: the key's current assignment, then its default.
struct KeyAssignRecord {
    KeyAssignCode Current;
    KeyAssignCode Default;
};

// One step of a custom light effect ("LEDEffectList").
struct LedEffectStep {
    LightInfoRecord Light;
    int32_t Time = 0;  // milliseconds the step is shown
    int32_t Cyle = 0;
};

// One macro or shoot step as a device's image holds it.
struct MacroEventRecord {
    uint8_t DelayLow = 0;
    uint8_t DelayHigh = 0;
    uint8_t Type = 0;  // bit 7 set for a "down" event
    uint8_t Button = 0;
};
static_assert(sizeof(MacroEventRecord) == 4);

// "Assignment" integers: function type x 65536 + parameter 1 x 256 + parameter 2.
int EncodeAssignment(const KeyAssignCode& code);
KeyAssignCode DecodeAssignment(int value, uint16_t keyId);

// Fills records[0..count) from a copy of a per-key light list; records holds at least count entries.
bool ParseLightList(Json::Value list, std::vector<LightInfoRecord>& records, int count);
// One "LEDEffectList" entry of a custom effect file.
LedEffectStep ParseLedEffectStep(Json::Value step);
bool ParseMacroEvent(Json::Value event, MacroEventRecord& record);
