#pragma once
// Builds a control tree from skin XML: a <Window> root (its size, fonts, styles and defaults go to
// the paint manager) or a control element as root; nested controls by tag; <Include source count/>.
#include "platform/dui/DuiString.h"
#include "platform/dui/UIInterfaces.h"

class CControlUI;
class CPaintManagerUI;

class CDialogBuilder {
public:
    // xml: a layout resource name of res.xml, a file under the skin folder, or XML text. Tags are
    // created by the callback first, then by the control factory; unknown tags are left out with
    // their children. With a parent container the built controls are added to it; otherwise only
    // the first is built, and gets the paint manager without being initialised. Null when nothing
    // could be built. A skin nesting controls or includes without end, or repeating an include
    // beyond reason, is cut off there. One build (its includes and the panels its callback builds
    // meanwhile) reads each file once, and the manager's class defaults and styles once, anew only
    // after a window file among them has set its own.
    CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
};
