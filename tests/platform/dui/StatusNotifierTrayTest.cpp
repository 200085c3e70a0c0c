// The tray icon as a StatusNotifierItem on a private session bus, with a watcher written here:
// the item registers, shows its tooltip and picture, and the desktop's activation and menu
// requests reach the window as the icon's clicks.
#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dui/StatusNotifierTray.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Window.h"
#include "tests/support/PrivateBus.h"

namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// The desktop's side: the watcher that items register with, and a host that calls them.
class FakeWatcher {
public:
    // Start runs in the constructor body, when all members exist, because from then on bus
    // callbacks may write to them.
    explicit FakeWatcher(const testsupport::PrivateBus& bus) : peer(bus) { Start(); }
    // The object's slot holds the connection: it goes first.
    ~FakeWatcher()
    {
        // The unref returns null and accepts null, so this also works after Stop has already
        // dropped the slot.
        peer.Call([this](sd_bus*) { slot_ = sd_bus_slot_unref(slot_); });
    }
    void Start()
    {
        peer.Call([this](sd_bus* bus) {
            // The object is added before the name is requested, so whoever sees the name appear
            // finds an object that answers. A negative result from the request leaves owned_
            // false.
            sd_bus_add_object_vtable(bus, &slot_, "/StatusNotifierWatcher", kWatcher, kVtable, this);
            owned_ = sd_bus_request_name(bus, kWatcher, 0) >= 0;
        });
    }
    // Takes the watcher off the bus but keeps the registered_ list, so an item that registers
    // again after a new Start shows up as a second entry.
    void Stop()
    {
        peer.Call([this](sd_bus* bus) {
            sd_bus_release_name(bus, kWatcher);
            slot_ = sd_bus_slot_unref(slot_);
        });
    }
    bool Ready() const { return owned_; }
    std::vector<std::string> Registered()
    {
        // Returns a copy made under the lock, since Register may be appending while the test
        // reads.
        std::lock_guard lock(mutex_);
        return registered_;
    }
    // Calls a method of the item without waiting; Answered() turns true with the reply.
    void CallItem(const std::string& service, const char* method, int x, int y)
    {
        // Both flags are cleared before the call goes out; otherwise the reply to an earlier call
        // would end the next wait at once.
        answered_ = false;
        replied_ = false;
        // The lambda holds the arguments by reference, so it depends on peer.Call having run it
        // before returning. Only the reply comes later, while the test pumps window messages.
        peer.Call([&](sd_bus* bus) {
            sd_bus_call_method_async(bus, nullptr, service.c_str(), "/StatusNotifierItem", kItemInterface, method,
                                     &FakeWatcher::OnReply, this, "ii", x, y);
        });
    }
    // Reads a string property of the item, or a tooltip's title.
    void GetProperty(const std::string& service, const char* property)
    {
        answered_ = false;
        // The reply goes to OnProperty, which sets answered_ but not replied_, so a property read
        // has to be awaited with Answered().
        peer.Call([&](sd_bus* bus) {
            sd_bus_call_method_async(bus, nullptr, service.c_str(), "/StatusNotifierItem",
                                     "org.freedesktop.DBus.Properties", "Get", &FakeWatcher::OnProperty, this, "ss",
                                     kItemInterface, property);
        });
    }
    bool Answered() const { return answered_; }
    // A reply came, an error or not.
    bool Replied() const { return replied_; }
    std::string Value()
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    int PixmapWidth() const { return pixmapWidth_; }

