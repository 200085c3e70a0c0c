/*
 * Decodes reports through the HidP calls and checks the caps, pressed usages, values and status
 * codes they return. hidtest::Preparsed turns a recorded descriptor and a collection index into
 * the data these calls take; the tests hold its owner and pass the raw pointer, so the owner must
 * outlive the calls. A report starts with its id byte, 00 where the descriptor has no ids, and its
 * length counts that byte. The usage and caps calls use one count both ways, capacity going in and
 * entries stored coming out, so it has to be set again before the next call.
 */
#include <gtest/gtest.h>

#include "platform/hid/Hid.h"
#include "tests/platform/hid/Descriptors.h"

namespace {

using hidtest::Preparsed;

// Cuts the list to the count the call returns, which also holds for a list that was too short: the
// usages stored so far are kept. Pass a status to check the result, and a small capacity to
// provoke that case.
std::vector<USAGE> Usages(PHIDP_PREPARSED_DATA data, USAGE page, const std::vector<uint8_t>& report,
                          NTSTATUS* status = nullptr, ULONG capacity = 16) {
    std::vector<USAGE> list(capacity);
    ULONG length = capacity;
    const NTSTATUS result =
        HidP_GetUsages(HidP_Input, page, 0, list.data(), &length, data, report.data(), static_cast<ULONG>(report.size()));
    if (status) *status = result;
    list.resize(length);
    return list;
}

TEST(HidCaps, CountTheButtonAndValueCapsOfEachReportType) {
    auto keyboard = Preparsed("boot-keyboard.rdesc", 0);
    HIDP_CAPS caps{};
    ASSERT_EQ(HidP_GetCaps(keyboard.get(), &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, 0x01);
    EXPECT_EQ(caps.Usage, 0x06);
    EXPECT_EQ(caps.InputReportByteLength, 9);
    EXPECT_EQ(caps.OutputReportByteLength, 2);
    // The modifier bits and the key array make one cap each; the LEDs count on the output side.
    EXPECT_EQ(caps.NumberInputButtonCaps, 2);
    EXPECT_EQ(caps.NumberInputValueCaps, 0);
    EXPECT_EQ(caps.NumberOutputButtonCaps, 1);
    // An array gives a data index to each usage it can select, not to each field: 8 modifiers plus
    // usages 0 to 0x65 make 8 + 102 = 110.
    EXPECT_EQ(caps.NumberInputDataIndices, 8 + 0x66);

    auto vendor = Preparsed("vendor-interface.rdesc", 3);
    ASSERT_EQ(HidP_GetCaps(vendor.get(), &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, 0xFF1C);
    EXPECT_EQ(caps.Usage, 0x92);
    EXPECT_EQ(caps.NumberInputValueCaps, 1);
    EXPECT_EQ(caps.NumberOutputValueCaps, 1);
    EXPECT_EQ(caps.NumberInputButtonCaps, 0);
}

// Page and usage work as filters and 0 leaves them open. The mouse's three buttons share one cap
// with a usage range, while its three axes come as single usages in descriptor order.
TEST(HidCaps, ButtonCapsGiveRangesAndSingleUsages) {
    auto mouse = Preparsed("boot-mouse.rdesc", 0);
    HIDP_BUTTON_CAPS buttons[4]{};
    USHORT count = 4;
    ASSERT_EQ(HidP_GetSpecificButtonCaps(HidP_Input, 0, 0, 0, buttons, &count, mouse.get()), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(buttons[0].UsagePage, 0x09);
    EXPECT_TRUE(buttons[0].IsRange);
    EXPECT_EQ(buttons[0].Range.UsageMin, 1);
    EXPECT_EQ(buttons[0].Range.UsageMax, 3);
    // The controls lie in the nested pointer collection, node 1, and not in the top-level one.
    EXPECT_EQ(buttons[0].LinkCollection, 1);
    EXPECT_EQ(buttons[0].LinkUsage, 0x01);

    HIDP_VALUE_CAPS values[4]{};
    count = 4;
    ASSERT_EQ(HidP_GetSpecificValueCaps(HidP_Input, 0x01, 0, 0, values, &count, mouse.get()), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(count, 3);
    EXPECT_FALSE(values[0].IsRange);
    EXPECT_EQ(values[0].NotRange.Usage, 0x30);
    EXPECT_EQ(values[2].NotRange.Usage, 0x38);
    EXPECT_EQ(values[1].BitSize, 8);
    EXPECT_EQ(values[1].LogicalMin, -127);
    // Movement is reported relative to the last report, so the absolute flag is off.
    EXPECT_FALSE(values[1].IsAbsolute);

    count = 4;   // filtered by usage
    ASSERT_EQ(HidP_GetSpecificValueCaps(HidP_Input, 0x01, 0, 0x31, values, &count, mouse.get()), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(values[0].NotRange.Usage, 0x31);
    count = 4;
    EXPECT_EQ(HidP_GetSpecificValueCaps(HidP_Feature, 0, 0, 0, values, &count, mouse.get()),
              HIDP_STATUS_USAGE_NOT_FOUND);
    // When nothing matches, the count is set to 0 along with the status, so a caller that loops
    // over the count reads no stale caps.
    EXPECT_EQ(count, 0);
}

// A variable control can set as many usages as it has bits, an array one per field. The keyboard
// can thus return 8 modifiers plus 6 keys at once, although its array can name 102 usages. A page
// without buttons gives 0.
TEST(HidCaps, MaxUsageListLengthCountsBitsAndArrayFields) {
    auto keyboard = Preparsed("boot-keyboard.rdesc", 0);
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0x07, keyboard.get()), 8u + 6u);
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Output, 0x08, keyboard.get()), 5u);
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0x0C, keyboard.get()), 0u);
    auto consumer = Preparsed("vendor-interface.rdesc", 2);
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0x0C, consumer.get()), 1u);
}

