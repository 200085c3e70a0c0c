/*
 * Checks the helpers that read and write JSON values without throwing on an unexpected type.
 * Conversions fall back to 0, false or empty text, lookups return a null pointer where a container
 * does not fit, and writes turn the container into the type they need.
 */
#include "profile/JsonAccess.h"

#include <gtest/gtest.h>

#include "tests/profile/ProfileTestFiles.h"

namespace {

using profiletest::Parse;

TEST(JsonAccess, ConversionsOfEveryType) {
    const Json::Value values = Parse(R"([null, true, false, 5, -5, 2.9, -2.9, 4294967295, 2147483648,
                                         -2147483649, 1e30, "12", [1], {"a": 1}, 0.5])");
    // Fractions are cut towards zero, so -2.9 gives -2, and numbers beyond the int range give 0. A
    // flag is not just the integer tested against zero: 0.5 converts to 0 but counts as true. A
    // null asText leaves the text form unchecked.
    const struct {
        int index;
        int asInt;
        bool asFlag;
        const char* asText;
    } cases[] = {
        {0, 0, false, ""},    {1, 1, true, "true"}, {2, 0, false, "false"}, {3, 5, true, "5"},
        {4, -5, true, "-5"},  {5, 2, true, nullptr}, {6, -2, true, nullptr}, {7, 0, false, "4294967295"},
        {8, 0, false, nullptr}, {9, 0, false, nullptr}, {10, 0, false, nullptr}, {11, 0, false, "12"},
        {12, 0, false, ""},   {13, 0, false, ""},    {14, 0, true, nullptr},
    };
    Json::Value copy = values;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const Json::Value* value = &copy[c.index];
        EXPECT_EQ(jsonx::ToInt(value), c.asInt);
        EXPECT_EQ(jsonx::ToFlag(value), c.asFlag);
        if (c.asText) {
            EXPECT_EQ(jsonx::ToText(value), c.asText);
        }
    }
    EXPECT_EQ(jsonx::ToInt(nullptr), 0);
}

TEST(JsonAccess, LookupsInsertLikeTheLibraryButNeverThrow) {
    Json::Value document = Parse(R"({"number": 5, "list": [1], "text": "x"})");
    EXPECT_TRUE(jsonx::IsNull(jsonx::Find(&document, "missing")));
    EXPECT_TRUE(document.isMember("missing"));  // inserted as null, written by the next save
    // A key needs an object and an index needs an array. Anything else, and any negative index,
    // gives a null pointer, which the outer helpers accept as input.
    EXPECT_EQ(jsonx::Find(jsonx::Find(&document, "number"), "a"), nullptr);
    EXPECT_EQ(jsonx::Find(jsonx::Find(&document, "text"), 0), nullptr);
    EXPECT_EQ(jsonx::Find(jsonx::Find(&document, "list"), -1), nullptr);
    EXPECT_EQ(jsonx::Find(jsonx::Find(&document, "list"), "a"), nullptr);
    EXPECT_EQ(jsonx::Size(jsonx::Find(&document, "list")), 1);
    ASSERT_NE(jsonx::Find(jsonx::Find(&document, "list"), 3), nullptr);
    EXPECT_EQ(document["list"].size(), 4u);  // extended with nulls
    EXPECT_EQ(document["number"], Json::Value(5));
}

TEST(JsonAccess, WritesReshapeWrongTypedContainers) {
    Json::Value document = Parse(R"({"number": 5, "list": {"a": 1}})");
    // The number 5 gives way to an object, and the object under "list" to an array, losing its
    // "a". The write to index -1 leaves no trace.
    jsonx::Store(jsonx::Slot(jsonx::Slot(&document, "number"), "a"), 1);
    jsonx::Store(jsonx::Slot(jsonx::Slot(&document, "list"), 1), 2);
    jsonx::Store(jsonx::Slot(jsonx::Slot(&document, "list"), -1), 3);
    // Compared as text: an array extended by an index holds no stored nulls before it.
    EXPECT_EQ(document.toStyledString(), Parse(R"({"number": {"a": 1}, "list": [null, 2]})").toStyledString());
}

}  // namespace