    testsupport::BusPeer peer;

private:
    // Static because sd-bus calls plain functions; self is the pointer handed over with the vtable
    // in Start. The empty reply completes the item's call.
    static int Register(sd_bus_message* call, void* self, sd_bus_error*)
    {
        auto& watcher = *static_cast<FakeWatcher*>(self);
        const char* service = nullptr;
        sd_bus_message_read(call, "s", &service);
        {
            std::lock_guard lock(watcher.mutex_);
            // A failed read leaves the pointer null, and that is recorded as an empty name rather
            // than dropped.
            watcher.registered_.push_back(service ? service : "");
        }
        return sd_bus_reply_method_return(call, "");
    }
    static int OnReply(sd_bus_message* reply, void* self, sd_bus_error*)
    {
        auto& watcher = *static_cast<FakeWatcher*>(self);
        // Set before replied_, so a test that waits for Replied() and then asks Answered() sees
        // the outcome of the same reply. An error reply gives replied without answered.
        watcher.answered_ = !sd_bus_message_is_method_error(reply, nullptr);
        watcher.replied_ = true;
        return 0;
    }
    static int OnProperty(sd_bus_message* reply, void* self, sd_bus_error*)
    {
        auto& watcher = *static_cast<FakeWatcher*>(self);
        std::string value;
        const char* contents = nullptr;
        char type = 0;
        // Properties.Get wraps its value in a variant. Peeking yields the signature inside, which
        // picks the branch that reads it; a signature not handled here leaves the value empty.
        if (sd_bus_message_peek_type(reply, &type, &contents) >= 0 && contents) {
            const std::string signature = contents;
            sd_bus_message_enter_container(reply, 'v', contents);
            const char* text = nullptr;
            if (signature == "s" && sd_bus_message_read(reply, "s", &text) >= 0) {
                value = text;
            } else if (signature == "(sa(iiay)ss)") {
                // A tooltip is a structure of icon name, pictures, title and body. Fields can only
                // be read in order, so the pictures are skipped to reach the title.
                const char *icon = nullptr, *title = nullptr, *body = nullptr;
                sd_bus_message_enter_container(reply, 'r', "sa(iiay)ss");
                sd_bus_message_read(reply, "s", &icon);
                sd_bus_message_skip(reply, "a(iiay)");
                sd_bus_message_read(reply, "ss", &title, &body);
                value = title ? title : "";
            } else if (signature == "a(iiay)") {
                // Only the size of the first picture is read, not its bytes: a 16 by 16 picture
                // gives "16x16", an empty list "0x0".
                int w = 0, h = 0;
                sd_bus_message_enter_container(reply, 'a', "(iiay)");
                if (sd_bus_message_enter_container(reply, 'r', "iiay") > 0 && sd_bus_message_read(reply, "ii", &w, &h) >= 0)
                    watcher.pixmapWidth_ = w;
                value = std::to_string(w) + "x" + std::to_string(h);
            }
        }
        {
            std::lock_guard lock(watcher.mutex_);
            watcher.value_ = value;
        }
        // Set after value_ is stored, so a test that sees Answered() reads the new value. It is
        // set for unreadable replies too: the comparison then fails instead of the wait.
        watcher.answered_ = true;
        return 0;
    }
    // sd-bus keeps a pointer to this table instead of copying it, so it has to outlive the
    // registered object; static storage sees to that.
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", &FakeWatcher::Register, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    sd_bus_slot* slot_ = nullptr;
    bool owned_ = false;
    // Guards registered_ and value_, which callbacks write and the test reads; the flags polled in
    // waits are atomics instead.
    std::mutex mutex_;
    std::vector<std::string> registered_;
    std::string value_;
    std::atomic<bool> answered_{false};
    std::atomic<bool> replied_{false};
    std::atomic<int> pixmapWidth_{0};
};

// One tray notification as the window got it: wParam is the icon's id, lParam the mouse message,
// and the cursor is read while the message is handled.
struct Click {
    WPARAM id;
    LPARAM mouse;
    POINT cursor;
};

class StatusNotifierTrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.Running())
            GTEST_SKIP() << bus.Failure();
        // Stands in for the application's window. The handler captures the fixture, so the window
        // must be gone before the fixture is, which TearDown sees to.
        window = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_TRAY_NOTIFY) {
                POINT cursor{0, 0};
                ::GetCursorPos(&cursor);
                clicks.push_back({wParam, lParam, cursor});
            }
            return 0;
        });
    }
    void TearDown() override
    {
        // The window is null when SetUp skipped the test for want of a bus.
        if (window)
            DestroyWindow(window);
    }
    bool PumpUntil(const std::function<bool()>& condition)
    {
        // Window messages are pumped between checks because the clicks arrive as messages on this
        // thread; waiting without pumping would never see them.
        return testsupport::WaitUntil(condition, [] { win::PumpPendingMessages(); });
    }
    static TrayIconImage Picture()
    {
        TrayIconImage image;
        image.width = image.height = 16;
        // One ARGB value for each pixel, 16 x 16 = 256, so the count has to follow any change of
        // size.
        image.argb.assign(256, 0xFFFF6A1Au);
        return image;
    }

    testsupport::PrivateBus bus;
    HWND window = nullptr;
    std::vector<Click> clicks;
};