// The expected usages are in the order the call returns them: controls in descriptor order, and
// array fields in report order.
struct UsagesCase {
    const char* name;
    const char* file;
    size_t collection;
    USAGE page;
    const char* report;
    std::vector<USAGE> usages;
};

void PrintTo(const UsagesCase& c, std::ostream* os) { *os << c.name; }

class GetUsages : public testing::TestWithParam<UsagesCase> {};

TEST_P(GetUsages, ReturnsTheUsagesSetInTheReport) {
    const UsagesCase& c = GetParam();
    auto data = Preparsed(c.file, c.collection);
    NTSTATUS status = 0;
    // The full list is compared, so an extra usage or a changed order fails as well.
    EXPECT_EQ(Usages(data.get(), c.page, hidtest::Hex(c.report), &status), c.usages);
    EXPECT_EQ(status, HIDP_STATUS_SUCCESS);
}

// Multi-byte fields are little-endian, so 01 04 is 0x0401. In modifiers_and_keys, 05 sets bits 0
// and 2, giving 0xE0 and 0xE2, and the empty slot between the two keys is skipped. Code 0x66 lies
// one past the keyboard's logical maximum and is dropped without ending the scan, so the 04 after
// it still counts. In bitmap_keyboard bit 0 is usage 0x04; the last byte sets bit 13 x 8 + 4 =
// 108, which is usage 4 + 108 = 0x70.
INSTANTIATE_TEST_SUITE_P(
    Table, GetUsages,
    testing::Values(
        // Consumer control: one 16-bit array field; the report code is the usage.
        UsagesCase{"consumer_code", "vendor-interface.rdesc", 2, 0x0C, "03 01 04", {0x401}},
        UsagesCase{"consumer_key_press", "vendor-interface.rdesc", 2, 0x0C, "03 25 05", {0x525}},
        UsagesCase{"consumer_profile_switch", "vendor-interface.rdesc", 2, 0x0C, "03 53 11", {0x1153}},
        UsagesCase{"consumer_idle", "vendor-interface.rdesc", 2, 0x0C, "03 00 00", {}},
        // Keyboard: variable modifier bits, then the key array (usage 0 is no key).
        UsagesCase{"modifiers_and_keys", "boot-keyboard.rdesc", 0, 0x07, "00 05 00 04 00 1D 00 00 00",
                   {0xE0, 0xE2, 0x04, 0x1D}},
        UsagesCase{"key_outside_logical_range", "boot-keyboard.rdesc", 0, 0x07, "00 00 00 66 04 00 00 00 00", {0x04}},
        UsagesCase{"mouse_buttons", "boot-mouse.rdesc", 0, 0x09, "00 05 00 00 00", {1, 3}},
        // A 4-bit array with logical minimum 1: value 0 selects nothing.
        UsagesCase{"array_with_logical_minimum", "gamepad.rdesc", 0, 0x09, "01 00 00 30", {3}},
        UsagesCase{"bitmap_keyboard", "vendor-interface.rdesc", 1, 0x07, "02 01 00 00 00 00 00 00 00 00 00 00 00 00 10",
                   {0x04, 0x70}}),
    [](const testing::TestParamInfo<UsagesCase>& info) { return std::string(info.param.name); });

