#include "platform/dui/sdl/ScreenWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/dui/ControlUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/WindowApi.h"
#include "platform/dui/sdl/DisplayScale.h"
#include "platform/win/DisplayLoss.h"
#include "platform/win/KeyState.h"
#include "platform/win/Utf8.h"
#include "platform/win/Window.h"

namespace sdl {
namespace {

constexpr UINT kPresent = WM_APP + 3;

// What a person does to a window; a window that is disabled takes none of it.
bool IsInput(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT: case SDL_TEXTEDITING:
            return true;
        default:
            return false;
    }
}

}  // namespace

ScreenWindow::ScreenWindow(CPaintManagerUI& manager, DrawingResources& resources, EventBridge& bridge,
                           ScreenBackend& backend, const WindowIdentity& identity, SDL_Window* owner)
    : manager_(manager), resources_(resources), bridge_(bridge), backend_(backend), hwnd_(manager.GetPaintWindow()) {
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(hwnd_, &rc);
    const int width = std::max<int>(rc.right - rc.left, 1), height = std::max<int>(rc.bottom - rc.top, 1);
    // A window that is never activated (a tooltip) is left alone by the window manager: shown
    // where it is put, above the others, and never given the focus.
    passive_ = (::GetWindowLong(hwnd_, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
    const Uint32 kind = passive_ ? SDL_WINDOW_TOOLTIP : 0;
    window_ = SDL_CreateWindow("", rc.left, rc.top, width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | kind);
    if (!window_) return;
    SetIdentity(identity);
    // As an owned window is on the platform: never below its owner, so that a click on the owner
    // (which the window manager answers by raising it) cannot hide a question the owner waits on.
    if (owner && !passive_) SDL_SetWindowModalFor(window_, owner);
    drag_.emplace(window_, hwnd_);
    SDL_SetWindowHitTest(window_, &ScreenWindow::HitTest, this);
    Resize(width, height);
    manager_.AddMessageFilter(this);
    if (::IsWindowVisible(hwnd_)) {
        SDL_SetWindowTitle(window_, DesktopTitle().c_str());
        SDL_ShowWindow(window_);
    }
}

void ScreenWindow::Map() {
    SDL_SetWindowTitle(window_, DesktopTitle().c_str());
    SDL_ShowWindow(window_);
    backend_.Raise(hwnd_);
}

// Set before the window is first mapped: window managers read the class only then.
void ScreenWindow::SetIdentity(const WindowIdentity& identity) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!identity.className.empty() && SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        XClassHint hint{const_cast<char*>(identity.className.c_str()), const_cast<char*>(identity.className.c_str())};
        XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
    }
    if (identity.icon.Empty()) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(identity.icon.argb.data()),
                                                           identity.icon.width, identity.icon.height, 32,
                                                           identity.icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

std::string ScreenWindow::DesktopTitle() const {
    const RECT caption = manager_.GetDPIObj()->Scale(manager_.GetCaptionRect());
    if (CControlUI* root = manager_.GetRoot()) {
        for (CControlUI* label : manager_.FindSubControlsByClass(root, L"LabelUI")) {
            const RECT rc = label->GetPos();
            if (label->IsVisible() && rc.top >= caption.top && rc.bottom <= caption.bottom && !label->GetText().IsEmpty())
                return win::WideToUtf8(label->GetText().str());
        }
    }
    HWND first = hwnd_;
    for (HWND owner = ::GetParent(first); owner && owner != hwnd_; owner = ::GetParent(owner)) first = owner;
    return win::WideToUtf8(dui::GetWindowTitle(first).str());
}

void ScreenWindow::FollowState(Uint8 windowEvent) {
    // The toolkit window takes the state as if it had been asked for it: its size messages then
    // carry its real size, and a restore lays it out again at that size. An event read behind a
    // later change of the display's state (its flags already say otherwise) is not followed: the
    // toolkit would hand the old state back to the display, which answers with the new one again.
    const Uint32 flags = SDL_GetWindowFlags(window_);
    switch (windowEvent) {
        case SDL_WINDOWEVENT_MINIMIZED:
            if ((flags & SDL_WINDOW_MINIMIZED) && !::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_MINIMIZE);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            if ((flags & SDL_WINDOW_MAXIMIZED) && !::IsZoomed(hwnd_)) ::ShowWindow(hwnd_, SW_MAXIMIZE);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (!(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) && (::IsIconic(hwnd_) || ::IsZoomed(hwnd_)))
                ::ShowWindow(hwnd_, SW_RESTORE);
            break;
        default:
            break;
    }
}

ScreenWindow::~ScreenWindow() { Close(); }

void ScreenWindow::Close() {
    if (!window_) return;
    manager_.RemoveMessageFilter(this);
    if (manager_.GetRenderTarget() == render_.get()) manager_.SetRenderTarget(nullptr);
    // SDL hides a window it destroys and waits for the server to unmap it, which a server gone
    // never does: the window goes with the process then.
    if (!win::DisplayLost()) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void ScreenWindow::Resize(int width, int height) {
    size_ = {width, height};
    Bind();
}

bool ScreenWindow::Bind() {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    // A screen of the back buffer's colour bytes (the alpha byte is padding to an X window of
    // depth 24) is painted into as it is.
    const bool direct = screen && !SDL_MUSTLOCK(screen) &&
                        (screen->format->format == SDL_PIXELFORMAT_RGB888 || screen->format->format == SDL_PIXELFORMAT_ARGB8888);
    if (direct) {
        if (screen == screen_ && screen->pixels == screenPixels_ && back_.Width() == screen->w && back_.Height() == screen->h)
            return true;
        back_ = Surface::Borrow(screen);
        screen_ = screen;
        screenPixels_ = screen->pixels;
    } else {
        if (!screen_ && !back_.IsNull() && back_.Width() == size_.cx && back_.Height() == size_.cy) return true;
        back_ = Surface(size_.cx, size_.cy);
        screen_ = nullptr;
        screenPixels_ = nullptr;
    }
    render_ = std::make_unique<SurfaceRender>(back_, resources_);
    manager_.SetRenderTarget(render_.get());
    ::InvalidateRect(hwnd_, nullptr, FALSE);
    return false;
}

void ScreenWindow::Present(const std::vector<RECT>& areas) {
    // A screen made anew since the paint holds nothing of it: the paint that follows presents.
    if (!Bind() || back_.IsNull()) return;
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    const SDL_Rect all{0, 0, std::min(back_.Width(), screen->w), std::min(back_.Height(), screen->h)};
    std::vector<SDL_Rect> parts;
    parts.reserve(areas.size());
    SDL_SetSurfaceBlendMode(back_.Get(), SDL_BLENDMODE_NONE);
    for (const RECT& area : areas) {
        const SDL_Rect wanted{area.left, area.top, area.right - area.left, area.bottom - area.top};
        SDL_Rect part;
        if (!SDL_IntersectRect(&wanted, &all, &part)) continue;
        if (!screen_) {
            SDL_Rect to = part;  // the blit clips its target rectangle in place
            SDL_BlitSurface(back_.Get(), &part, screen, &to);
        }
        parts.push_back(part);
    }
    if (parts.empty()) return;
    SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
    bridge_.Nudge();
}

void ScreenWindow::ShowPassive() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_ShowWindow(window_);
        return;
    }
    // Without a window manager SDL gives every window it shows the keyboard focus; a window
    // that is never activated hands it back to where it was.
    Display* display = info.info.x11.display;
    ::Window before = 0, after = 0;
    int revert = 0, revertAfter = 0;
    XGetInputFocus(display, &before, &revert);
    SDL_ShowWindow(window_);
    XGetInputFocus(display, &after, &revertAfter);
    if (after == info.info.x11.window && after != before) {
        XSetInputFocus(display, before, revert, CurrentTime);
        XFlush(display);
    }
}