TEST_F(StatusNotifierTrayTest, TheItemRegistersAndAnswersActivationAndTheMenuRequest)
{
    FakeWatcher watcher(bus);
    ASSERT_TRUE(watcher.Ready());
    // The watcher is on the bus before the tray is made, because HasWatcher is asked straight
    // away.
    dui::StatusNotifierTray tray("karvo-sela-v2", Picture());
    ASSERT_TRUE(tray.HasWatcher()) << tray.Error();
    // The host has to be in place before the icon is created, for the icon to go to this tray.
    dui::SetTrayHost(&tray);
    CTrayIcon icon;
    icon.CreateTrayIcon(window, 107, L"KARVO Sela V2");
    EXPECT_TRUE(icon.IsShownOnDesktop());
    ASSERT_TRUE(PumpUntil([&] { return !watcher.Registered().empty(); }));
    // Kept in a copy, because the tray's own name is empty once the icon is deleted and the last
    // call still needs an address.
    const std::string service = tray.ServiceName();
    EXPECT_EQ(watcher.Registered(), std::vector<std::string>{service});

    watcher.GetProperty(service, "ToolTip");
    ASSERT_TRUE(PumpUntil([&] { return watcher.Answered(); }));
    EXPECT_EQ(watcher.Value(), "KARVO Sela V2");
    watcher.GetProperty(service, "IconName");
    ASSERT_TRUE(PumpUntil([&] { return watcher.Answered(); }));
    EXPECT_EQ(watcher.Value(), "karvo-sela-v2");
    watcher.GetProperty(service, "IconPixmap");
    ASSERT_TRUE(PumpUntil([&] { return watcher.Answered(); }));
    EXPECT_EQ(watcher.Value(), "16x16");

    watcher.CallItem(service, "Activate", 10, 10);
    ASSERT_TRUE(PumpUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0].mouse, static_cast<LPARAM>(WM_LBUTTONUP));
    EXPECT_EQ(clicks[0].id, 107u);
    watcher.CallItem(service, "ContextMenu", 1700, 1050);
    ASSERT_TRUE(PumpUntil([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks[1].mouse, static_cast<LPARAM>(WM_RBUTTONUP));
    EXPECT_EQ(clicks[1].cursor.x, 1700) << "the menu opens where the desktop says";
    EXPECT_EQ(clicks[1].cursor.y, 1050);
    // The menu call's reply is awaited before the next call. Arriving late, it would set answered_
    // again and pass for the reply to SecondaryActivate.
    EXPECT_TRUE(PumpUntil([&] { return watcher.Answered(); }));

    watcher.CallItem(service, "SecondaryActivate", 0, 0);
    // The request must be answered without an error and still produce no click, so the count stays
    // at 2.
    ASSERT_TRUE(PumpUntil([&] { return watcher.Answered(); }));
    EXPECT_EQ(clicks.size(), 2u) << "a middle click is no click the window knows";

    // The icon goes first, while its host is still installed; the host is then withdrawn because
    // the tray is a local of this test.
    icon.DeleteTrayIcon();
    dui::SetTrayHost(nullptr);
    EXPECT_TRUE(tray.ServiceName().empty());
    watcher.CallItem(service, "Activate", 0, 0);
    // Waits for any reply, since a call to a name that has left the bus comes back as an error,
    // which never sets answered_.
    ASSERT_TRUE(PumpUntil([&] { return watcher.Replied(); }));
    EXPECT_FALSE(watcher.Answered()) << "the item left the bus with its icon";
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(StatusNotifierTrayTest, AWatcherThatRestartsIsToldOfTheItemAgain)
{
    FakeWatcher watcher(bus);
    ASSERT_TRUE(watcher.Ready());
    dui::StatusNotifierTray tray("karvo-sela-v2", {});
    dui::SetTrayHost(&tray);
    CTrayIcon icon;
    icon.CreateTrayIcon(window, 107, L"KARVO Sela V2");
    ASSERT_TRUE(PumpUntil([&] { return watcher.Registered().size() == 1; }));
    // The watcher's name leaves the bus and returns while the icon stays up. The list survives the
    // restart, so a count of 2 means one registration before it and one after.
    watcher.Stop();
    watcher.Start();
    EXPECT_TRUE(PumpUntil([&] { return watcher.Registered().size() == 2; }));
    icon.DeleteTrayIcon();
    dui::SetTrayHost(nullptr);
}

TEST_F(StatusNotifierTrayTest, WithoutAWatcherTheDesktopHasNoSuchTray)
{
    // The private bus carries only what a test puts on it, and no FakeWatcher is made here.
    dui::StatusNotifierTray tray("karvo-sela-v2", {});
    EXPECT_FALSE(tray.HasWatcher());
}

}  // namespace
