// X11 backend over XCB: the root window of the display; the work area from _NET_WORKAREA where
// the window manager publishes it, else the root window's size, asked again only when either
// changes. The points asked for are fetched in a few image requests sent together (a strip per
// column they share, or the rectangle around them all), into shared memory where the server
// offers MIT-SHM and accepts the segment. An X error (a read outside a screen that just shrank,
// a refused segment) fails its request and is dropped with the events; it never ends the program
// as Xlib's default error handler would.
#include "platform/screen/Screen.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <utility>

namespace screen {

namespace {

template <typename Reply>
struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The 8-bit channel that mask selects from a pixel value.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const uint32_t maximum = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / maximum;
}

// How the server lays out the root window's pixels in a Z-format image.
struct PixelLayout {
    int bitsPerPixel = 32;
    int scanlinePad = 32;
    bool mostSignificantFirst = false;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;

    size_t RowBytes(int width) const {
        const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel);
        const size_t pad = static_cast<size_t>(scanlinePad);
        return (bits + pad - 1) / pad * pad / 8;
    }

    uint32_t Color(const uint8_t* image, size_t rowBytes, int column, int row) const {
        const int bytes = bitsPerPixel / 8;
        const uint8_t* at = image + static_cast<size_t>(row) * rowBytes + static_cast<size_t>(column) * bytes;
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int shift = mostSignificantFirst ? 8 * (bytes - 1 - i) : 8 * i;
            value |= static_cast<uint32_t>(at[i]) << shift;
        }
        return Channel(value, redMask) << 16 | Channel(value, greenMask) << 8 | Channel(value, blueMask);
    }
};

// A shared-memory segment the X server writes images into; grows to the largest image asked for.
class SharedImage {
public:
    explicit SharedImage(xcb_connection_t* connection) : connection_(connection) {}
    ~SharedImage() { Release(); }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // False when no segment of that size can be made or the server does not attach it.
    bool Reserve(size_t bytes) {
        if (bytes <= size_) {
            return true;
        }
        Release();
        // Screen content is private: only this user and the server (which may be root) read it.
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) {
            return false;
        }
        void* address = shmat(id, nullptr, SHM_RDONLY);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        const xcb_shm_seg_t segment = xcb_generate_id(connection_);
        xcb_generic_error_t* error = xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, id, 0));
        // Once both sides are attached the segment can be marked: it goes when both detach,
        // even if the program ends abruptly.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            shmdt(address);
            return false;
        }
        address_ = static_cast<const uint8_t*>(address);
        segment_ = segment;
        size_ = bytes;
        return true;
    }

    xcb_shm_seg_t Segment() const { return segment_; }
    const uint8_t* Data() const { return address_; }

private:
    void Release() {
        if (!address_) {
            return;
        }
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        shmdt(address_);
        address_ = nullptr;
        size_ = 0;
    }

    xcb_connection_t* connection_;
    const uint8_t* address_ = nullptr;
    xcb_shm_seg_t segment_ = 0;
    size_t size_ = 0;
};

class X11Screen final : public Source {
public:
    X11Screen(Connection connection, const xcb_screen_t& screen, const PixelLayout& layout)
        : owned_(std::move(connection)), connection_(owned_.get()), root_(screen.root), layout_(layout),
          shared_(connection_) {
        const char name[] = "_NET_WORKAREA";
        ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
        workAreaAtom_ = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
        useShared_ = shm && shm->present;
        // Before the first query, so that no later change goes unnoticed.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    }
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    bool WorkArea(int& width, int& height) override {
        // Asked again only when the root window's size or its work area changed.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const uint8_t type = event->response_type & 0x7F;
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (type == XCB_CONFIGURE_NOTIFY || (type == XCB_PROPERTY_NOTIFY && property->atom == workAreaAtom_)) {
                areaKnown_ = false;
            }
            std::free(event);
        }
        if (!areaKnown_) {
            areaKnown_ = QueryWorkArea(areaWidth_, areaHeight_);
        }
        width = areaWidth_;
        height = areaHeight_;
        return areaKnown_;
    }

