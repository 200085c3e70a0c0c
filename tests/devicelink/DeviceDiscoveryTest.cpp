/*
 * Checks how HID interfaces are matched to the rows of a fixed slot table, first by calling the
 * slot methods directly and then by running the discovery thread on a virtual bus. In the threaded
 * tests a simulated mouse is plugged or unplugged, the thread notifies a window, and OnMessage
 * stores each notice with a copy of the slot in notices_, which the tests count. The window
 * belongs to the test thread, so a notice is handled only while the test pumps messages. Counts
 * are running totals: a second arrival of both mouse interfaces is awaited as 4, not 2.
 */
#include "devicelink/DeviceDiscovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "devicelink/DeviceTables.h"
#include "devicelink/WindowMessages.h"
#include "platform/hid/Backend.h"
#include "platform/hid/VirtualBus.h"
#include "platform/win/DebugLog.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Sync.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"
#include "sim/DeviceFirmware.h"
#include "sim/ReportDescriptors.h"
#include "tests/devicelink/DiscoveryThreadFixture.h"
#include "tests/support/HangDeadline.h"

namespace {

using namespace std::chrono_literals;

// Slots are numbered like the rows of HidInterfaceTable, where product 0x50EF has collection 4 in
// row 4 and collection 3 in row 5. Reordering that table means changing both constants.
constexpr int kMouseCommandSlot = 4;
constexpr int kMouseConsumerSlot = 5;

// Leaves Kind and SubKind at zero, since a path and an opened device do not tell them; ClaimSlot
// fills them in from the matching row.
DeviceIdInfo Candidate(std::uint16_t vid, std::uint16_t pid, std::uint16_t mi, std::uint16_t col,
                       std::uint16_t page, std::uint16_t usage, const wchar_t* path)
{
    DeviceIdInfo info;
    info.VendorId = vid;
    info.ProductId = pid;
    info.InterfaceNumber = mi;
    info.CollectionNumber = col;
    info.UsagePage = page;
    info.Usage = usage;
    info.Path = path;
    return info;
}

TEST(DeviceSlots, ClaimFillsKindAndTakesTheMatchingSlot)
{
    CDeviceDiscovery slots;
    slots.InitDeviceSlots();
    ASSERT_EQ(slots.GetSlotCount(), HidInterfaceTableCount);
    EXPECT_FALSE(slots.AllSlotsTaken());

    DeviceIdInfo mouse = Candidate(0x320F, 0x50EF, 1, 4, 0xFF1C, 0x92, L"p1");
    EXPECT_TRUE(slots.IsSlotAvailable(mouse));
    int slot = -1;
    ASSERT_TRUE(slots.ClaimSlot(mouse, slot));
    EXPECT_EQ(slot, kMouseCommandSlot);
    EXPECT_EQ(mouse.Kind, kKindMouse);
    EXPECT_EQ(mouse.SubKind, kSubKindCommand);
    EXPECT_EQ(slots.GetSlot(slot).Present, 1);
    EXPECT_EQ(slots.GetSlot(slot).Path, CDuiString(L"p1"));

    // The same identity again finds no free slot and changes nothing.
    DeviceIdInfo twin = Candidate(0x320F, 0x50EF, 1, 4, 0xFF1C, 0x92, L"p2");
    EXPECT_FALSE(slots.IsSlotAvailable(twin));
    EXPECT_FALSE(slots.ClaimSlot(twin, slot));
    // The refused claim must not have written its own path over that of the owner.
    EXPECT_EQ(slots.GetSlot(kMouseCommandSlot).Path, CDuiString(L"p1"));
}

TEST(DeviceSlots, WrongUsageIsNeverClaimed)
{
    CDeviceDiscovery slots;
    slots.InitDeviceSlots();
    // Vendor, product, interface and collection all fit row 4; only the page differs, 0xFF00
    // against 0xFF1C. So the slot looks available at first, and the claim, which also compares the
    // usage, is what refuses it.
    DeviceIdInfo wrongPage = Candidate(0x320F, 0x50EF, 1, 4, 0xFF00, 0x92, L"p");
    EXPECT_TRUE(slots.IsSlotAvailable(wrongPage));   // usage is only known once opened
    // Starts at -1 so that the check after the claim shows a refusal leaves the output alone.
    int slot = -1;
    EXPECT_FALSE(slots.ClaimSlot(wrongPage, slot));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(slots.GetSlot(kMouseCommandSlot).Present, 0);
}

TEST(DeviceSlots, LookupsAndTableMatching)
{
    CDeviceDiscovery slots;
    slots.InitDeviceSlots();
    struct Case {
        DeviceIdInfo candidate;
        bool available;
    };
    // Zeros in the table are compared as numbers and do not stand for "any value". Product 0x0000
    // fits the receiver row but 0x0001 does not, and the headset row with collection 0 refuses the
    // same headset with collection 3.
    const Case cases[] = {
        {Candidate(0x320F, 0x0000, 1, 4, 0xFF1C, 0x92, L"r"), true},    // keyboard receiver
        {Candidate(0x320F, 0x0001, 1, 4, 0xFF1C, 0x92, L"r"), false},
        {Candidate(0x0C76, 0x1630, 3, 0, 0x0C, 0x01, L"h"), true},      // headset, no collection
        {Candidate(0x0C76, 0x1630, 3, 3, 0x0C, 0x01, L"h"), false},
        {Candidate(0x320F, 0x505B, 0, 0, 0x01, 0x06, L"k"), false},     // boot interface
    };
    for (const Case& c : cases)
        EXPECT_EQ(slots.IsSlotAvailable(c.candidate), c.available) << c.candidate.ProductId;

    // The kind is part of the search: product 0x221D is listed as a mouse receiver, so the same
    // numbers with the plain mouse kind give -1.
    EXPECT_EQ(CDeviceDiscovery::FindSlotRow(0x320F, 0x221D, kKindMouseReceiver, kSubKindConsumer), 7);
    EXPECT_EQ(CDeviceDiscovery::FindSlotRow(0x320F, 0x221D, kKindMouse, kSubKindConsumer), -1);
    EXPECT_EQ(CDeviceDiscovery::FindDeviceTabRow(0x0C76, 0x1630, kKindHeadset, 0), kTabRowHeadset);
    EXPECT_EQ(CDeviceDiscovery::FindDeviceTabRow(0x320F, 0x505B, kKindKeyboard, 0), kTabRowKeyboard);
    // The tab rows all carry subkind 0, so the consumer subkind 0xFF finds none, even for a known
    // keyboard.
    EXPECT_EQ(CDeviceDiscovery::FindDeviceTabRow(0x320F, 0x505B, kKindKeyboard, 0xFF), -1);

    // Without InitDeviceSlots there is no free slot to be found, so the answer is true. A caller
    // that forgets the call sees a full table rather than an empty one.
    CDeviceDiscovery empty;
    EXPECT_TRUE(empty.AllSlotsTaken());
}

// The vendor interface with the right collection numbers but other usages.
std::vector<std::uint8_t> ForeignInterfaceDescriptor()
{
    std::vector<std::uint8_t> descriptor = sim::VendorInterfaceDescriptor();
    // The page is stored low byte first, so 06 1C FF stands for 0xFF1C, and clearing the middle
    // byte gives 0xFF00 without changing the length. Writing the bound as i + 2 < size keeps the
    // three-byte look inside the vector and cannot wrap below zero for a short one.
    for (std::size_t i = 0; i + 2 < descriptor.size(); ++i) {
        if (descriptor[i] == 0x06 && descriptor[i + 1] == 0x1C && descriptor[i + 2] == 0xFF)
            descriptor[i + 1] = 0x00;   // usage page 0xFF00
    }
    return descriptor;
}

// The virtual bus, counting its enumerations, and telling of plugs and unplugs or not.
class CountingBackend final : public hid::Backend {
public:
    explicit CountingBackend(bool tellsChanges) : tellsChanges_(tellsChanges) {}
    bool Enumerate(std::vector<std::wstring>& paths) override
    {
        // Counted before the call is passed on, so a listing that fails counts as well.
        ++enumerations;
        return bus_->Enumerate(paths);
    }
    bool Open(const hid::HidPath& path, bool access, hid::OpenedInterface& opened, DWORD& error) override
    {
        return bus_->Open(path, access, opened, error);
    }
    bool ReportsChanges() const override { return tellsChanges_; }

