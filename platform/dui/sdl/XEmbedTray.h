#pragma once
// The X11 system tray (the freedesktop system-tray protocol over XEmbed), for desktops that have
// only that: the icon is a small window of its own that the tray's manager docks. Its left and
// right button releases become the icon's clicks; a right click puts the cursor where it was
// pressed, so the menu opens there. The tooltip goes into the window's name, which some trays
// show. Everything runs on the UI thread through the display connection's watch.
#include <memory>
#include <string>

#include "platform/dui/TrayIcon.h"
#include "platform/dui/TrayIconImage.h"
#include "platform/win/FdWatch.h"

struct _XDisplay;
union _XEvent;

namespace sdl {

class XEmbedTray final : public ITrayHostUI {
public:
    // Opens its own connection to the display named by DISPLAY.
    explicit XEmbedTray(TrayIconImage image);
    ~XEmbedTray() override;
    XEmbedTray(const XEmbedTray&) = delete;
    XEmbedTray& operator=(const XEmbedTray&) = delete;

    // Whether a tray manager owns the screen's tray selection now.
    bool HasTray();
    // The icon's window while an icon is shown (0 otherwise), for tests.
    unsigned long IconWindow() const { return window_; }

    void AddIcon(CTrayIcon& icon) override;
    void RemoveIcon(CTrayIcon& icon) override;

private:
    void Dock();
    void Handle(_XEvent& event);
    void Paint();
    void Drain();

    TrayIconImage image_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<win::FdWatch> watch_;
    CTrayIcon* icon_ = nullptr;
    unsigned long window_ = 0;
    unsigned long selection_ = 0;
    unsigned long opcode_ = 0;
    unsigned long manager_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace sdl