    bool ReadPixels(const std::vector<Point>& points, std::vector<uint32_t>& pixels) override {
        pixels.clear();
        if (points.empty()) {
            return true;
        }
        for (const Point& point : points) {
            // X coordinates are 16 bits; anything beyond is off every screen.
            if (point.x < 0 || point.y < 0 || point.x > kLargest || point.y > kLargest) {
                return false;
            }
        }
        std::vector<Region> regions = Plan(points);
        size_t bytes = 0;
        for (Region& region : regions) {
            region.offset = bytes;
            region.rowBytes = layout_.RowBytes(region.width);
            bytes += region.rowBytes * static_cast<size_t>(region.height);
        }
        if (useShared_ && !shared_.Reserve(bytes)) {
            useShared_ = false;
        }
        std::vector<ReplyPtr<xcb_get_image_reply_t>> copies;
        if (useShared_ ? !FetchShared(regions) : !FetchCopies(regions, copies)) {
            return false;
        }
        pixels.reserve(points.size());
        for (const Point& point : points) {
            const Region& region =
                *std::find_if(regions.begin(), regions.end(), [&](const Region& r) { return r.Holds(point); });
            pixels.push_back(layout_.Color(region.image, region.rowBytes, point.x - region.left, point.y - region.top));
        }
        return true;
    }

private:
    static constexpr int kLargest = std::numeric_limits<int16_t>::max();
    // Beyond this many columns one rectangle around all points is fetched.
    static constexpr size_t kMostStrips = 16;

    // A rectangle of the root window fetched in one request, and where its pixels landed.
    struct Region {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        size_t offset = 0;
        size_t rowBytes = 0;
        const uint8_t* image = nullptr;

        bool Holds(const Point& point) const {
            return point.x >= left && point.x < left + width && point.y >= top && point.y < top + height;
        }
    };

    // The fewest pixels in few requests: one strip per column where the points share a few
    // columns (as the sampler's stride makes them on common screen sizes), else the rectangle
    // around them all.
    static std::vector<Region> Plan(const std::vector<Point>& points) {
        Region box{points.front().x, points.front().y, 1, 1};
        std::vector<Region> strips;
        for (const Point& point : points) {
            const int right = std::max(box.left + box.width, point.x + 1);
            const int bottom = std::max(box.top + box.height, point.y + 1);
            box.left = std::min(box.left, point.x);
            box.top = std::min(box.top, point.y);
            box.width = right - box.left;
            box.height = bottom - box.top;
            auto strip = std::find_if(strips.begin(), strips.end(), [&](const Region& r) { return r.left == point.x; });
            if (strip == strips.end()) {
                if (strips.size() <= kMostStrips) {
                    strips.push_back({point.x, point.y, 1, 1});
                }
                continue;
            }
            const int stripBottom = std::max(strip->top + strip->height, point.y + 1);
            strip->top = std::min(strip->top, point.y);
            strip->height = stripBottom - strip->top;
        }
        int64_t stripPixels = 0;
        for (const Region& strip : strips) {
            stripPixels += strip.height;
        }
        if (strips.size() > kMostStrips || stripPixels >= static_cast<int64_t>(box.width) * box.height) {
            return {box};
        }
        return strips;
    }

