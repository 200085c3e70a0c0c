// The run-time plug control: the virtual devices by their names, the commands that plug, unplug
// and fault them, and those commands coming from another process through the message port.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/VirtualBus.h"
#include "platform/win/MessagePort.h"
#include "sim/MouseFirmware.h"
#include "sim/PlugCommand.h"
#include "sim/PlugControl.h"
#include "sim/VirtualDevices.h"
#include "tests/devices/FirmwareChannelTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/HangDeadline.h"

namespace {

// Plugs, unplugs and faults virtual devices by name, first by direct calls and then from a
// separate process through the message port. A command given as words is parsed into an action and
// a device number, and those two numbers are what gets run. The fixture registers the devices on a
// fresh bus, and tests ask the firmware found under a name whether it is plugged. The last test
// plugs all devices at once and reads their order from the bus.
class PlugControl : public VirtualFirmwareTest<sim::MouseFirmware> {
protected:
    void SetUp() override
    {
        VirtualFirmwareTest::SetUp();
        sim::RegisterVirtualDevices();
    }
    void TearDown() override
    {
        // The port closes first, so that no command from another process can arrive while the base
        // fixture takes the devices away.
        win::CloseMessagePort();
        VirtualFirmwareTest::TearDown();
    }
    // False means either that the words do not form a command or that the command could not be
    // carried out. Tests that care which of the two it was call the parser directly.
    static bool Run(const char* action, const char* device, const char* fault = "")
    {
        const auto command = sim::ParsePlugCommand(action, device, fault);
        return command && sim::RunPlugCommand(command->action, command->device);
    }
    // A name ending in "-receiver" is asked about its receiver link, and the others about their
    // cable. A name with no firmware counts as not plugged.
    static bool Plugged(const std::string& name)
    {
        const auto firmware = sim::FirmwareNamed(name);
        const bool receiver = name.ends_with("-receiver");
        return firmware && firmware->IsPlugged(receiver ? sim::Link::Receiver : sim::Link::Cable);
    }

    testsupport::ScopedUserFolders folders;
};

TEST_F(PlugControl, EachDeviceIsPluggedAndUnpluggedByItsName)
{
    for (const std::string_view name : sim::kPlugDeviceNames) {
        const std::string device(name);
        SCOPED_TRACE(device);
        EXPECT_TRUE(Run("plug", device.c_str()));
        EXPECT_TRUE(Plugged(device));
        // Plugged again, it stays one device.
        const auto firmware = sim::FirmwareNamed(device);
        // The second plug must succeed and leave the same firmware object in place, so state held
        // in it is not lost.
        EXPECT_TRUE(Run("plug", device.c_str()));
        EXPECT_EQ(sim::FirmwareNamed(device), firmware);
        EXPECT_TRUE(Run("unplug", device.c_str()));
        EXPECT_FALSE(Plugged(device));
    }
}

TEST_F(PlugControl, AFaultedDeviceStopsAnsweringUntilItsFaultsAreCleared)
{
    ASSERT_TRUE(Run("plug", "mouse"));
    CDeviceChannel channel;
    {
        const std::wstring path =
            FindVirtualPath(sim::MouseFirmware::kVendorId, sim::MouseFirmware::kCableProductId, 4);
        // The transport lock is held while the interface is opened and the channel marked as
        // connected. The scope ends before the first write, which goes through the channel itself.
        std::lock_guard<CDeviceChannel::Lock> guard(channel.TransportLock());
        ASSERT_EQ(channel.CableInterface().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE), 1);
        channel.SetOpen(1);
        channel.SetConnectionType(1);
    }
    uint8_t mark = 2;
    EXPECT_EQ(channel.WriteProfileMemory(&mark, 1, 0), kChannelDone);
    ASSERT_TRUE(Run("fault", "mouse", "status-error"));
    // Two requests in a row must fail: a fault ordered by command lasts until it is cleared and
    // does not end after one strike.
    for (int request = 0; request < 2; ++request)
        EXPECT_NE(channel.WriteProfileMemory(&mark, 1, 0), kChannelDone) << "request " << request;
    ASSERT_TRUE(Run("clear", "mouse"));
    EXPECT_EQ(channel.WriteProfileMemory(&mark, 1, 0), kChannelDone);
}

