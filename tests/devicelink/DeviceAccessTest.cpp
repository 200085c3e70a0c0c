// Supported devices whose hidraw nodes the system refuses to open: the survey `make run` makes,
// and the discovery thread's report, on the fake sysfs tree (a keyboard on hidraw1, a mouse's
// receiver on hidraw10) with a kernel that refuses every open.
#include "devicelink/DeviceAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devicelink/WindowMessages.h"
#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"
#include "sim/ReportDescriptors.h"
#include "tests/devicelink/DiscoveryThreadFixture.h"
#include "tests/support/RefusingHidrawKernel.h"
#include "tests/support/TestEnvironment.h"

namespace {

class DeviceAccessTest : public testing::Test {
protected:
    void TearDown() override
    {
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
    }

    testsupport::ScopedUserFolders folders;
};

TEST_F(DeviceAccessTest, TheSurveyNamesEachRefusedDeviceWhyAndTheFix)
{
    struct Case {
        int error;
        std::vector<std::string> told;   // in the text, in order
    };
    const std::string keyboard = "the keyboard (/dev/hidraw1) cannot be opened: ";
    const std::string receiver = "the mouse's receiver (/dev/hidraw10) cannot be opened: ";
    const std::string rule = "Install the udev rule (sudo cmake --install build, or copy "
                             "tools/install/70-karvo-sela.rules to /etc/udev/rules.d), then replug the device.\n";
    const std::string held = "Another program holds it; it is taken as soon as that program lets it go.\n";
    const Case cases[] = {
        {EACCES, {"KARVO Sela V2: " + keyboard + "Permission denied. " + rule,
                  "KARVO Sela V2: " + receiver + "Permission denied. " + rule}},
        {EPERM, {keyboard + "Operation not permitted. " + rule}},
        {EBUSY, {keyboard + "Device or resource busy. " + held, receiver + "Device or resource busy. " + held}},
        // A node not made yet, or whose device has just left, is a plug in progress.
        {ENOENT, {}},
        {ENODEV, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        testsupport::InstallRefusingHidraw(c.error);
        std::ostringstream out;
        EXPECT_EQ(SurveySupportedDevices(out), 2);
        const std::string text = out.str();
        std::size_t at = 0;
        for (const std::string& part : c.told) {
            const std::size_t found = text.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << "\nin:\n" << text;
            at = found == std::string::npos ? at : found + part.size();
        }
        if (c.told.empty())
            EXPECT_EQ(text, "");
        else
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "each node once:\n" << text;
    }
}

TEST_F(DeviceAccessTest, TheSurveysExitCodeTellsWhetherADeviceOpens)
{
    testsupport::InstallRefusingHidraw(EACCES, folders.Root());   // a sysfs without hidraw nodes
    std::ostringstream none;
    EXPECT_EQ(SurveySupportedDevices(none), 1);
    EXPECT_EQ(none.str(), "");

    hid::UseVirtualBackend();
    sim::FirmwareConfig config;
    config.cable = sim::VendorDevice(0x320F, 0x50EF, 1, true);
    const auto mouse = std::make_shared<sim::DeviceFirmware>(config);
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    std::ostringstream opened;
    EXPECT_EQ(SurveySupportedDevices(opened), 0);
    EXPECT_EQ(opened.str(), "");
}

// What the discovery thread tells its window of the refused nodes.
class DiscoveryRefusalTest : public devicelinktest::DiscoveryThreadFixture {
protected:
    void OnMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_DEVICE_REFUSED)
            told.push_back(*reinterpret_cast<const DeviceAccessProblem*>(lParam));
    }

    std::vector<DeviceAccessProblem> told;
};

TEST_F(DiscoveryRefusalTest, EachRefusedNodeIsToldOnceWhileTheScanKeepsTrying)
{
    const auto kernel = testsupport::InstallRefusingHidraw(EACCES);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    ASSERT_TRUE(PumpUntil([&] { return told.size() == 2; }));
    // Four collections of two nodes are tried on every pass: three more passes at least.
    const int opens = kernel->Opens();
    ASSERT_TRUE(PumpUntil([&] { return kernel->Opens() >= opens + 12; })) << "the scan tries again";
    discovery_.StopDeviceScan();
    win::PumpPendingMessages();
    const std::string errors = testing::internal::GetCapturedStderr();

    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].Node, "/dev/hidraw1");
    EXPECT_EQ(told[0].Kind, kKindKeyboard);
    EXPECT_EQ(told[0].ProductId, 0x505B);
    EXPECT_EQ(told[0].InterfaceNumber, 1);
    EXPECT_EQ(told[0].Error, EACCES);
    EXPECT_EQ(told[1].Node, "/dev/hidraw10");
    EXPECT_EQ(told[1].Kind, kKindMouseReceiver);
    for (const DeviceAccessProblem& problem : told) {
        const std::string line = "KARVO Sela V2: " + DeviceAccessText(problem) + "\n";
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
        EXPECT_EQ(errors.find(line), errors.rfind(line)) << "told once: " << errors;
    }
    for (int slot = 0; slot < discovery_.GetSlotCount(); ++slot)
        EXPECT_EQ(discovery_.GetSlot(slot).Present, 0) << slot;
}

}  // namespace