    bool QueryWorkArea(int& width, int& height) {
        // Both asked at once: one round trip.
        const xcb_get_property_cookie_t property =
            xcb_get_property(connection_, 0, root_, workAreaAtom_, XCB_ATOM_CARDINAL, 0, 4);
        const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(connection_, root_);
        ReplyPtr<xcb_get_property_reply_t> published(xcb_get_property_reply(connection_, property, nullptr));
        ReplyPtr<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(connection_, geometry, nullptr));
        if (published && published->format == 32 && xcb_get_property_value_length(published.get()) >= 16) {
            const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(published.get()));
            if (values[2] > 0 && values[3] > 0 && values[2] <= kLargest && values[3] <= kLargest) {
                width = static_cast<int>(values[2]);
                height = static_cast<int>(values[3]);
                return true;
            }
        }
        if (!root) {
            return false;
        }
        width = root->width;
        height = root->height;
        return true;
    }

    // All requests go out before the first reply is awaited: one round trip.
    bool FetchShared(std::vector<Region>& regions) {
        std::vector<xcb_shm_get_image_cookie_t> cookies;
        for (const Region& region : regions) {
            cookies.push_back(xcb_shm_get_image(connection_, root_, static_cast<int16_t>(region.left),
                                                static_cast<int16_t>(region.top), static_cast<uint16_t>(region.width),
                                                static_cast<uint16_t>(region.height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                shared_.Segment(), static_cast<uint32_t>(region.offset)));
        }
        bool fetched = true;
        for (size_t i = 0; i < regions.size(); ++i) {
            ReplyPtr<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(connection_, cookies[i], nullptr));
            fetched = fetched && reply && reply->size >= regions[i].rowBytes * static_cast<size_t>(regions[i].height);
            regions[i].image = shared_.Data() + regions[i].offset;
        }
        return fetched;
    }

    bool FetchCopies(std::vector<Region>& regions, std::vector<ReplyPtr<xcb_get_image_reply_t>>& copies) {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (const Region& region : regions) {
            cookies.push_back(xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                            static_cast<int16_t>(region.left), static_cast<int16_t>(region.top),
                                            static_cast<uint16_t>(region.width), static_cast<uint16_t>(region.height),
                                            ~0u));
        }
        bool fetched = true;
        for (size_t i = 0; i < regions.size(); ++i) {
            copies.emplace_back(xcb_get_image_reply(connection_, cookies[i], nullptr));
            const xcb_get_image_reply_t* reply = copies.back().get();
            fetched = fetched && reply &&
                      static_cast<size_t>(xcb_get_image_data_length(reply)) >=
                          regions[i].rowBytes * static_cast<size_t>(regions[i].height);
            regions[i].image = reply ? xcb_get_image_data(reply) : nullptr;
        }
        return fetched;
    }

    // First, so that it is closed after the segment is detached.
    Connection owned_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    PixelLayout layout_;
    xcb_atom_t workAreaAtom_ = XCB_ATOM_NONE;
    bool areaKnown_ = false;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    bool useShared_ = false;
    SharedImage shared_;
};

// The layout of the screen's root depth and visual; false for depths whose pixels are not whole
// bytes (the sampler's colours need 8 bits or more per pixel).
bool RootLayout(const xcb_setup_t* setup, const xcb_screen_t& screen, PixelLayout& layout) {
    bool found = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == screen.root_depth) {
            layout.bitsPerPixel = formats.data->bits_per_pixel;
            layout.scanlinePad = formats.data->scanline_pad;
            found = true;
        }
    }
    if (!found || layout.bitsPerPixel % 8 != 0 || layout.bitsPerPixel == 0 || layout.bitsPerPixel > 32 ||
        layout.scanlinePad == 0) {
        return false;
    }
    layout.mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen.root_visual) {
                layout.redMask = visuals.data->red_mask;
                layout.greenMask = visuals.data->green_mask;
                layout.blueMask = visuals.data->blue_mask;
            }
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Source> OpenX11Screen() {
    int number = 0;
    Connection connection(xcb_connect(nullptr, &number));
    if (xcb_connection_has_error(connection.get())) {
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection.get());
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < number && screens.rem; ++i) {
        xcb_screen_next(&screens);
    }
    PixelLayout layout;
    if (!screens.rem || !RootLayout(setup, *screens.data, layout)) {
        return nullptr;
    }
    const xcb_screen_t screen = *screens.data;
    return std::make_unique<X11Screen>(std::move(connection), screen, layout);
}

}  // namespace screen
