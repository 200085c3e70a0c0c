#pragma once
// The text clipboard edits copy to and paste from. Without a display it is the process's own;
// a display backend installs the desktop's.
#include "platform/dui/DuiString.h"

class IClipboardUI {
public:
    virtual ~IClipboardUI() = default;
    virtual CDuiString GetText() = 0;
    virtual void SetText(const CDuiString& text) = 0;
};

namespace dui {

// nullptr: the process's own clipboard again. A clipboard is removed before it goes.
void SetClipboard(IClipboardUI* clipboard);
CDuiString GetClipboardText();
void SetClipboardText(const CDuiString& text);

}  // namespace dui
