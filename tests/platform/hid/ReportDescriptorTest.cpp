/*
 * Checks how hid::ParseReportDescriptor turns descriptor bytes into top-level collections, link
 * nodes and controls, and which byte strings it refuses. Recorded descriptors come in by file name
 * through hidtest::ParseRecorded; the hand-written ones are hex text that hidtest::Hex turns into
 * bytes. Two parameterized suites run one body over a table, one for recordings that must parse
 * and one for malformed input, while the plain tests look closer at single rules. A refused parse
 * gives an empty result, and its reason goes to an optional string.
 */
#include "platform/hid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include "tests/platform/hid/Descriptors.h"

namespace {

// Lengths are in bytes and include the leading id byte, even when the descriptor has no ids. The
// boot keyboard's input is 8 modifier bits, 8 padding bits and six 8-bit keys, so 8 bytes plus 1
// gives 9. A length of 0 means the collection has no report of that type.
struct ExpectedCollection {
    uint16_t usagePage;
    uint16_t usage;
    std::vector<uint8_t> inputIds;
    uint16_t inputLength;
    uint16_t outputLength;
    uint16_t featureLength;
};

struct DescriptorCase {
    const char* file;
    bool numbered;
    std::vector<ExpectedCollection> collections;
};

// GoogleTest finds this overload by argument type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.file; }

class RecordedDescriptors : public testing::TestWithParam<DescriptorCase> {};

TEST_P(RecordedDescriptors, SplitIntoTopLevelCollectionsWithTheirReports) {
    const DescriptorCase& c = GetParam();
    const hid::ReportDescriptor parsed = hidtest::ParseRecorded(c.file);
    EXPECT_EQ(parsed.numbered, c.numbered);
    // Must stop the test on a mismatch, because the loop indexes the parsed collections by the
    // expected count.
    ASSERT_EQ(parsed.collections.size(), c.collections.size());
    for (size_t i = 0; i < c.collections.size(); ++i) {
        SCOPED_TRACE(i);
        const hid::Collection& got = parsed.collections[i];
        const ExpectedCollection& want = c.collections[i];
        EXPECT_EQ(got.usagePage, want.usagePage);
        EXPECT_EQ(got.usage, want.usage);
        // Index 0 is input, 1 output and 2 feature, here and in reportLength. A collection without
        // ids lists the single id 0.
        EXPECT_EQ(got.reportIds[0], want.inputIds);
        EXPECT_EQ(got.reportLength[0], want.inputLength);
        EXPECT_EQ(got.reportLength[1], want.outputLength);
        EXPECT_EQ(got.reportLength[2], want.featureLength);
        // The lookup has to agree with the split: an input id leads back to the collection that
        // listed it.
        for (uint8_t id : want.inputIds) EXPECT_EQ(parsed.CollectionOfInput(id), static_cast<int>(i));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordedDescriptors,
    testing::Values(DescriptorCase{"vendor-interface.rdesc",
                                   true,
                                   {{0x01, 0x80, {1}, 2, 0, 0},
                                    {0x01, 0x06, {2}, 15, 0, 0},
                                    {0x0C, 0x01, {3}, 3, 0, 0},
                                    {0xFF1C, 0x92, {4}, 64, 64, 0}}},
                    DescriptorCase{"boot-mouse.rdesc", false, {{0x01, 0x02, {0}, 5, 0, 0}}},
                    DescriptorCase{"boot-keyboard.rdesc", false, {{0x01, 0x06, {0}, 9, 2, 0}}},
                    DescriptorCase{"gamepad.rdesc", true, {{0x01, 0x04, {1}, 4, 0, 0}}}));

// Node 0 is the top-level collection itself, so the nested one is node 1 with parent 0, and the
// mouse's controls link to node 1.
TEST(ReportDescriptor, NestedCollectionsBecomeLinkNodesOfTheirTopLevelCollection) {
    const hid::ReportDescriptor mouse = hidtest::ParseRecorded("boot-mouse.rdesc");
    const hid::Collection& collection = mouse.collections.at(0);
    ASSERT_EQ(collection.nodes.size(), 2u);
    EXPECT_EQ(collection.nodes[1].usage, 0x01);   // the pointer
    EXPECT_EQ(collection.nodes[1].parent, 0);
    for (const hid::Control& control : collection.controls) EXPECT_EQ(control.linkCollection, 1);
}

TEST(ReportDescriptor, ControlsLieWhereTheReportPutsThem) {
    // Copies the collection, since the parsed descriptor is a temporary that dies at the end of
    // this statement; a reference into it would dangle.
    const hid::Collection keyboard = hidtest::ParseRecorded("boot-keyboard.rdesc").collections.at(0);
    ASSERT_EQ(keyboard.controls.size(), 3u);   // modifiers, LEDs, key array; the padding makes none
    const hid::Control& modifiers = keyboard.controls[0];
    EXPECT_TRUE(modifiers.isButton && !modifiers.isArray && modifiers.isRange);
    EXPECT_EQ(modifiers.bitOffset, 0u);
    EXPECT_EQ(modifiers.reportCount, 8);
    // Input and output controls share one list in descriptor order, which puts the LEDs between
    // the two input controls.
    const hid::Control& leds = keyboard.controls[1];
    EXPECT_EQ(leds.kind, hid::ReportKind::Output);
    EXPECT_EQ(leds.usagePage, 0x08);
    const hid::Control& keys = keyboard.controls[2];
    EXPECT_TRUE(keys.isButton && keys.isArray);
    // Offsets count from the first bit after the id byte: 8 modifier bits and 8 padding bits come
    // before the keys. Padding makes no control but still takes its space.
    EXPECT_EQ(keys.arrayBitOffset, 16u);
    EXPECT_EQ(keys.arrayCount, 6);
}

TEST(ReportDescriptor, LogicalMaximumIsUnsignedWhenTheMinimumIsNot) {
    // Logical Maximum (255) in one byte, as many devices write it.
    const auto bytes = hidtest::Hex("06 00 FF 09 01 A1 01 09 01 15 00 25 FF 75 08 95 01 81 02 C0");
    const auto parsed = hid::ParseReportDescriptor(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed);
    // As a signed byte FF would be -1, below the minimum of 0. The minimum is not negative, so the
    // maximum is read as 255.
    EXPECT_EQ(parsed->collections[0].controls[0].logicalMax, 255);
}

TEST(ReportDescriptor, WideArrayFieldsCountByTheirWordsTowardsWhatDecodingMayCost) {
    // 70 usages over an array of 31 fields of 1024 bits: each usage's control looks at every field.
    std::string usages;
    for (int i = 0; i < 70; ++i) usages += "09 01 ";
    // Both descriptors need 70 x 31 = 2170 looks at a field and differ just in field width, 1024
    // bits here and 32 below. This report is 31 x 1024 bits, or 3968 bytes, shorter than the 4096
    // bytes of report_too_long.
    const auto costly = hidtest::Hex("05 01 09 02 A1 01 05 09 " + usages + "15 00 25 01 76 00 04 95 1F 81 00 C0");
    EXPECT_FALSE(hid::ParseReportDescriptor(costly.data(), costly.size()));
    const auto narrow = hidtest::Hex("05 01 09 02 A1 01 05 09 " + usages + "15 00 25 01 75 20 95 1F 81 00 C0");
    EXPECT_TRUE(hid::ParseReportDescriptor(narrow.data(), narrow.size()));
}

struct MalformedCase {
    const char* name;
    const char* hex;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedDescriptors : public testing::TestWithParam<MalformedCase> {};

// The error string starts empty, so finding text in it proves that the refusal gave a reason.
TEST_P(MalformedDescriptors, AreRefusedWithAReason) {
    const auto bytes = hidtest::Hex(GetParam().hex);
    std::string error;
    EXPECT_FALSE(hid::ParseReportDescriptor(bytes.data(), bytes.size(), &error));
    EXPECT_FALSE(error.empty());
}

// Some cases rest on arithmetic. The 16-bit index case declares 32768 + 32768 + 2 = 65538 usages,
// past the 65536 that 16 bits can number. The decoding case pairs 3 usages with 0x7530 = 30000
// fields, 90000 looks in all. The range across pages runs from page 9 to page 1, named in the
// upper halves of its 32-bit usages. The lambda turns the names into test names, so they must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedDescriptors,
    testing::Values(MalformedCase{"empty", ""}, MalformedCase{"truncated_item", "05 01 09 02 A1 01 26 FF"},
                    MalformedCase{"truncated_long_item", "FE 05 00 01"},
                    MalformedCase{"collection_not_closed", "05 01 09 02 A1 01 75 08 95 01 81 02"},
                    MalformedCase{"end_without_collection", "C0"},
                    MalformedCase{"field_outside_collection", "75 08 95 01 81 02"},
                    MalformedCase{"report_size_beyond_any_report", "05 01 09 02 A1 01 77 01 00 01 00 95 01 81 02 C0"},
                    MalformedCase{"report_id_zero", "05 01 09 02 A1 01 85 00 75 08 95 01 81 02 C0"},
                    MalformedCase{"report_too_long", "05 01 09 02 A1 01 75 20 96 00 04 81 02 C0"},
                    MalformedCase{"pop_without_push", "B4"},
                    MalformedCase{"usage_range_reversed", "05 01 09 02 A1 01 19 05 29 01 75 01 95 01 81 02 C0"},
                    MalformedCase{"usage_range_across_pages",
                                  "05 01 09 02 A1 01 1B 01 00 09 00 2B 05 00 01 00 75 01 95 05 81 02 C0"},
                    MalformedCase{"two_collections_without_ids",
                                  "05 01 09 02 A1 01 75 08 95 01 81 02 C0 05 01 09 06 A1 01 75 08 95 01 81 02 C0"},
                    MalformedCase{"usages_beyond_16_bit_data_indices",
                                  "05 01 09 02 A1 01 05 09 19 00 2A FF 7F 19 00 2A FF 7F 19 00 2A 01 00 "
                                  "15 00 27 FF FF 00 00 75 10 95 01 81 00 C0"},
                    MalformedCase{"too_many_fields_to_decode",
                                  "05 01 09 02 A1 01 05 09 09 01 09 02 09 03 15 00 25 01 75 01 96 30 75 81 00 C0"},
                    MalformedCase{"unnumbered_field_in_numbered_descriptor",
                                  "05 01 09 02 A1 01 75 08 95 01 81 02 85 01 81 02 C0"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

}  // namespace
