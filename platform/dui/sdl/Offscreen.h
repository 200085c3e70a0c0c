#pragma once
// The offscreen backend: a paint manager's whole client area drawn into a new surface, which
// tests check pixel by pixel or save as PNG.
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/Surface.h"

namespace sdl {

Surface RenderOffscreen(CPaintManagerUI& manager, DrawingResources& resources);

}  // namespace sdl
