/*
 * Puts in place, on the first call only, the source skin and a message box that shows nothing and
 * returns 1.
 */
#include "fuzz/PanelSupport.h"

#include "platform/dui/MsgBox.h"
#include "tests/support/SourceSkin.h"

namespace fuzz {
namespace {

class SilentMsgBox final : public IMsgBoxUI {
public:
    int Show(HWND, LPCTSTR, LPCTSTR, int, int, int) override { return 1; }
};

}  // namespace

void UsePanelSkin() {
    static SilentMsgBox box;
    static const bool installed = (dui::SetMsgBox(&box), testsupport::UseSourceSkin(), true);
    (void)installed;
}

}  // namespace fuzz