// The three outcomes differ for a caller: a report with another id is not for this collection, a
// page without buttons is not found even though the report fits, and a short list still delivers
// what it could hold.
TEST(GetUsagesStatus, TellsAWrongReportIdAPageWithoutButtonsAndAShortList) {
    auto vendor = Preparsed("vendor-interface.rdesc", 2);
    NTSTATUS status = 0;
    EXPECT_TRUE(Usages(vendor.get(), 0x0C, hidtest::Hex("04 01 04"), &status).empty());
    EXPECT_EQ(status, HIDP_STATUS_INCOMPATIBLE_REPORT_ID);
    Usages(vendor.get(), 0x09, hidtest::Hex("03 01 04"), &status);
    EXPECT_EQ(status, HIDP_STATUS_USAGE_NOT_FOUND);

    auto keyboard = Preparsed("boot-keyboard.rdesc", 0);
    // FF sets 8 modifiers and three keys follow, 11 usages for 3 places. The first three are kept.
    const auto stored = Usages(keyboard.get(), 0x07, hidtest::Hex("00 FF 00 04 05 06 00 00 00"), &status, 3);
    EXPECT_EQ(status, HIDP_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(stored, (std::vector<USAGE>{0xE0, 0xE1, 0xE2}));

    ULONG length = 4;
    USAGE list[4];
    // A report of length 0 is refused by its length, before an id could be read from it.
    EXPECT_EQ(HidP_GetUsages(HidP_Input, 0x07, 0, list, &length, keyboard.get(), nullptr, 0),
              HIDP_STATUS_INVALID_REPORT_LENGTH);
}

// Scaling maps the logical range onto the physical one. X runs from -127 to 127 and comes out as 0
// to 1000; Y = 50 out of 0..100 comes out as 500.
TEST(GetUsageValue, ReadsRawAndScaledValues) {
    auto gamepad = Preparsed("gamepad.rdesc", 0);
    const auto report = hidtest::Hex("01 81 32 00");   // X = -127, Y = 50
    ULONG raw = 0;
    LONG scaled = 0;
    ASSERT_EQ(HidP_GetUsageValue(HidP_Input, 0x01, 0, 0x30, &raw, gamepad.get(), report.data(), 4), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(raw, 0x81u);   // raw bits, not sign-extended
    ASSERT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x30, &scaled, gamepad.get(), report.data(), 4),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, 0);
    ASSERT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x31, &scaled, gamepad.get(), report.data(), 4),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, 500);

    const auto top = hidtest::Hex("01 7F 00 00");
    ASSERT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x30, &scaled, gamepad.get(), top.data(), 4),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, 1000);
}

