#pragma once
// Puts one toolkit window on the X display: a borderless SDL window that follows the toolkit
// window's visibility, size and minimise/maximise state, shows what its paint manager paints,
// lets the skin's caption area drag it, and turns the display's input into window messages.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL_video.h>

#include "platform/dui/Clipboard.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TrayIconImage.h"
#include "platform/dui/WindowHost.h"
#include "platform/dui/sdl/CaptionDrag.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/EventBridge.h"
#include "platform/dui/sdl/InputTranslator.h"
#include "platform/dui/sdl/Surface.h"
#include "platform/dui/sdl/SurfaceRender.h"

namespace sdl {

class ScreenBackend;

// What the desktop knows the program's windows by: the class the window manager and the
// desktop file match (WM_CLASS) and the picture it shows for them.
struct WindowIdentity {
    std::string className;
    TrayIconImage icon;
};

class ScreenWindow final : public IMessageFilterUI {
public:
    // The paint manager must have its window (Init) and stay until Close; `bridge` is told
    // after every call into SDL that may have read the display connection; `backend` raises the
    // window. `owner` (may be null) shows the window's owner: the window manager keeps this one
    // above it.
    ScreenWindow(CPaintManagerUI& manager, DrawingResources& resources, EventBridge& bridge, ScreenBackend& backend,
                 const WindowIdentity& identity, SDL_Window* owner = nullptr);
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    bool IsOpen() const { return window_ != nullptr; }
    SDL_Window* Window() const { return window_; }
    Uint32 WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    HWND Handle() const { return hwnd_; }
    // What the paint manager painted, which the display is to show once it is presented.
    const Surface& Painted() const { return back_; }
    bool Shows(const CPaintManagerUI& manager) const { return &manager == &manager_; }
    // Never raised or focused (WS_EX_NOACTIVATE).
    bool IsPassive() const { return passive_; }

    // Lets go of the paint manager and leaves the display; the object itself stays usable.
    void Close();

    // One SDL event of this window, on the UI thread.
    void HandleEvent(const SDL_Event& event);
    // A button of the pointer went down or up on an X window, before SDL acts on it.
    void OnDisplayButton(unsigned long xwindow, bool pressed, unsigned int button);

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    static SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* point, void* data);
    // Whether a press there drags the window: the caption, but for the controls that take clicks.
    bool CaptionDragsAt(POINT point);
    void SetIdentity(const WindowIdentity& identity);
    // The desktop's title: the text of the skin's caption, else the title of the window's first owner.
    std::string DesktopTitle() const;
    // The window manager minimised, maximised or restored the window.
    void FollowState(Uint8 windowEvent);
    void Resize(int width, int height);
    // Paints go straight into the window's own surface where its pixels are laid out as the back
    // buffer's, so that a present copies nothing; elsewhere into a buffer of the toolkit window's
    // size that each present copies from. The window's surface is made anew when the window
    // changes size, and what was painted goes with it: false when that happened, and the whole
    // window is to be painted again.
    bool Bind();
    // Shows a window that is never activated, leaving the keyboard focus where it is.
    void ShowPassive();
    // Puts the window on the display, named, in front.
    void Map();
    // Shows these areas of the back buffer on the screen.
    void Present(const std::vector<RECT>& areas);

    CPaintManagerUI& manager_;
    DrawingResources& resources_;
    EventBridge& bridge_;
    ScreenBackend& backend_;
    HWND hwnd_;
    SDL_Window* window_ = nullptr;
    Surface back_;
    // The window's surface back_ borrows (null when back_ is a buffer of its own), and its pixels.
    SDL_Surface* screen_ = nullptr;
    void* screenPixels_ = nullptr;
    SIZE size_{1, 1};
    std::unique_ptr<SurfaceRender> render_;
    InputTranslator translator_;
    std::optional<CaptionDrag> drag_;
    bool passive_ = false;
    // Shown while held off the display: it appears with the first paint after the hold.
    bool mapOnPaint_ = false;
};

// The process's display: SDL's video, the event bridge into the message loop, the desktop's
// clipboard and the windows on it. Created on the UI thread once a display is known to be
// there; while it is ready, every toolkit window of that thread appears on the display with
// the display's scale.
class ScreenBackend final : public IWindowHostUI, public IClipboardUI {
public:
    ScreenBackend(DrawingResources& resources, WindowIdentity identity = {});
    ~ScreenBackend() override;
    ScreenBackend(const ScreenBackend&) = delete;
    ScreenBackend& operator=(const ScreenBackend&) = delete;

    // False when there is no display to open (the reason in SDL_GetError()).
    bool IsReady() const { return bridge_ != nullptr; }
    // The scale the windows are given; a new one (the desktop's scale changed) goes to the
    // windows shown from now on.
    int Dpi() const { return dpi_; }
    void SetDpi(int dpi) { dpi_ = dpi; }
    // The screen window of a toolkit window; nullptr when it has none.
    ScreenWindow* WindowOf(HWND hwnd) const;
    // Brings the window to the front, and the shown windows it owns (a modal one above all) in
    // front of it: without a window manager nothing else keeps them above their owner.
    void Raise(HWND hwnd);

    // Shows the window on the display; it leaves the display when it is destroyed.
    void AttachWindow(CPaintManagerUI& manager) override;
    void DetachWindow(CPaintManagerUI& manager) override;
    // The desktop's clipboard; UI thread only.
    CDuiString GetText() override;
    void SetText(const CDuiString& text) override;

private:
    void Dispatch(const SDL_Event& event);
    // The display's own record of an event, before SDL acts on it; it goes no further.
    static int ReadDisplayEvent(void* self, SDL_Event* event);
    // A click on a window that a modal window disabled brings the modal window forward.
    void RaiseModalWindowOf(HWND disabled);
    void RaiseWithOwned(HWND hwnd, std::size_t depth);

    DrawingResources& resources_;
    WindowIdentity identity_;
    DWORD thread_;
    bool video_ = false;
    int dpi_ = 96;
    std::unique_ptr<EventBridge> bridge_;
    std::map<HWND, std::unique_ptr<ScreenWindow>> windows_;
};

}  // namespace sdl
