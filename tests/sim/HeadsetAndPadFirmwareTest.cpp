// The headset and mouse-pad models over the virtual bus, through the HID functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/hid/Hid.h"
#include "sim/HeadsetFirmware.h"
#include "sim/MousePadFirmware.h"
#include "tests/platform/hid/HidTestSupport.h"

namespace {

// Plugs the headset and mouse-pad models on the virtual bus and checks them from both ends: the
// paths and reports a host sees, and the records the models keep. The fixture resets the shared
// bus before and after each test and closes the handles left in `files` before the last reset.
// Paths are picked by a piece of their text, which may be a product alone or a vendor and product
// together. The models are first plugged as objects made by the test, then through the names they
// register on the bus.
class HeadsetAndPad : public testing::Test {
protected:
    void SetUp() override {
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
    }
    void TearDown() override {
        for (HANDLE file : files) CloseHandle(file);
        hid::TheVirtualBus().Reset();
    }

    std::vector<std::wstring> Paths(const wchar_t* pid) {
        std::vector<std::wstring> paths;
        for (const auto& path : hidtest::EnumeratePaths())
            if (path.find(pid) != std::wstring::npos) paths.push_back(path);
        return paths;
    }

    std::vector<HANDLE> files;
};

TEST_F(HeadsetAndPad, HeadsetRecordsItsLedOutputReportsOnItsSingleCollection) {
    auto headset = std::make_shared<sim::HeadsetFirmware>();
    ASSERT_TRUE(headset->Plug(sim::Link::Cable));
    const std::vector<std::wstring> paths = Paths(L"vid_0c76&pid_1630");
    ASSERT_EQ(paths.size(), 1u);
    // The interface number is part of the path, but a collection number is not, because Windows
    // adds "&col" when an interface has several top-level collections.
    EXPECT_NE(paths[0].find(L"&mi_03"), std::wstring::npos);
    EXPECT_EQ(paths[0].find(L"&col"), std::wstring::npos);

    files.push_back(hidtest::OpenShared(paths[0]));
    for (uint8_t reg : {0xAA, 0xAD}) {
        // Bytes not listed are zero up to the full report size. The two reports differ in byte 2
        // alone, which shows that they are kept apart and in order.
        uint8_t report[sim::HeadsetFirmware::kLedReportSize] = {0xFF, 0x22, reg, 0, 247, 1, 2};
        HidD_SetOutputReport(files[0], report, sizeof report);
    }
    const auto reports = headset->LedReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].size(), sim::HeadsetFirmware::kLedReportSize);
    EXPECT_EQ(reports[0][2], 0xAA);
    EXPECT_EQ(reports[1][2], 0xAD);
    EXPECT_EQ(reports[1][4], 247);
}

TEST_F(HeadsetAndPad, PadChangedOnTheDeviceKeepsItsRecordAndReportsTheSyncCode) {
    auto pad = std::make_shared<sim::MousePadFirmware>();
    ASSERT_TRUE(pad->Plug(sim::Link::Cable));
    EXPECT_EQ(pad->InfoBlock()[5], sim::MousePadFirmware::kLeds);
    EXPECT_FALSE(Paths(L"vid_320f&pid_1004").empty());
    std::vector<uint8_t> record(sim::MousePadFirmware::kRecordSize, 0);
    // The caller's 9 is not stored: byte 0 comes back as 0, while bytes 1 and 6 are kept as given.
    record[0] = 9;
    record[1] = 5;
    record[6] = 200;
    EXPECT_TRUE(pad->ChangeLightOnPad(record));
    const std::vector<uint8_t> stored = pad->Memory(sim::Region::ProfileMemory, 0, sim::MousePadFirmware::kRecordSize);
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ(stored[1], 5);
    EXPECT_EQ(stored[6], 200);
    pad->SetPower(40, true);
    // The level of 40 appears twice, at offsets 0 and 4, and the second argument appears as the 1
    // at offset 1.
    EXPECT_EQ(pad->Memory(sim::Region::PowerStatus, 0, 6), (std::vector<uint8_t>{40, 1, 0, 0, 40, 0}));
}

TEST_F(HeadsetAndPad, RegisteredUnderTheirNames) {
    sim::RegisterHeadsetModel(hid::TheVirtualBus());
    sim::RegisterMousePadModel(hid::TheVirtualBus());
    std::string error;
    // Registering just makes a name known; the paths appear once the models are plugged by it.
    // Both names must match what the two calls above registered.
    ASSERT_TRUE(hid::TheVirtualBus().PlugModels({"headset", "mousepad"}, &error)) << error;
    EXPECT_EQ(Paths(L"pid_1630").size(), 1u);
    EXPECT_FALSE(Paths(L"pid_1004").empty());
}

}  // namespace