SDL_HitTestResult ScreenWindow::HitTest(SDL_Window*, const SDL_Point* point, void* data) {
    auto* self = static_cast<ScreenWindow*>(data);
    if (!self->CaptionDragsAt(POINT{point->x, point->y})) return SDL_HITTEST_NORMAL;
    return self->drag_->HandOver() ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

bool ScreenWindow::CaptionDragsAt(POINT point) {
    const RECT caption = manager_.GetDPIObj()->Scale(manager_.GetCaptionRect());
    if (point.y < caption.top || point.y >= caption.bottom) return false;
    // Controls that take clicks (the caption buttons) keep them; the rest of the caption drags.
    CControlUI* control = manager_.FindControl(point);
    return !control ||
           !(control->GetInterface(L"Button") || control->GetInterface(L"Edit") || control->GetInterface(L"Combo"));
}

void ScreenWindow::OnDisplayButton(unsigned long xwindow, bool pressed, unsigned int button) {
    if (drag_) drag_->OnButton(xwindow, pressed, button);
}

void ScreenWindow::HandleEvent(const SDL_Event& event) {
    if (!window_) return;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        // The display lost what it showed of the window: all of it again.
        Present({RECT{0, 0, back_.Width(), back_.Height()}});
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Resize(event.window.data1, event.window.data2);
        // The display confirming the size the window already has is no change of size.
        RECT client;
        if (::GetClientRect(hwnd_, &client) && client.right == event.window.data1 && client.bottom == event.window.data2)
            return;
    }
    // The toolkit window is where the display put it (the window manager, a drag), so that
    // what is placed by its position (the pointer's screen point, pop-ups) lands there.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED) {
        ::SetWindowPos(hwnd_, nullptr, event.window.data1, event.window.data2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (event.type == SDL_WINDOWEVENT) FollowState(event.window.event);
    if (!::IsWindow(hwnd_) || drag_->Take(event)) return;
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const Uint16 mods = event.key.keysym.mod;
        win::SetModifierKeys((mods & KMOD_SHIFT) != 0, (mods & KMOD_CTRL) != 0, (mods & KMOD_ALT) != 0);
    }
    WindowPlace place;
    SDL_GetWindowPosition(window_, &place.origin.x, &place.origin.y);
    place.maximized = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
    for (const auto& m : translator_.Translate(event, SDL_GetModState(), place)) {
        if (!::IsWindow(hwnd_)) return;
        ::SendMessage(hwnd_, m.message, m.wParam, m.lParam);
    }
}

