#pragma once
// The skin lint: what a user would see wrong in a window as drawn. Each finding names the window,
// the control and the figure. Kinds:
//   contrast  a text below 4.5:1 against the pixels behind it (3:1 when disabled)
//   fit       a text larger than its box
//   outside   a control not inside its window, or reaching out of its parent's area (where the
//             parent cuts it off; a scrolling parent's rows are only scrolled away)
//   overlap   two visible siblings that overlap, neither marked overlay="true"
//   shape     a slider, progress bar, check or option that draws nothing but its text
//   raw-id    a text id shown as it stands: the language has no text for it
//   language  Chinese in the English window, shown or among what a combo or list offers (but
//             a combo with user data "names-in-their-own-language", the languages); English
//             the language gives the Chinese window (but units, abbreviations, names with a
//             number, key legends and the product's name)
//   legend    a key of a device picture drawn without its legend, with a character no font
//             draws, or nearer than 2 px (at 100 %) to a side of its key; a mouse button named
//             by its leader's number drawn with a text of its own
//   margin    a control closer than 24 px (at 100 %) to its window's edge, outside the caption
//             and not in a pop-up (a drop-down, a menu), whose rows reach its frame
//   gap       two framed siblings of a layout closer than 8 px (at 100 %) side by side
//   rows      a list with more rows than it shows that shows fewer than five whole rows
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dui/ControlUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/Surface.h"

namespace skinlint {

struct Finding {
    std::string where;    // the window as drawn: "main-keyboard-lighting-en-100"
    std::string control;  // its name, or its class and text
    std::string kind;
    std::string figure;   // the numbers behind it

    // "<where> | <control> | <kind>": one line of the list of known findings.
    std::string Key() const;
    std::string Message() const;
};

struct Drawn {
    std::string where;
    std::string language;  // "en" or "zh"
    CPaintManagerUI* manager = nullptr;
    const sdl::Surface* picture = nullptr;  // the window as drawn, whole
    sdl::DrawingResources* drawing = nullptr;
    bool popup = false;  // a drop-down or a menu: rows from frame to frame, no window margin
};

std::vector<Finding> Lint(const Drawn& drawn);

// WCAG's contrast ratio of two opaque colours (0xAARRGGBB; alpha ignored), 1 to 21.
double ContrastRatio(uint32_t a, uint32_t b);

}  // namespace skinlint