    // Atomic because the discovery thread raises it while the test thread reads it.
    std::atomic<int> enumerations{0};

private:
    // Listing and opening are passed on to the usual virtual backend, so a device plugged into the
    // bus is seen through this wrapper too.
    const std::shared_ptr<hid::Backend> bus_ = hid::MakeVirtualBackend();
    const bool tellsChanges_;
};

// The mouse's command interface path as the debug output names it.
std::wstring FindPathIn(const std::string& text)
{
    const std::size_t at = text.find("hid#vid_320f&pid_50ef&mi_01&col04#");
    // The path ends at the next space or line break. If neither follows, find_first_of gives npos,
    // and npos - at is still large enough for substr to take the rest of the text.
    return at == std::string::npos ? L"" : win::Utf8ToWide(text.substr(at, text.find_first_of(" \n", at) - at));
}

struct Notice {
    UINT message;
    WPARAM slot;
    DeviceIdInfo state;   // the slot as the handler saw it
};

// What the discovery thread tells its window of plugs and unplugs.
class DiscoveryThreadTest : public devicelinktest::DiscoveryThreadFixture {
protected:
    void SetUp() override
    {
        // The number of a registered message is known only at run time. It is fetched before the
        // base class creates the window, so OnMessage can compare against it from the first
        // message on.
        productMessage_ = RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG);
        DiscoveryThreadFixture::SetUp();
    }
    void OnMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_DEVICE_ARRIVED || message == WM_DEVICE_REMOVED || message == productMessage_)
            notices_.push_back({message, wParam, discovery_.GetSlot(static_cast<int>(wParam))});
    }

    // Each call builds a separate device with the same vendor and product, which the twin test
    // needs. Nothing is on the bus until Plug is called. A descriptor passed in replaces that of
    // the interface at index 1, which holds the collections the slots are matched by.
    std::shared_ptr<sim::DeviceFirmware> Mouse(std::vector<std::uint8_t> vendorInterface = sim::VendorInterfaceDescriptor())
    {
        sim::FirmwareConfig config;
        config.cable = sim::VendorDevice(0x320F, 0x50EF, 1, true);
        config.cable->interfaces[1].reportDescriptor = std::move(vendorInterface);
        return std::make_shared<sim::DeviceFirmware>(config);
    }

    int Count(UINT message) const
    {
        int n = 0;
        for (const Notice& notice : notices_)
            n += notice.message == message ? 1 : 0;
        return n;
    }
    std::vector<WPARAM> Slots(UINT message) const
    {
        std::vector<WPARAM> slots;
        for (const Notice& notice : notices_)
            if (notice.message == message)
                slots.push_back(notice.slot);
        return slots;
    }

    UINT productMessage_ = 0;
    // Filled and read on the test thread alone, since handlers run while it pumps, so it needs no
    // lock.
    std::vector<Notice> notices_;
};

