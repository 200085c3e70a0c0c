/*
 * Exports one tray icon as an object on the user's bus and turns calls on it into window messages.
 * AddIcon puts the object on the bus, takes a bus name and then tells the watcher of it;
 * RemoveIcon undoes this. The static callbacks get the tray back from sd-bus's user pointer,
 * answer property reads from its current fields and pass clicks to Post. A name-owner signal makes
 * a newly started watcher hear of the icon again. With no open bus, adding an icon does nothing.
 */
#include "platform/dui/StatusNotifierTray.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"

namespace dui {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// The arg0 condition limits the match to the watcher's own name; without it each name that comes
// or goes on the bus would call WatcherChanged.
constexpr const char* kWatcherMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'";

// The icon's picture as the protocol carries it: ARGB32 in network byte order.
int AppendPixmaps(sd_bus_message* reply, const TrayIconImage& image) {
    // An empty image still opens and closes the array, so the reply keeps its declared type with
    // zero pictures in it.
    int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
    if (r < 0 || image.Empty()) return r < 0 ? r : sd_bus_message_close_container(reply);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.argb.size() * 4);
    // Shifting from the high byte down fixes the order whatever the machine's own: 0x11223344 goes
    // out as 11 22 33 44.
    for (std::uint32_t pixel : image.argb)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
    if ((r = sd_bus_message_open_container(reply, 'r', "iiay")) < 0) return r;
    if ((r = sd_bus_message_append(reply, "ii", image.width, image.height)) < 0) return r;
    if ((r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size())) < 0) return r;
    if ((r = sd_bus_message_close_container(reply)) < 0) return r;
    return sd_bus_message_close_container(reply);
}

}  // namespace

// A friend of the tray, so that plain static functions, which sd-bus needs as callbacks, can reach
// its private fields. The `self` they get is the `this` given when the slot was made.
struct StatusNotifierCallbacks {
    static StatusNotifierTray& Tray(void* self) { return *static_cast<StatusNotifierTray*>(self); }

    static std::string Tooltip(StatusNotifierTray& tray) {
        return tray.icon_ ? win::WideToUtf8(tray.icon_->GetTooltipText().str()) : std::string();
    }

    // Each branch must append exactly the type kVtable declares for that name, or the reply does
    // not fit its signature. A negative result makes the property read fail.
    static int Property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self,
                        sd_bus_error*) {
        StatusNotifierTray& tray = Tray(self);
        const std::string name = property;
        if (name == "Category") return sd_bus_message_append(reply, "s", "Hardware");
        if (name == "Id") return sd_bus_message_append(reply, "s", "karvo-sela-v2");
        if (name == "Title") return sd_bus_message_append(reply, "s", Tooltip(tray).c_str());
        if (name == "Status") return sd_bus_message_append(reply, "s", "Active");
        if (name == "WindowId") return sd_bus_message_append(reply, "i", 0);
        if (name == "IconName") return sd_bus_message_append(reply, "s", tray.iconName_.c_str());
        if (name == "IconPixmap") return AppendPixmaps(reply, tray.image_);
        if (name == "ItemIsMenu") return sd_bus_message_append(reply, "b", 0);
        // No exported menu: the desktop asks for the program's own through ContextMenu.
        if (name == "Menu") return sd_bus_message_append(reply, "o", "/NO_DBUSMENU");
        if (name == "ToolTip") {
            // The fields are icon name, pictures, title and text. The first two stay empty and the
            // tooltip goes in as the title.
            int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
            if (r >= 0) r = sd_bus_message_append(reply, "s", "");
            if (r >= 0) r = AppendPixmaps(reply, TrayIconImage{});
            if (r >= 0) r = sd_bus_message_append(reply, "ss", Tooltip(tray).c_str(), "");
            return r < 0 ? r : sd_bus_message_close_container(reply);
        }
        return -ENOENT;
    }

    static int ReadPoint(sd_bus_message* call, int& x, int& y) { return sd_bus_message_read(call, "ii", &x, &y); }

    static int Activate(sd_bus_message* call, void* self, sd_bus_error*) {
        int x = 0, y = 0;
        if (const int r = ReadPoint(call, x, y); r < 0) return r;
        // The point is read but not passed on: 0, 0 tells Post to leave the cursor where it is.
        Tray(self).Post(WM_LBUTTONUP, 0, 0);
        return sd_bus_reply_method_return(call, "");
    }

    static int ContextMenu(sd_bus_message* call, void* self, sd_bus_error*) {
        int x = 0, y = 0;
        if (const int r = ReadPoint(call, x, y); r < 0) return r;
        Tray(self).Post(WM_RBUTTONUP, x, y);
        return sd_bus_reply_method_return(call, "");
    }

    // The window knows only the left and the right click.
    static int Ignore(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, ""); }

    static int WatcherChanged(sd_bus_message* signal, void* self, sd_bus_error*) {
        // The signal carries the name, its old owner and its new one; an empty new owner means the
        // watcher has gone, and then there is nobody to register with.
        const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
        if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
        // A watcher that (re)starts knows of no item: tell it of ours.
        if (newOwner && *newOwner && Tray(self).icon_) Tray(self).Register();
        return 0;
    }

    static int Registered(sd_bus_message* reply, void* self, sd_bus_error*) {
        StatusNotifierTray& tray = Tray(self);
        // The call is finished, so its slot is dropped and the pointer cleared; a later Register
        // or RemoveIcon then unrefs null, which is harmless.
        tray.registerCall_ = sd_bus_slot_unref(tray.registerCall_);
        if (sd_bus_message_is_method_error(reply, nullptr))
            tray.error_ = std::string("the tray did not take the icon: ") + sd_bus_message_get_error(reply)->message;
        return 0;
    }

    // sd-bus reads this table for as long as the object is exported, so it has static storage. The
    // zero offsets hand `self` to the callbacks unchanged. Properties marked constant must not
    // change while the object is on the bus.
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("Category", "s", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Id", "s", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Title", "s", Property, 0, 0),
        SD_BUS_PROPERTY("Status", "s", Property, 0, 0),
        SD_BUS_PROPERTY("WindowId", "i", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconName", "s", Property, 0, 0),
        SD_BUS_PROPERTY("IconPixmap", "a(iiay)", Property, 0, 0),
        SD_BUS_PROPERTY("ItemIsMenu", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Menu", "o", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", Property, 0, 0),
        SD_BUS_METHOD("Activate", "ii", "", Activate, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SecondaryActivate", "ii", "", Ignore, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("ContextMenu", "ii", "", ContextMenu, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Scroll", "is", "", Ignore, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("NewTitle", "", 0),
        SD_BUS_SIGNAL("NewIcon", "", 0),
        SD_BUS_SIGNAL("NewToolTip", "", 0),
        SD_BUS_SIGNAL("NewStatus", "s", 0),
        SD_BUS_VTABLE_END,
    };
};

