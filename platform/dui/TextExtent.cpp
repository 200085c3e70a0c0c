/*
 * Measures with the render target if there is one, else estimates: ten characters at size 15 give
 * 90 by 20.
 */
#include "platform/dui/TextExtent.h"

#include "platform/dui/PaintManagerUI.h"

namespace dui {

SIZE TextExtent(const CPaintManagerUI& manager, const CDuiString& line, const TFontInfo& font) {
    if (IRender* render = manager.GetRenderTarget()) return render->MeasureText(line, font);
    return SIZE{line.GetLength() * font.iSize * 3 / 5, font.iSize * 4 / 3};
}

}  // namespace dui
