// Supported devices whose hidraw nodes the system refuses to open: the survey `make run` makes,
// and the discovery thread's report, on the fake sysfs tree (a keyboard on hidraw1, a mouse's
// receiver on hidraw10) with a kernel that refuses every open, or nodes this user may not open;
// the fix named depends on the udev rule found and on how the program was installed.
#include "devicelink/DeviceAccess.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devicelink/WindowMessages.h"
#include "platform/hid/HidrawIo.h"
#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"
#include "sim/ReportDescriptors.h"
#include "tests/devicelink/DiscoveryThreadFixture.h"
#include "tests/support/RefusingHidrawKernel.h"
#include "tests/support/TestEnvironment.h"

namespace {

class DeviceAccessTest : public testing::Test {
protected:
    // A machine without the udev rule, whatever this one has; the program run from its build tree.
    void SetUp() override { SetUdevSystemRoot(System()); }
    void TearDown() override
    {
        SetUdevSystemRoot("");
        hid::UseVirtualBackend();
        hid::TheVirtualBus().Reset();
    }

    std::string System() const { return folders.Root() + "/system"; }
    void Put(const std::string& file, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(System() + file).parent_path());
        std::ofstream(System() + file) << text;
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
    const std::string rule = "Install the udev rule from the source tree (sudo cmake --install build, or sudo "
                             "tools/install-udev-rule), then replug the device.\n";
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

TEST_F(DeviceAccessTest, TheFixFitsTheRuleFoundAndHowTheProgramWasInstalled)
{
    const std::string seatless = "A session without a seat (over ssh, for one) gets no access from the rule.";
    struct Case {
        const char* name;
        std::vector<std::string> files;   // made on the machine
        bool fromThePackage;
        std::string fix;
    };
    const Case cases[] = {
        {"the package's rule", {"/usr/lib/udev/rules.d/70-karvo-sela.rules"}, true,
         "The udev rule is installed (/usr/lib/udev/rules.d/70-karvo-sela.rules): reload the rules (sudo udevadm "
         "control --reload-rules), then replug the device. " + seatless},
        {"cmake --install's rule", {"/usr/local/lib/udev/rules.d/70-karvo-sela.rules"}, false,
         "The udev rule is installed (/usr/local/lib/udev/rules.d/70-karvo-sela.rules)"},
        {"a local rule hides the others",
         {"/usr/lib/udev/rules.d/70-karvo-sela.rules", "/etc/udev/rules.d/70-karvo-sela.rules"}, true,
         "The udev rule is installed (/etc/udev/rules.d/70-karvo-sela.rules)"},
        {"another rule is not ours", {"/etc/udev/rules.d/70-other.rules"}, true,
         "The package's udev rule is missing: reinstall the package (sudo apt install --reinstall karvo-sela-v2), "
         "then replug the device."},
        {"a source tree", {}, false,
         "Install the udev rule from the source tree (sudo cmake --install build, or sudo tools/install-udev-rule), "
         "then replug the device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RemoveTree(System());
        for (const std::string& file : c.files)
            Put(file, "# a rule\n");
        // The program where the package puts it, or where cmake --install does.
        SetUdevSystemRoot(System(), c.fromThePackage ? "/usr/libexec/karvo-sela-v2/sela"
                                                     : "/usr/local/libexec/karvo-sela-v2/sela");
        testsupport::InstallRefusingHidraw(EACCES);
        std::ostringstream out;
        EXPECT_EQ(SurveySupportedDevices(out), 2);
        EXPECT_NE(out.str().find("the keyboard (/dev/hidraw1) cannot be opened: Permission denied. " + c.fix),
                  std::string::npos)
            << out.str();
    }
}

// What the survey tells in a child process without the capabilities that let root past file
// permissions, so that a node's permission bits stop whichever user runs the test.
std::string SurveyWithoutOverridingPermissions()
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        bool dropped = ::syscall(SYS_capget, &header, caps) == 0;
        caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = dropped && ::syscall(SYS_capset, &header, caps) == 0;
        std::ostringstream out;
        const int code = dropped ? SurveySupportedDevices(out) : -1;
        const std::string text = out.str();
        const bool written = ::write(pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written && code == 2 ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the survey failed: " + text;
}

// Nodes the kernel itself refuses for their permissions, found on the fake sysfs tree.
TEST_F(DeviceAccessTest, ANodeThisUserCannotOpenIsToldWithTheRuleAsFound)
{
    const std::string dev = folders.Root() + "/dev";
    std::filesystem::create_directories(dev);
    for (const char* node : {"hidraw1", "hidraw10"}) {
        std::ofstream(dev + "/" + node).put('\0');
        std::filesystem::permissions(dev + "/" + node, std::filesystem::perms::none);
    }
    Put("/etc/udev/rules.d/70-karvo-sela.rules", "# a rule\n");
    hid::InstallBackend(hid::MakeHidrawBackend(testsupport::TestDataPath("hid/sysfs"), dev, hid::KernelHidrawIo()));
    const std::string text = SurveyWithoutOverridingPermissions();
    for (const char* node : {"hidraw1) cannot be opened", "hidraw10) cannot be opened"})
        EXPECT_NE(text.find(dev + "/" + node + ": Permission denied. The udev rule is installed "
                                                "(/etc/udev/rules.d/70-karvo-sela.rules): reload the rules"),
                  std::string::npos)
            << text;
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
