#pragma once
// Where a window of the skin has its controls, laid out by the toolkit from the skin as the
// program lays it out: for a scenario that sees the program only as the X server shows it (a
// program run as its own process), as a user who knows the window finds its buttons.
#include <optional>

#include "platform/dui/ControlUI.h"
#include "platform/dui/DialogBuilder.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"

namespace e2etest {

class SkinLayout {
public:
    // `skin`: the window's layout as its class names it (a resource of res.xml or a skin file), at
    // the scale the program draws it (96: 100 %). Controls of the program's own classes are left
    // out: the skin's layouts give the fixed controls their places without them.
    SkinLayout(const wchar_t* skin, int dpi)
    {
        manager_.AttachDialog(CDialogBuilder().Create(skin, nullptr, nullptr, &manager_));
        manager_.SetDPI(dpi);
    }
    SkinLayout(const SkinLayout&) = delete;
    SkinLayout& operator=(const SkinLayout&) = delete;

    // The window's size as the skin gives it, at the scale.
    SIZE Size() const { return manager_.GetClientSize(); }
    // The middle of the named control on the screen, in the window the X server has at `window`;
    // none where the skin has no such control shown.
    std::optional<POINT> MiddleOf(const wchar_t* name, const RECT& window)
    {
        manager_.SetClientSize(SIZE{window.right - window.left, window.bottom - window.top});
        manager_.UpdateLayout();
        const CControlUI* control = manager_.FindControl(name);
        if (control == nullptr || !control->IsVisible())
            return std::nullopt;
        const RECT rc = control->GetPos();
        return POINT{window.left + (rc.left + rc.right) / 2, window.top + (rc.top + rc.bottom) / 2};
    }

private:
    CPaintManagerUI manager_;
};

}  // namespace e2etest
