#pragma once
// The display scale the toolkit's windows take from the X display: the desktop's font DPI
// (Xft.dpi, what desktops set for scaling) or else the screen's own pixel density, as the
// nearest scale the toolkit supports, never below 100 %.
struct _XDisplay;

namespace sdl {

int DisplayDpi(_XDisplay* display);
// The same from the desktop's resources as given (the root window's RESOURCE_MANAGER text, which
// the display connection reads only once, when it opens); null: none.
int DisplayDpi(_XDisplay* display, const char* resources);
// 96..192 in steps of 24.
int SupportedDpi(double dpi);

}  // namespace sdl
