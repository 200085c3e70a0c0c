/*
 * Shows one icon in an X11 tray as a small window that asks the tray's owner to take it in. The
 * constructor opens a display connection whose watch calls Drain, which hands each event to
 * Handle; that docks, repaints or posts a click message to the icon's window. AddIcon makes the
 * window and calls Dock, and a tray that announces itself later leads to Dock again. Paint scales
 * image_ to width_ and height_, which follow the window's size. When the display cannot be opened,
 * display_ stays null and no icon is shown.
 */
#include "platform/dui/sdl/XEmbedTray.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dui/WindowApi.h"
#include "platform/win/DisplayLoss.h"
#include "platform/win/Messages.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sdl {
namespace {

constexpr long kRequestDock = 0;
constexpr long kXEmbedMapped = 1;
constexpr int kDefaultSize = 24;

// The picture scaled to the window by averaging the source pixels each target pixel covers.
std::vector<uint32_t> Scaled(const TrayIconImage& image, int width, int height) {
    std::vector<uint32_t> out(static_cast<std::size_t>(width) * height, 0);
    if (image.Empty()) return out;
    for (int y = 0; y < height; ++y) {
        // Source rows y0 up to but not including y1. Going from 32 to 24, target 1 takes source 1
        // and target 2 takes sources 2 and 3. Going from 16 to 24, targets 0 and 1 both take
        // source 0: the max keeps the span at one row or more, so count below is not zero.
        const int y0 = y * image.height / height, y1 = std::max(y0 + 1, (y + 1) * image.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * image.width / width, x1 = std::max(x0 + 1, (x + 1) * image.width / width);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = image.argb[static_cast<std::size_t>(sy) * image.width + sx];
                    const uint32_t a = p >> 24;
                    sum[0] += a;
                    // Colours are weighted by alpha, so clear pixels do not darken the edges: an
                    // opaque red pixel averaged with a clear one gives alpha 127 and still red
                    // 255.
                    for (int c = 0; c < 3; ++c) sum[c + 1] += ((p >> (16 - 8 * c)) & 0xFF) * a;
                }
            const uint64_t count = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            const uint32_t a = static_cast<uint32_t>(sum[0] / count);
            uint32_t pixel = a << 24;
            for (int c = 0; c < 3; ++c)
                pixel |= static_cast<uint32_t>(sum[0] ? sum[c + 1] / sum[0] : 0) << (16 - 8 * c);
            out[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    return out;
}

// A colour channel of 0..255 placed into a visual's mask.
unsigned long ToMask(uint32_t channel, unsigned long mask) {
    // Without a set bit the search for the shift below would have no end.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    // Rounded to the nearest step the mask can hold: for mask 0xF800 the shift is 11 and top is
    // 31, so channel 128 becomes 4095 / 255 = 16, placed as 0x8000.
    return ((channel * top + 127) / 255) << shift;
}

// The tray's windows belong to another program and may go at any moment: a request that names
// one that has gone fails without ending this program.
class IgnoredErrors {
public:
    explicit IgnoredErrors(Display* display) : display_(display) {
        // Errors arrive later than the requests that caused them. This waits for those of earlier
        // requests, so that they still reach the previous handler.
        XSync(display_, False);
        previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~IgnoredErrors() {
        // The guarded requests' errors must come in while the ignoring handler is still set. The
        // handler is one for the whole process, so guards have to end in the reverse order of
        // their start.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

}  // namespace

XEmbedTray::XEmbedTray(TrayIconImage image) : image_(std::move(image)) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    win::OutliveDisplayLoss(display_);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display_));
    selection_ = XInternAtom(display_, name.c_str(), False);
    opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
    manager_ = XInternAtom(display_, "MANAGER", False);
    // A tray that starts later announces itself to the root window.
    XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
    XFlush(display_);
    watch_ = std::make_unique<win::FdWatch>(ConnectionNumber(display_), [this] { Drain(); });
    watch_->Kick();
}

XEmbedTray::~XEmbedTray() {
    // The order matters: removing the icon needs the connection, and the watch, whose callback
    // reads from display_, must go before the connection closes.
    if (icon_) RemoveIcon(*icon_);
    watch_.reset();
    if (display_) XCloseDisplay(display_);
}

bool XEmbedTray::HasTray() {
    if (!display_) return false;
    const bool owned = XGetSelectionOwner(display_, selection_) != None;
    // Waiting for the owner's reply can pull events into Xlib's own queue, where the socket no
    // longer shows them as readable; hence the kick.
    if (watch_) watch_->Kick();
    return owned;
}

void XEmbedTray::AddIcon(CTrayIcon& icon) {
    // One icon at a time: a second is ignored until the first is removed. Only its address is
    // kept, so the icon must live until RemoveIcon.
    if (icon_ || !display_) return;
    icon_ = &icon;
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = ParentRelative;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    width_ = height_ = kDefaultSize;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, width_, height_, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    const std::string tip = win::WideToUtf8(icon.GetTooltipText().str());
    XStoreName(display_, window_, tip.c_str());
    XClassHint hint{const_cast<char*>("karvo-sela-v2"), const_cast<char*>("KARVO Sela V2")};
    XSetClassHint(display_, window_, &hint);
    // The size the tray is asked for: trays that size their sockets from the hints (the GTK ones)
    // would otherwise dock the icon one pixel wide.
    if (XSizeHints* size = XAllocSizeHints()) {
        size->flags = PMinSize | PBaseSize;
        size->min_width = size->base_width = width_;
        size->min_height = size->base_height = height_;
        XSetWMNormalHints(display_, window_, size);
        XFree(size);
    }
    // The window is not mapped here; the mapped flag asks the tray to do it once docked. Xlib
    // takes 32-bit property items as an array of long, even where long has 64 bits.
    const long info[2] = {0, kXEmbedMapped};
    const Atom xembedInfo = XInternAtom(display_, "_XEMBED_INFO", False);
    XChangeProperty(display_, window_, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    // Comes last, so that the tray finds the name, hints and embedding property in place. Without
    // a tray now, the window waits for a MANAGER message.
    Dock();
}

void XEmbedTray::RemoveIcon(CTrayIcon& icon) {
    if (&icon != icon_) return;
    if (window_) XDestroyWindow(display_, window_);
    // Sends the destroy request now, as no reply is awaited here that would push it out.
    XFlush(display_);
    // With window_ at 0, Handle drops events of the old window that are still queued.
    window_ = 0;
    icon_ = nullptr;
}

void XEmbedTray::Dock() {
    const Window tray = XGetSelectionOwner(display_, selection_);
    if (tray == None || !window_) return;
    IgnoredErrors guard(display_);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = tray;
    request.xclient.message_type = opcode_;
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kRequestDock;
    request.xclient.data.l[2] = static_cast<long>(window_);
    // With an empty event mask the server delivers the message to the client that created the
    // tray's window.
    XSendEvent(display_, tray, False, NoEventMask, &request);
    if (watch_) watch_->Kick();
}

void XEmbedTray::Drain() {
    // One wake-up can bring several events, and handling one may queue more while it waits for a
    // reply, so the loop runs until the queue is empty.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event);
    }
}

void XEmbedTray::Handle(XEvent& event) {
    // A new selection owner announces itself with the selection's atom in the second data item;
    // owners of other selections are passed over.
    if (event.type == ClientMessage && event.xclient.message_type == manager_ &&
        static_cast<unsigned long>(event.xclient.data.l[1]) == selection_) {
        Dock();
        return;
    }
    if (!window_ || event.xany.window != window_ || !icon_) return;
    switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
                // Kept at 1 or more, as Scaled divides by both sizes.
                width_ = std::max(1, event.xconfigure.width);
                height_ = std::max(1, event.xconfigure.height);
                // Width and height 0 mean the whole window, and True asks for an Expose event, so
                // the repaint comes through that case with the background already cleared.
                XClearArea(display_, window_, 0, 0, 0, 0, True);
            }
            break;
        case Expose:
            // count tells how many Expose events are still to follow. Paint redraws the whole
            // picture, so once at the last one is enough.
            if (event.xexpose.count == 0) Paint();
            break;
        case ButtonRelease:
            if (!icon_->IsVisible()) break;
            if (event.xbutton.button == Button1) {
                ::PostMessage(icon_->GetHWnd(), icon_->GetMessage(), icon_->GetIconId(), WM_LBUTTONUP);
            } else if (event.xbutton.button == Button3) {
                ::SetCursorPos(event.xbutton.x_root, event.xbutton.y_root);
                ::PostMessage(icon_->GetHWnd(), icon_->GetMessage(), icon_->GetIconId(), WM_RBUTTONUP);
            }
            break;
        default:
            break;
    }
}

