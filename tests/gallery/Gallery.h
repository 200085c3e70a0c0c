#pragma once
// The gallery: the program's windows as a user sees them on the virtual devices, drawn offscreen.
// Every function tab of every device page of the main window with its profile row's menu open, the
// states a page at rest does not show (a hovered and a pressed button, a combo's drop-down with a
// row hovered, a chosen and a changed key, the key editor's buttons disabled, full macro and action
// lists beside the empty ones, the mouse picture's Lights side, the keyboard's lighting tab in its
// per-key colour and music modes, its Keys tab on its ISO, Japanese and Korean boards), every
// secondary window (settings, about, colour picker, skin picker, music styles) and a message box,
// in English and Chinese at 100 % and 150 %. The windows are the real ones, opened and switched
// through the notifications and openers a click reaches; the pictures are drawn by the SDL drawing
// backend. Each state is set back after its picture, so the others show the page at rest. The window is active, so the device pictures show their light
// preview, and each page is drawn after its light's first frames. The fake clock moves in
// lockstep with the program's threads: two runs give the same bytes.
#include <functional>
#include <string>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/Surface.h"

namespace gallery {

struct Shot {
    std::string window;    // "main", "dropdown", "settings", "about", "colour", "skin", "music", "message"
    std::string page;      // for the main window the device and its tab or state ("keyboard-lighting",
                           // "keyboard-keys-selected"), for a drop-down its device and combo, else "window"
    std::string language;  // "en" or "zh"
    int scale = 100;       // percent
    CPaintManagerUI* manager = nullptr;  // the window's, valid while the shot is taken
    const sdl::Surface* picture = nullptr;
    sdl::DrawingResources* drawing = nullptr;  // the fonts and images it was drawn with
    bool popup = false;                        // a drop-down, whose rows reach its frame

    // "<window>-<page>-<language>-<scale>.png"
    std::string FileName() const;
    // "<window>-<page>-<language>-<scale>": how a lint finding names where it is.
    std::string Name() const;
};

using ShotTaker = std::function<void(const Shot&)>;

// Opens the program's main window on the four virtual devices, under a private user folder, and
// hands every shot to `take` as soon as it is drawn. False, with the reason, when a window the
// gallery needs does not open.
bool RenderGallery(const ShotTaker& take, std::string& error);

}  // namespace gallery