StatusNotifierTray::StatusNotifierTray(std::string iconName, TrayIconImage image)
    : iconName_(std::move(iconName)), image_(std::move(image)), bus_(win::DesktopBus::Which::User) {
    if (!bus_.IsOpen()) return;
    // A failed match is tolerated: the icon can still be added, but a watcher that starts later is
    // not told of it.
    if (sd_bus_add_match(bus_.Bus(), &watcherMatch_, kWatcherMatch, &StatusNotifierCallbacks::WatcherChanged, this) < 0)
        watcherMatch_ = nullptr;
    bus_.Flush();
}

StatusNotifierTray::~StatusNotifierTray() {
    // The slots hold `this`, so they must go before the tray does. The bus_ member is destroyed
    // after this body and is still there for them.
    if (icon_) RemoveIcon(*icon_);
    sd_bus_slot_unref(registerCall_);
    sd_bus_slot_unref(watcherMatch_);
}

bool StatusNotifierTray::HasWatcher() {
    if (!bus_.IsOpen()) return false;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // sd-bus writes a boolean "b" as an int, so a bool would be too small here. A failed call
    // leaves 0, which reads as no watcher.
    int owned = 0;
    if (sd_bus_call_method(bus_.Bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", kWatcher) >= 0)
        sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    // The call may have read other messages off the connection.
    bus_.Flush();
    return owned != 0;
}

void StatusNotifierTray::AddIcon(CTrayIcon& icon) {
    // One icon at a time: a second is ignored until RemoveIcon has taken the first away.
    if (icon_ || !bus_.IsOpen()) return;
    // Set before the object is exported, because property reads take the tooltip from it.
    icon_ = &icon;
    if (sd_bus_add_object_vtable(bus_.Bus(), &object_, kItemPath, kItemInterface, StatusNotifierCallbacks::kVtable, this) <
        0) {
        object_ = nullptr;
        error_ = "the tray item could not be put on the bus";
        return;
    }
    // The process id keeps the names of two running programs apart: process 4242 gets
    // org.kde.StatusNotifierItem-4242-1.
    service_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    if (const int r = sd_bus_request_name(bus_.Bus(), service_.c_str(), 0); r < 0) {
        error_ = "no bus name for the tray item: " + std::string(std::strerror(-r));
        // An empty name stands for "not on the bus": Register then does nothing and RemoveIcon
        // releases nothing.
        service_.clear();
    }
    Register();
    bus_.Flush();
}

void StatusNotifierTray::RemoveIcon(CTrayIcon& icon) {
    if (&icon != icon_) return;
    // The object goes first, so no desktop call can reach the tray once icon_ is null. Dropping
    // the pending call also keeps its answer from arriving later.
    object_ = sd_bus_slot_unref(object_);
    registerCall_ = sd_bus_slot_unref(registerCall_);
    // The watcher forgets an item whose name has gone.
    if (!service_.empty()) sd_bus_release_name(bus_.Bus(), service_.c_str());
    service_.clear();
    icon_ = nullptr;
    bus_.Flush();
}

// Runs from AddIcon and again for each new watcher. The call is asynchronous so that the UI thread
// does not wait for the desktop; unreferencing the old slot cancels an answer still due, leaving
// at most one pending.
void StatusNotifierTray::Register() {
    if (service_.empty()) return;
    registerCall_ = sd_bus_slot_unref(registerCall_);
    if (sd_bus_call_method_async(bus_.Bus(), &registerCall_, kWatcher, kWatcherPath, kWatcher,
                                 "RegisterStatusNotifierItem", &StatusNotifierCallbacks::Registered, this, "s",
                                 service_.c_str()) < 0)
        registerCall_ = nullptr;
}

// The window gets the icon's own message, with the icon id as wParam and the mouse message as
// lParam. Clicks on a hidden icon are dropped.
void StatusNotifierTray::Post(UINT mouseMessage, int x, int y) const {
    if (!icon_ || !icon_->IsVisible()) return;
    // The menu opens at the cursor: put it where the desktop says its icon was clicked.
    if (x != 0 || y != 0) ::SetCursorPos(x, y);
    ::PostMessage(icon_->GetHWnd(), icon_->GetMessage(), icon_->GetIconId(), static_cast<LPARAM>(mouseMessage));
}

}  // namespace dui