LRESULT ScreenWindow::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    switch (uMsg) {
        case WM_SHOWWINDOW:
            // SDL waits for the server to map or unmap the window: a server gone never does.
            if (win::DisplayLost()) break;
            if (!wParam) {
                SDL_HideWindow(window_);
            } else if (passive_) {
                ShowPassive();
            } else if (dui::IsHeldOffScreen(hwnd_)) {
                mapOnPaint_ = true;
            } else if (!mapOnPaint_) {
                Map();
            }
            break;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                SDL_MinimizeWindow(window_);
            } else {
                if (wParam == SIZE_MAXIMIZED) SDL_MaximizeWindow(window_);
                if (wParam == SIZE_RESTORED && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
                    SDL_RestoreWindow(window_);
                }
                const int width = LOWORD(static_cast<DWORD_PTR>(lParam)), height = HIWORD(static_cast<DWORD_PTR>(lParam));
                if (width > 0 && height > 0) {
                    int w = 0, h = 0;
                    SDL_GetWindowSize(window_, &w, &h);
                    if (w != width || h != height) SDL_SetWindowSize(window_, width, height);
                    Resize(width, height);
                }
            }
            break;
        case WM_MOVE: {
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            int shownX = 0, shownY = 0;
            SDL_GetWindowPosition(window_, &shownX, &shownY);
            if (x == shownX && y == shownY) return 0;
            SDL_SetWindowPosition(window_, x, y);
            break;
        }
        case WM_WINDOWPOSCHANGED: {
            const bool topmost = ::IsTopMost(hwnd_) != FALSE;
            SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE);
            if (topmost) backend_.Raise(hwnd_);
            break;
        }
        case WM_PAINT:
            // The paint manager paints into the back buffer; it reaches the screen right after.
            Bind();
            ::PostMessage(hwnd_, kPresent, 0, 0);
            return 0;
        case WM_DESTROY:
            Close();
            break;
        case kPresent:
            // A window about to close is not shown again on its way out.
            if (manager_.IsPaintingStopped()) {
                bHandled = true;
                return 0;
            }
            if (mapOnPaint_ && ::IsWindowVisible(hwnd_) && !dui::IsHeldOffScreen(hwnd_)) {
                mapOnPaint_ = false;
                Map();
            }
            // Only what was painted since the last copy changed on the back buffer.
            Present(manager_.TakePaintedRects());
            bHandled = true;
            return 0;
        default:
            return 0;
    }
    // Showing, sizing and closing wait for the display's answers: input read meanwhile is queued.
    bridge_.Nudge();
    return 0;
}

ScreenBackend::ScreenBackend(DrawingResources& resources, WindowIdentity identity)
    : resources_(resources), identity_(std::move(identity)), thread_(::GetCurrentThreadId()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A configuration program has no business keeping the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The toolkit paints in software; its back buffer goes to the screen as it is, without
    // probing for (and loading) an OpenGL driver to upload it as a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) dui::SetScreenSize(SIZE{mode.w, mode.h});
    // The display connection, from a window of our own that is never shown.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    int fd = -1;
    if (probe && SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) {
        fd = ConnectionNumber(info.info.x11.display);
        win::OutliveDisplayLoss(info.info.x11.display);
        dpi_ = DisplayDpi(info.info.x11.display);
    }
    if (probe) SDL_DestroyWindow(probe);
    if (fd < 0) return;
    bridge_ = std::make_unique<EventBridge>(fd, [this](const SDL_Event& e) { Dispatch(e); });
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(&ScreenBackend::ReadDisplayEvent, this);
    dui::SetWindowHost(this);
    dui::SetClipboard(this);
}

