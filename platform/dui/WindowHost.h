#pragma once
// Where the toolkit's windows appear. Headless there is no host and windows only lay out; a
// display backend installs one, and every paint manager given a window is attached to it.
class CPaintManagerUI;

class IWindowHostUI {
public:
    virtual ~IWindowHostUI() = default;
    // Called by CPaintManagerUI::Init on the window's thread, before the skin is built.
    virtual void AttachWindow(CPaintManagerUI& manager) = 0;
    // Called by ~CPaintManagerUI of an attached manager, which may go before its window: the
    // host lets go of it there and then.
    virtual void DetachWindow(CPaintManagerUI& manager) = 0;
};

namespace dui {

// nullptr: headless. A host is removed before it goes.
void SetWindowHost(IWindowHostUI* host);
IWindowHostUI* GetWindowHost();

}  // namespace dui
