/*
 * Sizes a new surface to the manager's client area, has the manager paint that whole area through
 * a renderer on it, and returns the surface.
 */
#include "platform/dui/sdl/Offscreen.h"

#include "platform/dui/sdl/SurfaceRender.h"

namespace sdl {

Surface RenderOffscreen(CPaintManagerUI& manager, DrawingResources& resources) {
    const SIZE size = manager.GetClientSize();
    Surface surface(size.cx, size.cy);
    SurfaceRender render(surface, resources);
    const RECT all{0, 0, size.cx, size.cy};
    manager.Paint(&render, &all);
    return surface;
}

}  // namespace sdl