ScreenBackend::~ScreenBackend() {
    if (bridge_) {
        dui::SetClipboard(nullptr);
        dui::SetWindowHost(nullptr);
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    }
    windows_.clear();
    bridge_.reset();
    if (video_ && !win::DisplayLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ScreenWindow* ScreenBackend::WindowOf(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it != windows_.end() && it->second->IsOpen() ? it->second.get() : nullptr;
}

void ScreenBackend::AttachWindow(CPaintManagerUI& manager) {
    const HWND hwnd = manager.GetPaintWindow();
    // SDL's video belongs to the thread that started it.
    if (!bridge_ || ::GetWindowThreadProcessId(hwnd, nullptr) != thread_) return;
    if (manager.GetDPIObj()->GetDPI() != dpi_) manager.SetDPI(dpi_);
    const ScreenWindow* owner = WindowOf(::GetParent(hwnd));
    auto window = std::make_unique<ScreenWindow>(manager, resources_, *bridge_, *this, identity_,
                                                 owner ? owner->Window() : nullptr);
    if (window->IsOpen()) windows_[hwnd] = std::move(window);
    bridge_->Nudge();
}

void ScreenBackend::DetachWindow(CPaintManagerUI& manager) {
    // Only managers of this thread's windows are attached, and they go on their thread.
    if (::GetCurrentThreadId() != thread_) return;
    auto it = windows_.find(manager.GetPaintWindow());
    // Closed, not erased: the manager may be going from inside this window's own event handling.
    if (it != windows_.end() && it->second->Shows(manager)) it->second->Close();
}

CDuiString ScreenBackend::GetText() {
    char* text = SDL_GetClipboardText();
    CDuiString result(win::Utf8ToWide(text ? text : "").c_str());
    SDL_free(text);
    if (bridge_) bridge_->Nudge();  // the desktop's answer came through the display connection
    return result;
}

void ScreenBackend::SetText(const CDuiString& text) {
    SDL_SetClipboardText(win::WideToUtf8(text.str()).c_str());
    if (bridge_) bridge_->Nudge();
}

void ScreenBackend::Dispatch(const SDL_Event& event) {
    Uint32 id = 0;
    switch (event.type) {
        case SDL_WINDOWEVENT: id = event.window.windowID; break;
        case SDL_MOUSEMOTION: id = event.motion.windowID; break;
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: id = event.button.windowID; break;
        case SDL_MOUSEWHEEL: id = event.wheel.windowID; break;
        case SDL_KEYDOWN: case SDL_KEYUP: id = event.key.windowID; break;
        case SDL_TEXTINPUT: id = event.text.windowID; break;
        default: return;
    }
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (!it->second->IsOpen() || !::IsWindow(it->first)) {
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [hwnd, window] : windows_) {
        if (!window->IsOpen() || window->WindowId() != id) continue;
        if (IsInput(event) && !::IsWindowEnabled(hwnd)) {
            if (event.type == SDL_MOUSEBUTTONDOWN) RaiseModalWindowOf(hwnd);
        } else {
            window->HandleEvent(event);
        }
        break;
    }
    bridge_->Nudge();
}

int ScreenBackend::ReadDisplayEvent(void* self, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    // Only SDL's reading of the display, on the UI thread, reports these.
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message && message->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = message->msg.x11.event;
        if (x.type == ButtonPress || x.type == ButtonRelease) {
            for (auto& [hwnd, window] : static_cast<ScreenBackend*>(self)->windows_)
                window->OnDisplayButton(x.xbutton.window, x.type == ButtonPress, x.xbutton.button);
        }
    }
    return 0;
}

void ScreenBackend::RaiseModalWindowOf(HWND disabled) {
    if (const HWND modal = ::GetLastActivePopup(disabled); modal != disabled) Raise(modal);
}

void ScreenBackend::Raise(HWND hwnd) { RaiseWithOwned(hwnd, 0); }

void ScreenBackend::RaiseWithOwned(HWND hwnd, std::size_t depth) {
    ScreenWindow* window = WindowOf(hwnd);
    // An owner chain is never longer than the number of windows (a cycle ends there too).
    if (!window || depth > windows_.size()) return;
    SDL_RaiseWindow(window->Window());
    for (const HWND owned : dui::GetShownOwnedWindows(hwnd)) {
        if (ScreenWindow* shown = WindowOf(owned); shown && !shown->IsPassive()) RaiseWithOwned(owned, depth + 1);
    }
}

}  // namespace sdl