TEST_F(PlugControl, CommandsThatNameNothingAreRefused)
{
    // In turn: an unknown device, an unknown action, an unknown fault, a fault given to an action
    // that takes none, and a fault action with no fault named.
    const struct {
        const char* action;
        const char* device;
        const char* fault;
    } kRefused[] = {{"plug", "trackball", ""}, {"eject", "mouse", ""}, {"fault", "mouse", "smoke"},
                    {"plug", "mouse", "no-reply"}, {"fault", "mouse", ""}};
    for (const auto& refused : kRefused)
        EXPECT_FALSE(sim::ParsePlugCommand(refused.action, refused.device, refused.fault))
            << refused.action << " " << refused.device << " " << refused.fault;
    // Numbers can reach this call without passing the parser, so it checks them itself. The device
    // numbers tried are one past the last name and -1, and the fault number is one past the last
    // fault.
    EXPECT_FALSE(sim::RunPlugCommand(sim::kPlugActionPlug, static_cast<LPARAM>(sim::kPlugDeviceNames.size())));
    EXPECT_FALSE(sim::RunPlugCommand(sim::kPlugActionPlug, -1));
    EXPECT_FALSE(sim::RunPlugCommand(sim::kPlugActionFirstFault + sim::kPlugFaultNames.size(), 2));
    // The words are valid here, so the refusal comes from running the command.
    EXPECT_FALSE(Run("unplug", "headset")) << "nothing of that name is plugged";
}

TEST_F(PlugControl, AnotherProcessPlugsThroughThePortOnceTheCommandsAreAccepted)
{
    std::string error;
    ASSERT_TRUE(win::OpenMessagePort(&error)) << error;
    // The tool's path is quoted for the shell in case it holds spaces. The result is the wait
    // status from std::system, where 0 means a clean exit.
    const auto send = [](const char* arguments) {
        return std::system((std::string("'") + SELA_SEND_TOOL + "' --virtual " + arguments).c_str());
    };
    // Without the acceptance the port drops the command (a program on the machine's devices).
    std::atomic<bool> marked{false};
    // A second message with a handler of its own, used as a marker. The flag is atomic because the
    // test's thread polls it while the handler may run on another one.
    ASSERT_TRUE(win::HandleCrossProcess(L"{5E1A0000-7E57-4D0C-8A2B-000000000038}", [&](WPARAM, LPARAM) { marked = true; }));
    ASSERT_EQ(send("plug mousepad"), 0);
    // Sent after the plug command and to the same port, so once the marker has arrived the command
    // has had its turn. That makes the check for no mouse pad meaningful without a fixed wait.
    ASSERT_TRUE(win::SendCrossProcess(L"{5E1A0000-7E57-4D0C-8A2B-000000000038}", 0, 0));
    // Polls every 5 ms until the condition holds or the deadline passes, then tests it one last
    // time so that a late success still counts.
    const auto wait = [](const auto& condition) {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return condition();
    };
    ASSERT_TRUE(wait([&] { return marked.load(); }));
    EXPECT_FALSE(Plugged("mousepad"));
    // From here the same command from the tool takes effect, which shows that the first one was
    // dropped for lack of acceptance and not for its wording.
    ASSERT_TRUE(sim::AcceptPlugCommands());
    ASSERT_EQ(send("plug mousepad"), 0);
    EXPECT_TRUE(wait([&] { return Plugged("mousepad"); }));
    ASSERT_EQ(send("unplug mousepad"), 0);
    EXPECT_TRUE(wait([&] { return !Plugged("mousepad"); }));
    // The tool itself refuses an unknown name with exit code 2. WEXITSTATUS takes that code out of
    // the wait status.
    EXPECT_EQ(WEXITSTATUS(send("plug trackball 2>/dev/null")), 2);
}

// Every device plugged at once goes in the device table's order: the keyboard first, the headset
// last, so the first page the program shows is the keyboard's.
TEST_F(PlugControl, AllDevicesArePluggedInTheDeviceTablesOrder)
{
    const std::vector<std::string> order = {"keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "mousepad",
                                            "headset"};
    EXPECT_EQ(hid::TheVirtualBus().ModelNames(), order);
    std::string error;
    // An empty list of names plugs all the registered models.
    ASSERT_TRUE(hid::TheVirtualBus().PlugModels({}, &error)) << error;
    std::vector<std::wstring> paths;
    ASSERT_TRUE(hid::TheVirtualBus().Enumerate(paths));
    std::vector<std::wstring> products;
    // Takes the four characters after "pid_" and skips a product equal to the one before it, since
    // a device can have several paths. Only neighbours are merged, so a device whose paths were
    // split by another's would be listed twice and fail the comparison.
    for (const std::wstring& path : paths)
        if (const std::wstring product = path.substr(path.find(L"pid_") + 4, 4);
            products.empty() || products.back() != product)
            products.push_back(product);
    EXPECT_EQ(products, (std::vector<std::wstring>{L"505b", L"0000", L"50ef", L"221d", L"1004", L"1630"}));
}

}  // namespace
