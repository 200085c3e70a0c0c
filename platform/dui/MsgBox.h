#pragma once
// The message box every question and notice of the program goes through. The shell installs the
// real window at start; tests install a scripted box. With none installed nothing is shown: the
// text goes to the error stream and the answer is 0 (not confirmed).
#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

// Button modes of ShowMsgBox.
inline constexpr int MSGBOX_NOTICE = 0;     // "confirm_btn" only
inline constexpr int MSGBOX_QUESTION = 1;   // "confirm_btn" and "cancel_btn"
// "confirm_btn" (write, the default), "discard_btn" and "cancel_btn" (stay), for changes that wait
// to be written.
inline constexpr int MSGBOX_WRITE_DISCARD_STAY = 2;

// Answers of MSGBOX_WRITE_DISCARD_STAY; 0 is stay, as Escape and the close button answer.
inline constexpr int MSGBOX_ANSWER_WRITE = 1;
inline constexpr int MSGBOX_ANSWER_DISCARD = 2;

class IMsgBoxUI {
public:
    virtual ~IMsgBoxUI() = default;
    // Shows the box modally over owner and returns 1 when the user confirmed, else 0 (and, for
    // MSGBOX_WRITE_DISCARD_STAY, 2 for discard).
    virtual int Show(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons) = 0;
};

namespace dui {

// nullptr: none again. A box is removed before it goes.
void SetMsgBox(IMsgBoxUI* box);

}  // namespace dui

// title null or empty keeps the skin's title; text is a language text id when textIsId is
// non-zero, else shown as it stands.
int ShowMsgBox(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, int textIsId, int buttons);