// An out-of-range value has two meanings. With a null state it is the device's way to say there is
// no value, so the status is HIDP_STATUS_NULL; without one it is an error of range.
TEST(GetUsageValue, TellsNullOutOfRangeAndMissingUsages) {
    auto gamepad = Preparsed("gamepad.rdesc", 0);
    LONG scaled = 7;
    const auto nullY = hidtest::Hex("01 00 C8 00");   // Y = 200 beyond 0..100, with a null state
    EXPECT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x31, &scaled, gamepad.get(), nullY.data(), 4),
              HIDP_STATUS_NULL);
    ULONG raw = 0;
    // The report has the right id here, so the missing usage is what gets reported.
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0x01, 0, 0x32, &raw, gamepad.get(), nullY.data(), 4),
              HIDP_STATUS_USAGE_NOT_FOUND);
    const auto otherId = hidtest::Hex("02 00 00 00");
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0x01, 0, 0x30, &raw, gamepad.get(), otherId.data(), 4),
              HIDP_STATUS_INCOMPATIBLE_REPORT_ID);

    // A value without a null state reads out of range; the mouse's physical extents default to the logical ones.
    auto mouse = Preparsed("boot-mouse.rdesc", 0);
    const auto move = hidtest::Hex("00 00 80 05 00");   // X = -128, outside -127..127
    EXPECT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x30, &scaled, mouse.get(), move.data(), 5),
              HIDP_STATUS_VALUE_OUT_OF_RANGE);
    // The bad X does not spoil the rest of the report: Y is still read from it, and its 5 stays 5.
    ASSERT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x31, &scaled, mouse.get(), move.data(), 5),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, 5);
}

// The distance from the logical minimum can reach 2^32 - 1 and is multiplied by a physical span of
// the same size. That product is just under 2^64, too large for a signed 64-bit number. As both
// ranges are equal, each value must come back unchanged.
TEST(GetUsageValue, ScalesTheWidestLogicalAndPhysicalRangesExactly) {
    // X over logical and physical -2^31 .. 2^31 - 1: the scaling product needs 64 unsigned bits.
    const auto bytes = hidtest::Hex("05 01 09 04 A1 01 09 30 17 00 00 00 80 27 FF FF FF 7F 37 00 00 00 80 "
                                    "47 FF FF FF 7F 75 20 95 01 81 02 C0");
    const auto parsed = hid::ParseReportDescriptor(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed);
    HidpPreparsedData data{parsed->collections[0]};
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int,
    // so the minus sign would apply to a wider type.
    const struct {
        const char* report;
        LONG scaled;
    } cases[] = {{"00 FF FF FF 7F", 2147483647}, {"00 00 00 00 80", -2147483647 - 1}, {"00 00 00 00 00", 0},
                 {"00 FF FF FF FF", -1}};
    for (const auto& c : cases) {
        const auto report = hidtest::Hex(c.report);
        // Starts at 7, which no case expects, so a call that left the result untouched would show.
        LONG scaled = 7;
        ASSERT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x30, &scaled, &data, report.data(), 5),
                  HIDP_STATUS_SUCCESS) << c.report;
        EXPECT_EQ(scaled, c.scaled) << c.report;
    }
}

// One usage covers a whole row of fields here, and the plain value call returns the first, which
// lies right after the id byte. The other bytes stay zero, so 0x2A can come from nowhere else.
TEST(GetUsageValue, ReadsTheFirstFieldOfAVendorValueArray) {
    auto vendor = Preparsed("vendor-interface.rdesc", 3);
    std::vector<uint8_t> report(64, 0);
    report[0] = 4;
    report[1] = 0x2A;
    ULONG raw = 0;
    ASSERT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF1C, 0, 0x01, &raw, vendor.get(), report.data(), 64),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(raw, 0x2Au);
}

}  // namespace