// The picture over the tray's own background: the window shows its parent's background, and
// only the picture's mostly opaque pixels are put over it.
void XEmbedTray::Paint() {
    IgnoredErrors guard(display_);
    XWindowAttributes attributes;
    // Pixel values are built from the visual's colour masks, which needs a TrueColor visual.
    if (!XGetWindowAttributes(display_, window_, &attributes) || attributes.visual->c_class != TrueColor) return;
    const std::vector<uint32_t> pixels = Scaled(image_, width_, height_);
    XImage* picture = XCreateImage(display_, attributes.visual, attributes.depth, ZPixmap, 0, nullptr, width_, height_, 32, 0);
    if (!picture) return;
    // Must come from the C allocator: XDestroyImage frees the data along with the image.
    picture->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(picture->bytes_per_line) * height_, 1));
    // Mask rows are padded to whole bytes: 24 pixels take 3 bytes, 25 take 4.
    const int maskStride = (width_ + 7) / 8;
    std::vector<char> mask(static_cast<std::size_t>(maskStride) * height_, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = pixels[static_cast<std::size_t>(y) * width_ + x];
            // The clip mask has one bit per pixel, so there is no blending: alpha 128 and above is
            // drawn solid, the rest left out.
            if ((p >> 24) < 128) continue;
            XPutPixel(picture, x, y,
                      ToMask((p >> 16) & 0xFF, attributes.visual->red_mask) |
                          ToMask((p >> 8) & 0xFF, attributes.visual->green_mask) |
                          ToMask(p & 0xFF, attributes.visual->blue_mask));
            // In bitmap data the lowest bit is the leftmost pixel: x = 10 sets bit 2 of byte 1.
            mask[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<char>(1 << (x % 8));
        }
    const Pixmap clip = XCreateBitmapFromData(display_, window_, mask.data(), width_, height_);
    GC gc = XCreateGC(display_, window_, 0, nullptr);
    XSetClipMask(display_, gc, clip);
    XPutImage(display_, window_, gc, picture, 0, 0, 0, 0, width_, height_);
    XFreeGC(display_, gc);
    XFreePixmap(display_, clip);
    XDestroyImage(picture);
}

}  // namespace sdl