TEST_F(DiscoveryThreadTest, TheHidChannelTellsWhatIsFoundClaimedOpenedClosedAndReleased)
{
    auto mouse = Mouse();
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    // The channel is switched on and the capture begun before the scan starts, or the first
    // "found" lines could be missed.
    win::SetDebugChannels(static_cast<unsigned>(win::DebugChannel::Hid));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) == 2; }));
    mouse->Unplug(sim::Link::Cable);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_REMOVED) == 2; }));
    // The scan is stopped before the captured text is collected, so the text is complete when it
    // is searched.
    discovery_.StopDeviceScan();
    win::SetDebugChannels(0);
    const std::string text = testing::internal::GetCapturedStderr();
    const std::string path = win::WideToUtf8(FindPathIn(text));
    ASSERT_FALSE(path.empty()) << text;
    // Each line is searched for by itself, so their order is not checked.
    for (const std::string& line : {"sela hid: found " + path + "\n", "sela hid: open " + path + " (read): opened, error 0\n",
                                    "sela hid: claimed slot 4 (mouse) for " + path + "\n", "sela hid: closed " + path + "\n",
                                    "sela hid: released slot 4: " + path + " has gone\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
}

TEST_F(DiscoveryThreadTest, PlugAndUnplugAreReportedWithTheirSlots)
{
    auto mouse = Mouse();
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) == 2; }));
    std::vector<WPARAM> arrived = Slots(WM_DEVICE_ARRIVED);
    // The two interfaces may arrive in either order, so the slots are sorted before they are
    // compared.
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(arrived, (std::vector<WPARAM>{kMouseCommandSlot, kMouseConsumerSlot}));
    for (const Notice& notice : notices_) {
        // The product message lands in the same list and is passed over here.
        if (notice.message != WM_DEVICE_ARRIVED)
            continue;
        // The copy was made inside the handler, so this shows that the slot is already marked and
        // its path filled in when the window is told.
        EXPECT_EQ(notice.state.Present, 1);
        EXPECT_NE(notice.state.Path.str().find(notice.slot == kMouseCommandSlot ? L"&col04" : L"&col03"),
                  std::wstring::npos);
    }

    mouse->Unplug(sim::Link::Cable);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_REMOVED) == 2; }));
    std::vector<WPARAM> removed = Slots(WM_DEVICE_REMOVED);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<WPARAM>{kMouseCommandSlot, kMouseConsumerSlot}));
    // A released slot must be blank again, or the device could not claim it on the next plug.
    for (int slot : {kMouseCommandSlot, kMouseConsumerSlot}) {
        EXPECT_EQ(discovery_.GetSlot(slot).Present, 0);
        EXPECT_TRUE(discovery_.GetSlot(slot).Path.IsEmpty());
    }

    // Plugged again, it arrives again.
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) == 4; }));
    // The product message belongs to the scan and not to a device, so the second plug does not
    // repeat it.
    EXPECT_EQ(Count(productMessage_), 1);
}

