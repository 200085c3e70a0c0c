// Descriptors the HID standard allows, read as the platform reads them: through the caps, the
// usages and the values the device link sees.
#include <gtest/gtest.h>

#include "platform/hid/Hid.h"
#include "tests/platform/hid/Descriptors.h"
#include "tests/platform/hid/StandardDescriptors.h"

namespace {

// Throws on refusal because a fatal GoogleTest assertion needs a function returning void; the
// exception fails the test and carries the parser's reason.
hid::ReportDescriptor Parse(const char* hex) {
    const auto bytes = hidtest::Hex(hex);
    std::string error;
    auto parsed = hid::ParseReportDescriptor(bytes.data(), bytes.size(), &error);
    if (!parsed) throw std::runtime_error("refused: " + error);
    return *parsed;
}

// Builds the preparsed data straight from one parsed collection, with no device involved. The
// caller owns it and must keep it alive while its raw pointer is in use. An index out of range
// throws through at().
std::unique_ptr<HidpPreparsedData> Preparsed(const char* hex, size_t collection = 0) {
    return std::make_unique<HidpPreparsedData>(HidpPreparsedData{Parse(hex).collections.at(collection)});
}

// The length goes in as the capacity of 16 and comes back as the number of usages stored, to which
// the list is then cut. The report text begins with the id byte.
std::vector<USAGE> Usages(HIDP_REPORT_TYPE type, PHIDP_PREPARSED_DATA data, USAGE page, const char* report) {
    const auto bytes = hidtest::Hex(report);
    std::vector<USAGE> list(16);
    ULONG length = 16;
    EXPECT_EQ(HidP_GetUsages(type, page, 0, list.data(), &length, data, bytes.data(), static_cast<ULONG>(bytes.size())),
              HIDP_STATUS_SUCCESS);
    list.resize(length);
    return list;
}

// Zero for page, link collection and usage filters nothing out, so the result holds the button
// caps of the given report type, up to 8. The status is not checked here; callers look at the size
// of the list.
std::vector<HIDP_BUTTON_CAPS> ButtonCaps(HIDP_REPORT_TYPE type, PHIDP_PREPARSED_DATA data) {
    std::vector<HIDP_BUTTON_CAPS> caps(8);
    USHORT length = 8;
    HidP_GetSpecificButtonCaps(type, 0, 0, 0, caps.data(), &length, data);
    caps.resize(length);
    return caps;
}

std::vector<HIDP_VALUE_CAPS> ValueCaps(HIDP_REPORT_TYPE type, PHIDP_PREPARSED_DATA data) {
    std::vector<HIDP_VALUE_CAPS> caps(8);
    USHORT length = 8;
    HidP_GetSpecificValueCaps(type, 0, 0, 0, caps.data(), &length, data);
    caps.resize(length);
    return caps;
}

HIDP_CAPS Caps(PHIDP_PREPARSED_DATA data) {
    HIDP_CAPS caps{};
    EXPECT_EQ(HidP_GetCaps(data, &caps), HIDP_STATUS_SUCCESS);
    return caps;
}

// The input is 64 + 40 + 2 + 6 = 112 bits, 14 bytes after the id. The last report below holds
// 0x100000001 in the 40-bit array: cut to 32 bits it would be 1 and select Button 1, but the whole
// value is compared, so just the bit for Button 4 counts.
TEST(StandardDescriptors, FieldsWiderThan32BitsAreReadAsTheirBytes) {
    auto data = Preparsed(hidtest::kWideFields);
    const HIDP_CAPS caps = Caps(data.get());
    EXPECT_EQ(caps.InputReportByteLength, 1 + 14);
    EXPECT_EQ(caps.NumberInputValueCaps, 1);
    EXPECT_EQ(caps.NumberInputButtonCaps, 2);
    const auto values = ValueCaps(HidP_Input, data.get());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].BitSize, 64);

    // The value calls return 32 bits: a wider field is refused, whatever it holds.
    const char* report = "01 05 00 00 00 00 00 00 00 02 00 00 00 00 01";
    // After the id come 8 bytes of value, 5 of array and 1 with the bit buttons. The array holds
    // 2, and bit 0 of the last byte is Button 3.
    const auto bytes = hidtest::Hex(report);
    ULONG raw = 7;
    LONG scaled = 7;
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF00, 0, 0x02, &raw, data.get(), bytes.data(), 15),
              HIDP_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0xFF00, 0, 0x02, &scaled, data.get(), bytes.data(), 15),
              HIDP_STATUS_BUFFER_TOO_SMALL);
    // The 40-bit array selects Button 2; the bit buttons after it lie where the wide fields end.
    EXPECT_EQ(Usages(HidP_Input, data.get(), 0x09, report), (std::vector<USAGE>{2, 3}));
    // An array value beyond 32 bits lies outside any logical range.
    EXPECT_EQ(Usages(HidP_Input, data.get(), 0x09, "01 00 00 00 00 00 00 00 00 01 00 00 00 01 02"),
              (std::vector<USAGE>{4}));
}

