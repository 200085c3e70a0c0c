#pragma once
// The tray of the desktops that speak StatusNotifierItem (KDE Plasma, GNOME with its AppIndicator
// extension, XFCE, LXQt, Cinnamon, MATE, Budgie): each icon is an item on the session bus that the
// desktop's StatusNotifierWatcher is told of. The desktop's activation becomes a left click at
// the icon, its context-menu request a right click at the point it gives; the tooltip is the
// icon's. Bus callbacks run on the UI thread; the clicks are posted, so the window handles them
// after the bus call has been answered.
#include <memory>
#include <string>

#include "platform/dui/TrayIcon.h"
#include "platform/dui/TrayIconImage.h"
#include "platform/win/DesktopBus.h"

struct sd_bus_slot;

namespace dui {

class StatusNotifierTray final : public ITrayHostUI {
public:
    // `iconName`: the icon's name in the desktop's icon theme (the installed one), `image` the
    // picture for desktops that take pixels. On the UI thread.
    StatusNotifierTray(std::string iconName, TrayIconImage image);
    ~StatusNotifierTray() override;
    StatusNotifierTray(const StatusNotifierTray&) = delete;
    StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

    // Whether a StatusNotifierWatcher runs on the session bus now: without one no icon shows.
    bool HasWatcher();
    const std::string& Error() const { return bus_.IsOpen() ? error_ : bus_.Error(); }
    // The bus name the item is registered under while an icon is shown, else empty.
    const std::string& ServiceName() const { return service_; }

    void AddIcon(CTrayIcon& icon) override;
    void RemoveIcon(CTrayIcon& icon) override;

private:
    friend struct StatusNotifierCallbacks;
    void Register();
    void Post(UINT mouseMessage, int x, int y) const;

    std::string iconName_;
    TrayIconImage image_;
    win::DesktopBus bus_;
    CTrayIcon* icon_ = nullptr;
    std::string service_;
    sd_bus_slot* object_ = nullptr;
    sd_bus_slot* watcherMatch_ = nullptr;
    sd_bus_slot* registerCall_ = nullptr;
    std::string error_;
};

}  // namespace dui