TEST_F(DiscoveryThreadTest, ProductMessageIsPostedOnceWithNoDevice)
{
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    ASSERT_TRUE(PumpUntil([&] { return Count(productMessage_) == 1; }));
    // Leaves the thread time for further passes, in which a second post would show up.
    PumpFor(350ms);
    EXPECT_EQ(Count(productMessage_), 1);
    EXPECT_EQ(notices_.size(), 1u);
}

TEST_F(DiscoveryThreadTest, ForeignUsagesAreNeverClaimed)
{
    auto foreign = Mouse(ForeignInterfaceDescriptor());
    ASSERT_TRUE(foreign->Plug(sim::Link::Cable));
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    ASSERT_TRUE(PumpUntil([&] { return Count(productMessage_) == 1; }));
    PumpFor(350ms);
    // Only the vendor page was altered, so the consumer interface with collection 3 still gets its
    // slot.
    EXPECT_EQ(Slots(WM_DEVICE_ARRIVED), std::vector<WPARAM>{kMouseConsumerSlot});
    EXPECT_EQ(discovery_.GetSlot(kMouseCommandSlot).Present, 0);
}

TEST_F(DiscoveryThreadTest, SecondTwinWaitsForTheSlot)
{
    auto first = Mouse();
    auto second = Mouse();
    ASSERT_TRUE(first->Plug(sim::Link::Cable));
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) == 2; }));
    // A copy, because the slot is overwritten once the second device takes it.
    const CDuiString firstPath = discovery_.GetSlot(kMouseCommandSlot).Path;
    ASSERT_TRUE(second->Plug(sim::Link::Cable));
    // The second mouse is on the bus but both of its slots are held, so no notice may come.
    PumpFor(300ms);
    EXPECT_EQ(Count(WM_DEVICE_ARRIVED), 2);

    first->Unplug(sim::Link::Cable);
    // Releasing the first mouse frees both slots, and a later pass must find the waiting twin
    // without it being plugged again: two arrivals before and two now make 4.
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) == 4; }));
    EXPECT_EQ(Count(WM_DEVICE_REMOVED), 2);
    EXPECT_NE(discovery_.GetSlot(kMouseCommandSlot).Path, firstPath);
}

