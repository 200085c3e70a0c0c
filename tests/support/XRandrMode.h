#pragma once
// Changes the mode of an X server's only output as a desktop's display settings do (RandR), on
// a connection of the test's own. Xvfb accepts modes up to the size it started with.
#include <cstring>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace testsupport {

// True once the screen is width x height.
inline bool SetScreenMode(Display* display, int width, int height)
{
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources || resources->noutput < 1 || resources->ncrtc < 1)
        return false;
    RRMode mode = 0;
    for (int i = 0; i < resources->nmode; ++i)
        if (static_cast<int>(resources->modes[i].width) == width && static_cast<int>(resources->modes[i].height) == height)
            mode = resources->modes[i].id;
    if (mode == 0) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo info;
        std::memset(&info, 0, sizeof info);
        info.width = width;
        info.height = height;
        info.name = name.data();
        info.nameLength = name.size();
        info.hTotal = width;
        info.vTotal = height;
        info.dotClock = 60ul * width * height;
        mode = XRRCreateMode(display, root, &info);
        XRRAddOutputMode(display, resources->outputs[0], mode);
    }
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[0]);
    const bool growing = crtc && width > static_cast<int>(crtc->width);
    // 96 dpi in millimetres: the change is one of mode, not of density.
    const int mmWidth = width * 254 / 960;
    const int mmHeight = height * 254 / 960;
    if (growing)
        XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
    RROutput output = resources->outputs[0];
    const Status status =
        XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0, &output, 1);
    if (!growing)
        XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
    XRRFreeCrtcInfo(crtc);
    XRRFreeScreenResources(resources);
    XSync(display, False);
    return status == Success;
}

}  // namespace testsupport
