#pragma once
// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on the session bus): the
// dialog is the desktop's own. The answer comes as a signal on a request object whose path is
// known before the call, so it is listened for first; the UI keeps running meanwhile.
#include <string>

#include "platform/dui/FileChooser.h"
#include "platform/win/DesktopBus.h"

namespace dui {

class PortalFileChooser {
public:
    PortalFileChooser();
    // Unavailable when no portal answers on the session bus. start: as IFileDialogUI has it.
    ChooserResult Choose(ChooserKind kind, HWND owner, const FileDialogFilter& filter, const std::string& start,
                         std::string& path);

private:
    friend struct PortalCallbacks;

    win::DesktopBus bus_;
    unsigned requests_ = 0;
};

}  // namespace dui