TEST_F(DiscoveryThreadTest, FailedEnumerationIsRetriedAndProbingGoesOn)
{
    auto mouse = Mouse();
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    // Set before the start, so it is the scan's first listing that fails.
    hid::TheVirtualBus().FailNextEnumeration();
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) == 2; }));
    EXPECT_EQ(Count(productMessage_), 1);

    // A failed listing while devices are held must not end the watching; both removals still have
    // to come.
    hid::TheVirtualBus().FailNextEnumeration();
    mouse->Unplug(sim::Link::Cable);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_REMOVED) == 2; }));
}

TEST_F(DiscoveryThreadTest, StopGivesUpABlockedNotification)
{
    auto mouse = Mouse();
    ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    // The window's thread does not handle messages: the thread blocks in its first arrival.
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    // Watches the slots instead of pumping, since pumping would handle the message and free the
    // thread. A slot is marked present before its notice goes out, so a marked slot means the
    // thread is at or near the send.
    while (discovery_.GetSlot(kMouseCommandSlot).Present == 0 && discovery_.GetSlot(kMouseConsumerSlot).Present == 0 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(discovery_.GetSlot(kMouseCommandSlot).Present || discovery_.GetSlot(kMouseConsumerSlot).Present);
    discovery_.StopDeviceScan();
    // Stopping sets the event. It was created as manual-reset, so this zero-length wait does not
    // clear it.
    EXPECT_EQ(WaitForSingleObject(stop_, 0), WAIT_OBJECT_0);
    // Whatever is still queued is handled now, and the abandoned arrival must not be part of it.
    win::PumpPendingMessages();
    EXPECT_EQ(Count(WM_DEVICE_ARRIVED), 0);
}

TEST_F(DiscoveryThreadTest, StopRightAfterStartEndsTheThread)
{
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
    discovery_.StopDeviceScan();
    // The event passed in is the one the stop has just set; the new scan must run all the same.
    ASSERT_TRUE(discovery_.StartDeviceScan(stop_));   // a stopped scan can start again
    // At least one, because the first, very short run may or may not have posted its own message.
    ASSERT_TRUE(PumpUntil([&] { return Count(productMessage_) >= 1; }));
    // A start is refused while a scan is running.
    EXPECT_FALSE(discovery_.StartDeviceScan(stop_));
}

// Told of plugs and unplugs, the thread sleeps between them; otherwise it looks every pass. Either
// way a device plugged later arrives, and one unplugged is removed.
TEST_F(DiscoveryThreadTest, TheScanSleepsUntilADeviceComesOrGoesWhereTheBackendTellsOfIt)
{
    struct Case {
        bool tellsChanges;
        int mostEnumerations;   // while nothing changes
        int fewestEnumerations;
    };
    // A backend that tells of changes allows exactly one listing while nothing happens. A polling
    // one must list at least 3 times, and no more than 20 times by the end of the quiet half
    // second.
    for (const Case& c : {Case{true, 1, 1}, Case{false, 20, 3}}) {
        SCOPED_TRACE(c.tellsChanges ? "told" : "polling");
        // The fixture is shared by both rounds; notices left from the first would satisfy the
        // waits of the second at once.
        notices_.clear();
        auto backend = std::make_shared<CountingBackend>(c.tellsChanges);
        hid::InstallBackend(backend);
        ASSERT_TRUE(discovery_.StartDeviceScan(stop_));
        ASSERT_TRUE(PumpUntil([&] { return Count(productMessage_) == 1; }));
        // However slowly a loaded machine runs the thread, it looks again when it polls; then, in
        // a while of nothing changing, it looks no more than its pauses allow.
        EXPECT_TRUE(PumpUntil([&] { return backend->enumerations.load() >= c.fewestEnumerations; }));
        PumpFor(500ms);
        EXPECT_LE(backend->enumerations.load(), c.mostEnumerations);

        auto mouse = Mouse();
        ASSERT_TRUE(mouse->Plug(sim::Link::Cable));
        EXPECT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) == 2; }));
        mouse->Unplug(sim::Link::Cable);
        EXPECT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_REMOVED) == 2; }));
        // Needed before the next round, whose start would otherwise be refused.
        discovery_.StopDeviceScan();
    }
}

}  // namespace
