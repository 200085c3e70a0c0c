/*
 * Checks how profile JSON becomes byte-sized record fields for macro events and lights, and how
 * effect steps and key assignments are decoded. Each test feeds literals to one conversion and
 * compares the resulting fields. Values of the wrong kind are expected to give zeros or an invalid
 * mark, not a failed call. The tests share no state, so their order does not matter.
 */
#include "profile/ProfileRecords.h"

#include <gtest/gtest.h>

#include "tests/profile/ProfileTestFiles.h"

namespace {

using profiletest::Parse;

// The delay is stored low byte first, and "down" sets bit 7 of the type: 1000 is 0x03E8, giving E8
// 03, and type 10 (0x0A) becomes 0x8A. Larger numbers keep their low bits: 70000 is 0x11170,
// leaving 70 11, and button 260 leaves 4. The action is matched case-sensitively, so "Down" leaves
// bit 7 clear.
TEST(ProfileRecords, MacroEventPacking) {
    const struct {
        const char* event;
        uint8_t bytes[4];
    } cases[] = {
        {R"({"Action": "down", "Button": 4, "Type": 10, "Delay": "1000"})", {0xE8, 0x03, 0x8A, 0x04}},
        {R"({"Action": "up", "Button": 4, "Type": 10, "Delay": "1000"})", {0xE8, 0x03, 0x0A, 0x04}},
        {R"({"Action": "Down", "Button": 4, "Type": 10, "Delay": 1000})", {0xE8, 0x03, 0x0A, 0x04}},
        {R"({"Action": "down", "Button": 260, "Type": 1, "Delay": 70000})", {0x70, 0x11, 0x81, 0x04}},
        {R"({"Action": "down", "Delay": " 25ms"})", {25, 0, 0x80, 0}},
        {R"({"Action": 1, "Button": "x", "Type": [1], "Delay": "abc"})", {0, 0, 0, 0}},
        {R"({"Delay": 12.7})", {12, 0, 0, 0}},
        {R"([1, 2])", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        MacroEventRecord record;
        ASSERT_TRUE(ParseMacroEvent(Parse(c.event), record)) << c.event;
        EXPECT_EQ(record.DelayLow, c.bytes[0]) << c.event;
        EXPECT_EQ(record.DelayHigh, c.bytes[1]) << c.event;
        EXPECT_EQ(record.Type, c.bytes[2]) << c.event;
        EXPECT_EQ(record.Button, c.bytes[3]) << c.event;
    }
}

TEST(ProfileRecords, LightListMarksNullEntriesInvalid) {
    std::vector<LightInfoRecord> records(4);
    records[0].ZZCCLedMode = 9;  // fields outside the list's keys are left alone
    const Json::Value list = Parse(R"([null, {"LEDREGMode": 2, "LEDMultiColor": 1}, 5,
        {"LEDREGMode": 258, "LEDDirection": 7, "LEDBrightness": 4, "LEDSpeed": 3, "red": 1, "green": 2, "blue": "x"}])");
    ASSERT_TRUE(ParseLightList(list, records, 4));
    EXPECT_EQ(records[0].Valid, 0);
    EXPECT_EQ(records[0].SelectItem, 0);
    EXPECT_EQ(records[0].ZZCCLedMode, 9);
    EXPECT_EQ(records[1].Valid, 1);
    EXPECT_EQ(records[1].SelectItem, 2);
    EXPECT_EQ(records[1].MultiColor, 1);
    EXPECT_EQ(records[1].Light, 0);
    EXPECT_EQ(records[2].Valid, 0);  // not an object: as a null entry
    // Mode 258 is 0x102, so 2 remains; direction 7 is reduced to the flag 1, and the text given
    // for blue reads as 0.
    const LightInfoRecord& last = records[3];
    EXPECT_EQ(last.Valid, 1);
    EXPECT_EQ(last.SelectItem, 2);
    EXPECT_EQ(last.Fx, 1);
    EXPECT_EQ(last.Light, 4);
    EXPECT_EQ(last.Speed, 3);
    EXPECT_EQ(last.Red, 1);
    EXPECT_EQ(last.Green, 2);
    EXPECT_EQ(last.Blue, 0);
}

// The count says 2 but the vector holds one record: the second entry must be dropped while the
// call still succeeds.
TEST(ProfileRecords, LightListNeverWritesBeyondTheRecords) {
    std::vector<LightInfoRecord> records(1);
    EXPECT_TRUE(ParseLightList(Parse(R"([{"LEDREGMode": 1}, {"LEDREGMode": 2}])"), records, 2));
    EXPECT_EQ(records[0].SelectItem, 1);
    // An object in place of the array also succeeds, and leaves the reused record marked invalid.
    EXPECT_TRUE(ParseLightList(Parse(R"({"a": 1})"), records, 1));
    EXPECT_EQ(records[0].Valid, 0);
}

// Unlike in the light list, direction 2 is kept as 2 here, and Valid stays 0 although the step was
// read from an object.
TEST(ProfileRecords, EffectStepReadsDirectionAndColourFlagAsIntegers) {
    const LedEffectStep step = ParseLedEffectStep(Parse(
        R"({"LEDREGMode": 4, "LEDDirection": 2, "LEDMultiColor": 3, "LEDBrightness": 1, "LEDSpeed": 2,
            "red": 10, "green": 20, "blue": 30, "Time": -5, "Cyle": 4})"));
    EXPECT_EQ(step.Light.SelectItem, 4);
    EXPECT_EQ(step.Light.Fx, 2);
    EXPECT_EQ(step.Light.MultiColor, 3);
    EXPECT_EQ(step.Light.Blue, 30);
    EXPECT_EQ(step.Light.Valid, 0);
    EXPECT_EQ(step.Time, -5);
    EXPECT_EQ(step.Cyle, 4);
}

TEST(ProfileRecords, AssignmentEncoding) {
    const struct {
        int value;
        uint8_t type, param1, param2;
        int written;
    } cases[] = {
        {0x20 * 65536 + 4, 0x20, 0, 4, 0x200004},
        {0x30CD00, 0x30, 0xCD, 0x00, 0x30CD00},
        {0x7F123456, 0x12, 0x34, 0x56, 0x123456},  // bits 24 and up are ignored
        {-1, 0xFF, 0xFF, 0xFF, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        // The key id comes from the second argument, not from the packed value.
        const KeyAssignCode code = DecodeAssignment(c.value, 7);
        EXPECT_EQ(code.KeyId, 7);
        EXPECT_EQ(code.FunctionType, c.type);
        EXPECT_EQ(code.Param1, c.param1);
        EXPECT_EQ(code.Param2, c.param2);
        EXPECT_EQ(code.Extra, 0);
        // Only 24 bits are written back, so -1 returns as 0xFFFFFF.
        EXPECT_EQ(EncodeAssignment(code), c.written);
    }
}

}  // namespace
