/*
 * Checks how a render and a capture device are picked from a library's lists and how the support
 * feature text becomes three numbers. The fake library supplies the devices and texts, and the
 * functions fill ConfDeviceRecord. A record that gets no device keeps type 0.
 */
#include "platform/cmedia/ConfDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cmedia/FakeConfLibrary.h"

namespace {

using cmedia::ConfDeviceRecord;
using cmedia::FakeConfLibrary;

// Word0 serves as the device's number in these tests, so an expectation can tell which entry was
// picked.
ConfLibDeviceInfo Device(uint32_t word0, uint32_t type, uint32_t state) { return {word0, type, 0, state}; }

struct RenderCase {
    std::vector<ConfLibDeviceInfo> devices;
    uint32_t expectedWord0;   // 0: none chosen
};

// The order of preference is type 1, 12, 7, then 4, wherever they stand in the list. Only state 1
// counts as active: a type 1 device in state 0 gives way to type 4. Type 3 is not accepted even
// when it is the only active device.
TEST(ConfDevices, RenderDeviceIsChosenByTypeOrderAmongActiveDevices) {
    const RenderCase cases[] = {
        {{Device(1, 4, 1), Device(2, 7, 1), Device(3, 12, 1), Device(4, 1, 1)}, 4},
        {{Device(1, 4, 1), Device(2, 7, 1), Device(3, 12, 1)}, 3},
        {{Device(1, 4, 1), Device(2, 7, 1)}, 2},
        {{Device(1, 4, 1)}, 1},
        {{Device(1, 1, 0), Device(2, 4, 1)}, 2},
        {{Device(1, 1, 2), Device(2, 3, 1)}, 0},
        {{}, 0},
    };
    for (const RenderCase& c : cases) {
        FakeConfLibrary library;
        library.SetDevices(kConfFlowRender, c.devices);
        ConfDeviceRecord render, capture;
        cmedia::FindConfDevices(library, render, capture);
        EXPECT_EQ(render.Info.Word0, c.expectedWord0);
        EXPECT_EQ(capture.Info.Type, 0u);
    }
}

// Unlike the render choice, state plays no part here: device 2 in state 0 wins over device 3 in
// state 1.
TEST(ConfDevices, CaptureDeviceIsTheFirstOfType2) {
    FakeConfLibrary library;
    library.SetDevices(kConfFlowCapture, {Device(1, 1, 1), Device(2, 2, 0), Device(3, 2, 1)});
    ConfDeviceRecord render, capture;
    cmedia::FindConfDevices(library, render, capture);
    EXPECT_EQ(capture.Info.Word0, 2u);
    EXPECT_EQ(capture.Info.Type, 2u);
    EXPECT_EQ(render.Info.Type, 0u);
}

struct FeatureCase {
    std::wstring text;
    bool parsed;
    int feature[3];
};

TEST(ConfDevices, SupportFeatureTextNeedsSevenNonEmptyFields) {
    // The numbers come from the first, fifth and seventh non-empty fields. In "1,,2,,3,4,5,6,7"
    // the gaps are skipped, which gives 1, 5 and 7. A field without leading digits counts as 0,
    // and "12z" as 12.
    const FeatureCase cases[] = {
        {L"131072,1,2,3,44,5,66", true, {131072, 44, 66}},
        {L"1,,2,,3,4,5,6,7", true, {1, 5, 7}},
        {L",,1,2,3,4,5,6,7,,", true, {1, 5, 7}},
        {L"1,2,3,4,5,6", false, {9, 9, 9}},
        {L"1,,,,,,,,,,2,3,4,5", false, {9, 9, 9}},
        {L"", false, {9, 9, 9}},
        {L"x,1,2,3,y,5,12z", true, {0, 0, 12}},
    };
    for (const FeatureCase& c : cases) {
        // The nines show that a refused text leaves the caller's array untouched.
        int feature[3] = {9, 9, 9};
        EXPECT_EQ(cmedia::ParseSupportFeature(c.text, feature), c.parsed);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(feature[i], c.feature[i]);
    }
}

TEST(ConfDevices, SupportFeatureIsReadFromTheRecordsDevice) {
    FakeConfLibrary library;
    // The text is filed under device type 2, so the type 1 record further down finds none and
    // keeps its zeros.
    library.SetSupportFeature(2, L"131072,0,0,0,4,0,6");
    ConfDeviceRecord capture;
    capture.Info = Device(7, 2, 1);
    ASSERT_TRUE(cmedia::ReadSupportFeature(library, capture));
    EXPECT_EQ(capture.Feature[0] & cmedia::kFeatureMagicVoice, cmedia::kFeatureMagicVoice);
    EXPECT_EQ(capture.Feature[1], 4);
    EXPECT_EQ(capture.Feature[2], 6);
    ASSERT_EQ(library.Calls().size(), 1u);
    EXPECT_EQ(library.Calls()[0].device.Word0, 7u);

    ConfDeviceRecord render;
    render.Info = Device(1, 1, 1);
    EXPECT_FALSE(cmedia::ReadSupportFeature(library, render));
    EXPECT_EQ(render.Feature[0], 0);
}

}  // namespace
