/*
 * Checks the fake library that other tests script: properties with a set value answer, the rest
 * fail, and calls are recorded in order with their arguments.
 */
#include "platform/cmedia/FakeConfLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FakeConfLibrary, ScriptedPropertiesAnswerAndRecordEveryCall) {
    cmedia::FakeConfLibrary library;
    library.SetProperty(L"MuteControl", L"1");
    // Marks the value as a float, so the four bytes written below are kept as the text "0.500000".
    library.SetFloatProperty(L"VolumeScalarControl");
    const ConfLibDeviceInfo capture{0, 2, 0, 1};

    wchar_t text[kConfPropertyBufferSize / sizeof(wchar_t)] = {};
    void* value = text;
    ASSERT_EQ(library.PropertyControl(capture, L"MuteControl", &value, nullptr, kConfPropertyRead), 0);
    EXPECT_STREQ(text, L"1");

    float volume = 0.5f;
    // The first int, -1, must turn up in the recorded extra block.
    int block[kConfPropertyBufferSize / sizeof(int)] = {-1};
    void* volumeValue = &volume;
    void* extra = block;
    ASSERT_EQ(library.PropertyControl(capture, L"VolumeScalarControl", &volumeValue, &extra, kConfPropertyWrite), 0);
    EXPECT_EQ(library.Property(L"VolumeScalarControl"), L"0.500000");

    library.FailProperty(L"MuteControl");
    EXPECT_NE(library.PropertyControl(capture, L"MuteControl", &value, nullptr, kConfPropertyRead), 0);
    EXPECT_NE(library.PropertyControl(capture, L"EQ_Slider1", &value, nullptr, kConfPropertyRead), 0);

    // One read, one write and two refused reads: failed calls are recorded too.
    ASSERT_EQ(library.Calls().size(), 4u);
    const std::vector<cmedia::FakeConfLibrary::Call> writes = library.Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].name, L"VolumeScalarControl");
    EXPECT_FLOAT_EQ(writes[0].floatValue, 0.5f);
    ASSERT_FALSE(writes[0].extra.empty());
    EXPECT_EQ(writes[0].extra[0], -1);
}

}  // namespace