// A variable field takes one usage, so two fields use up 0 and 1 of the range 0-65535 and the rest
// is dropped. Data indices are given to the usages that remain: 0-1 for the first pair and 2-3 for
// the second.
TEST(StandardDescriptors, UsagesPastTheReportCountApplyToNoControl) {
    auto data = Preparsed(hidtest::kUsagesPastTheCount);
    const HIDP_CAPS caps = Caps(data.get());
    EXPECT_EQ(caps.InputReportByteLength, 2);
    EXPECT_EQ(caps.NumberInputDataIndices, 4);
    const auto buttons = ButtonCaps(HidP_Input, data.get());
    ASSERT_EQ(buttons.size(), 2u);   // usage 9 has no field left
    EXPECT_EQ(buttons[0].Range.UsageMin, 0);
    EXPECT_EQ(buttons[0].Range.UsageMax, 1);
    EXPECT_EQ(buttons[0].Range.DataIndexMax, 1);
    EXPECT_EQ(buttons[1].Range.UsageMin, 1);
    EXPECT_EQ(buttons[1].Range.UsageMax, 2);
    EXPECT_EQ(buttons[1].Range.DataIndexMin, 2);
    EXPECT_EQ(buttons[1].Range.DataIndexMax, 3);
    // 0A sets bits 1 and 3. Bit 1 is usage 1 of the first pair and bit 3 is usage 2 of the second.
    EXPECT_EQ(Usages(HidP_Input, data.get(), 0x0C, "02 0A"), (std::vector<USAGE>{1, 2}));
}

TEST(StandardDescriptors, UsagesTakeThePageInForceAtTheMainItemUnlessTheyNameTheirOwn) {
    auto data = Preparsed(hidtest::kPageAfterTheUsages);
    const auto buttons = ButtonCaps(HidP_Input, data.get());
    ASSERT_EQ(buttons.size(), 1u);
    // The range was given under page 0x08, but page 0x07 was in force when the Input item came,
    // and that one counts.
    EXPECT_EQ(buttons[0].UsagePage, 0x07);
    EXPECT_EQ(buttons[0].Range.UsageMax, 0x65);
    const auto values = ValueCaps(HidP_Input, data.get());
    ASSERT_EQ(values.size(), 1u);
    // The 32-bit usage 0x00010030 carries page 1 in its upper half, so the keyboard page does not
    // replace it.
    EXPECT_EQ(values[0].UsagePage, 0x01);
    EXPECT_EQ(values[0].NotRange.Usage, 0x30);

    EXPECT_EQ(Usages(HidP_Input, data.get(), 0x07, "03 04 1D FB"), (std::vector<USAGE>{0x04, 0x1D}));
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0x08, data.get()), 0u);
    const auto report = hidtest::Hex("03 04 1D FB");
    LONG x = 0;
    ASSERT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0x01, 0, 0x30, &x, data.get(), report.data(), 4),
              HIDP_STATUS_SUCCESS);
    // FB is -5 as a signed byte. With no physical range given, scaling leaves the logical value as
    // it is.
    EXPECT_EQ(x, -5);
}

// The 1-bit field with a usage becomes a button and the 4-bit one a value, although both are
// constant. The last 3 bits have no usage and add no cap or data index, but they fill the report
// up to one byte after the id.
TEST(StandardDescriptors, ConstantItemsWithAUsageAreControlsAndOnlyUsagelessOnesArePadding) {
    auto data = Preparsed(hidtest::kConstantsWithUsages);
    const HIDP_CAPS caps = Caps(data.get());
    EXPECT_EQ(caps.FeatureReportByteLength, 2);
    EXPECT_EQ(caps.NumberFeatureButtonCaps, 1);
    EXPECT_EQ(caps.NumberFeatureValueCaps, 1);
    EXPECT_EQ(caps.NumberFeatureDataIndices, 2);
    const auto buttons = ButtonCaps(HidP_Feature, data.get());
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].NotRange.Usage, 0x20);
    // Bit 0 of the main item's data marks a constant field, and the caps pass it on.
    EXPECT_EQ(buttons[0].BitField & 0x01, 0x01);
    const auto values = ValueCaps(HidP_Feature, data.get());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].NotRange.Usage, 0x21);

    EXPECT_EQ(Usages(HidP_Feature, data.get(), 0x0B, "04 1B"), (std::vector<USAGE>{0x20}));
    const auto report = hidtest::Hex("04 1B");
    ULONG state = 0;
    ASSERT_EQ(HidP_GetUsageValue(HidP_Feature, 0x0B, 0, 0x21, &state, data.get(), report.data(), 2),
              HIDP_STATUS_SUCCESS);
    // 1B is 0001 1011 in binary: bit 0 is the hook switch, and bits 1 to 4 hold 1101, which is
    // 0x0D.
    EXPECT_EQ(state, 0x0Du);
}

// The parse as a whole succeeds, and the refusal is marked on the collections that share id 5. Id
// 6 belongs to just one of them, yet it leads nowhere either, because its collection is refused.
TEST(StandardDescriptors, AReportIdSharedByTwoCollectionsRefusesThemAndKeepsTheOthers) {
    const std::string hex = std::string(hidtest::kWideFields) + " " + hidtest::kSharedId;
    const hid::ReportDescriptor parsed = Parse(hex.c_str());
    ASSERT_EQ(parsed.collections.size(), 3u);
    EXPECT_FALSE(parsed.collections[0].refused);
    EXPECT_TRUE(parsed.collections[1].refused);
    EXPECT_TRUE(parsed.collections[2].refused);
    EXPECT_EQ(parsed.CollectionOfInput(1), 0);
    // The cast makes a failure print the id as a number, not as a character.
    for (uint8_t id : {5, 6}) EXPECT_EQ(parsed.CollectionOfInput(id), -1) << int{id};
    HidpPreparsedData shared{parsed.collections[2]};
    EXPECT_EQ(Caps(&shared).InputReportByteLength, 0);
}

}  // namespace
